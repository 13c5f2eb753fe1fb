// The settings file pelim.ini: printer and paper settings, the last address
// file name and the two saved addresses, kept from one run to the next.
#include "shell/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/services.h"
#include "screen/scr.h"

settings_rec settings;
address_rec return_address;
address_rec send_address;

namespace {

const char SETTINGS_FILE[] = "pelim.ini";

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

void set_defaults() {
    settings.clear();
    settings.paper_number() = 10;
    settings.printer_type() = 'H';
    settings.feed() = 'M';
    settings.return_size() = 'C';
    return_address.clear();
    send_address.clear();
}

void convert_old_record(FILE *f) {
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

// "\n" then the text at the cursor, as standard output would show it.
void print_at_cursor(const char *text) {
    int row = 1, col = 1;
    plat::con().get_cursor(row, col);
    int last = plat::con().last_row();
    row = row < last ? row + 1 : last;
    int n = scr_write_at(row, 1, 7, text);
    scr_set_cursor(row, 1 + n);
}

}  // namespace

void load_settings() {
    FILE *f = plat::open_regular_file(SETTINGS_FILE, "rb");
    if (!f) {
        set_defaults();
        return;
    }

    // A short file fills what it holds; the rest of each block stays as it was.
    read_block(settings.raw, SETTINGS_RECORD_SIZE, f);
    if (settings.version_stamp() < FIRST_NEW_STAMP) convert_old_record(f);

    if (settings.printer_type() == 0) settings.printer_type() = 'H';
    if (settings.feed() == 0) settings.feed() = 'M';
    if (settings.return_size() == 0) settings.return_size() = 'C';

    // The addresses follow the record: at 336 in the new form, at 80 in the old.
    read_block(return_address.raw, ADDRESS_RECORD_SIZE, f);
    read_block(send_address.raw, ADDRESS_RECORD_SIZE, f);
    std::fclose(f);
}

void save_settings() {
    // Write back to the file that load_settings found, whatever the case of
    // its name; a new file gets the name as written here.
    FILE *f = plat::open_regular_file(plat::existing_path(SETTINGS_FILE), "wb");
    if (!f) {
        print_at_cursor("Error opening return address file, new address not saved.");
        return;
    }

    std::memset(settings.raw + RESERVED_OFFSET, 0, RESERVED_SIZE);
    settings.set_version_stamp(SETTINGS_STAMP);

    std::fwrite(settings.raw, 1, SETTINGS_RECORD_SIZE, f);
    std::fwrite(return_address.raw, 1, ADDRESS_RECORD_SIZE, f);
    std::fwrite(send_address.raw, 1, ADDRESS_RECORD_SIZE, f);
    std::fclose(f);
}
