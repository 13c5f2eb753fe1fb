#include "bulk/mailing_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The same record of the address file: same name and name_seq.
bool same_entry(const address_rec &a, const address_rec &b) {
    return a.name_seq() == b.name_seq() && std::strncmp(a.name(), b.name(), AR_NAME_LEN) == 0;
}

}  // namespace

bool delete_mailing_file() {
    std::string index = index_file_name(MAILING_FILE_NAME);
    const char *index_name = index.c_str();
    for (const char *name : {static_cast<const char *>(MAILING_FILE_NAME), index_name}) {
        // remove_file also finds a name that differs only in case, so a
        // leftover index named in another case goes too.
        while (plat::file_exists(name) && !plat::is_directory(name)) {
            if (plat::remove_file(name) != 0) break;
        }
    }
    return !plat::file_exists(MAILING_FILE_NAME) && !plat::file_exists(index_name);
}

bool zip_is_well_formed(const char *zip) {
    size_t n = strnlen(zip, AR_ZIP_LEN);
    if (n != 5 && n != 10) return false;
    for (size_t i = 0; i < n; ++i) {
        if (i == 5) {
            if (zip[i] != '-') return false;
        } else if (!is_digit(zip[i])) {
            return false;
        }
    }
    return true;
}

bool zip_in_range(const char *zip, const char *low, const char *high) {
    char compare[AR_ZIP_LEN + 6] = {};
    size_t n = strnlen(zip, AR_ZIP_LEN);
    std::memcpy(compare, zip, n);
    if (n == 5) std::memcpy(compare + 5, "-0000", 5);
    return std::strcmp(compare, low) >= 0 && std::strcmp(compare, high) <= 0;
}

void close_mailing_file(ix_handle &mailing) {
    if (mailing.header) ix_close(&mailing);
    delete_mailing_file();
}

mailing_build_result build_mailing_file(ix_handle &mailing, ix_handle &addresses, const address_rec &sender,
                                        const char *low, const char *high, address_rec &rec) {
    mailing_build_result result;
    delete_mailing_file();
    mailing = ix_handle();
    if (create_pair(mailing, MAILING_FILE_NAME, MAILING_FILE_SHAPE) != IX_OK) {
        result.outcome = mailing_build::create_failed;
        result.status = mailing.status;
        mailing = ix_handle();
        delete_mailing_file();
        return result;
    }

    // The address file is read a block of records at a time and the block
    // then inserted: reading on after another handle's operations costs the
    // engine a search for its place, once a block instead of once a record.
    constexpr size_t BLOCK = 512;
    std::vector<address_rec> block;
    block.reserve(BLOCK);
    record_cursor cursor(addresses);
    for (bool more = true; more;) {
        block.clear();
        while (block.size() < BLOCK && (more = cursor.next(rec.raw))) {
            if (same_entry(rec, sender)) continue;
            if (!zip_is_well_formed(rec.zip())) {
                ++result.bad_zip;
                continue;
            }
            if (!zip_in_range(rec.zip(), low, high)) continue;
            block.push_back(rec);
        }
        for (address_rec &r : block) {
            ix_insert(&mailing, r.raw);
            if (mailing.status == IX_OK) {
                ++result.selected;
            } else if (mailing.status != IX_DUPLICATE) {
                result.outcome = mailing_build::write_failed;
                result.status = mailing.status;
                close_mailing_file(mailing);
                return result;
            }
        }
    }
    if (cursor.failed()) {
        result.outcome = mailing_build::read_failed;
        result.status = cursor.status();
        close_mailing_file(mailing);
    }
    return result;
}
