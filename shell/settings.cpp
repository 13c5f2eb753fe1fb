// The settings file pelim.ini: printer and paper settings, the last address
// file name and the two saved addresses, kept from one run to the next.
#include "shell/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

// The older form of the file: an 80-byte record (address file name at
// offset 0, paper number, printer type and feed at 60, 61, 62), then the
// two addresses. Stamps below this value mark it.
constexpr int OLD_RECORD_SIZE = 80;
constexpr int OLD_NAME_SIZE = 60;  // the name text stands before the paper number
constexpr int32_t FIRST_NEW_STAMP = 512;

// Bytes 64 to 75 of the record are reserved and always written as zero.
constexpr int RESERVED_OFFSET = 64;
constexpr int RESERVED_SIZE = 12;

// Reads up to n bytes; a short read leaves the rest of the block unchanged.
void read_block(unsigned char *block, size_t n, FILE *f) {
    if (std::fread(block, 1, n, f) < n) std::clearerr(f);
}

void set_defaults(settings_record_set &saved) {
    settings_rec &settings = saved.settings;
    settings.clear();
    settings.paper_number() = 10;
    settings.printer_type() = 'H';
    settings.feed() = 'M';
    settings.return_size() = 'C';
    saved.return_address.clear();
    saved.send_address.clear();
}

void convert_old_record(settings_rec &settings, FILE *f) {
    unsigned char old[OLD_RECORD_SIZE] = {};
    std::fseek(f, 0, SEEK_SET);
    read_block(old, sizeof old, f);  // a short file gives what is there; the rest stays zero

    settings.clear();
    settings.paper_number() = old[60];
    settings.printer_type() = old[61];
    settings.feed() = old[62];
    settings.return_size() = 'C';
    copy_field_text(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE,
                    reinterpret_cast<const char *>(old), OLD_NAME_SIZE);
}

}  // namespace

void read_settings_file(const char *path, settings_record_set &saved) {
    settings_rec &settings = saved.settings;
    FILE *f = plat::open_regular_file(path, "rb");
    if (!f) {
        set_defaults(saved);
        return;
    }

    // A short file fills what it holds; the rest of each block stays as it was.
    read_block(settings.raw, SETTINGS_RECORD_SIZE, f);
    if (settings.version_stamp() < FIRST_NEW_STAMP) convert_old_record(settings, f);

    if (settings.printer_type() == 0) settings.printer_type() = 'H';
    if (settings.feed() == 0) settings.feed() = 'M';
    if (settings.return_size() == 0) settings.return_size() = 'C';

    // The addresses follow the record: at 336 in the new form, at 80 in the old.
    read_block(saved.return_address.raw, ADDRESS_RECORD_SIZE, f);
    read_block(saved.send_address.raw, ADDRESS_RECORD_SIZE, f);
    std::fclose(f);
}

bool write_settings_file(const char *path, settings_record_set &saved) {
    // Write back to the file that read_settings_file found, whatever the
    // case of its name; a new file gets the name as given. The bytes go to
    // a new file beside it, which then replaces the old one in one step:
    // a program stopped at any moment leaves the old file or the new one,
    // never an empty or half-written one.
    std::string target = plat::existing_path(path);
    struct stat old_file;
    bool had_file = ::stat(target.c_str(), &old_file) == 0;
    if (had_file && !S_ISREG(old_file.st_mode)) return false;

    settings_rec &settings = saved.settings;
    std::memset(settings.raw + RESERVED_OFFSET, 0, RESERVED_SIZE);
    settings.set_version_stamp(SETTINGS_STAMP);

    std::string temp = target + ".new";
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(settings.raw, 1, SETTINGS_RECORD_SIZE, f) == SETTINGS_RECORD_SIZE &&
              std::fwrite(saved.return_address.raw, 1, ADDRESS_RECORD_SIZE, f) == ADDRESS_RECORD_SIZE &&
              std::fwrite(saved.send_address.raw, 1, ADDRESS_RECORD_SIZE, f) == ADDRESS_RECORD_SIZE &&
              std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    if (had_file) ::fchmod(fileno(f), old_file.st_mode & 07777);
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
