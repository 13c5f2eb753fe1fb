// The settings file pelim.ini: the settings record (336 bytes) followed by
// the saved return and send-to addresses (260 bytes each), 856 bytes in all.
//
//   offset  size  meaning
//        0    60  not used by this program (kept as read)
//       60     1  paper_number: 7, 9, 10 envelopes; 13 dot-matrix labels; 60-64 label sheets
//       61     1  printer_type: 'H', 'L', 'D' or 'M'
//       62     1  feed: 'A' automatic, 'M' manual
//       63     1  return_size: 'C' compressed, 'N' normal
//       64    12  reserved, written as zero
//       76     4  version_stamp, little-endian (530; below 512 marks the old form)
//       80   256  address_file: the last address file name, NUL-terminated
//      336   260  return_address (an address record)
//      596   260  send_address (an address record)
//
// An older 600-byte form (an 80-byte record with the address file name at
// 0 and paper, printer and feed at 60-62, then the two addresses) is read
// and converted on the next save.
#pragma once

#include <cstdint>
#include <cstring>

#include "addrbook/address_record.h"
#include "platform/byte_order.h"

constexpr int SETTINGS_RECORD_SIZE = 336;
constexpr int SETTINGS_FILE_SIZE = 856;
constexpr int32_t SETTINGS_STAMP = 530;

// Offsets of the record's fields.
constexpr int SETTINGS_PAPER_NUMBER = 60;
constexpr int SETTINGS_PRINTER_TYPE = 61;
constexpr int SETTINGS_FEED = 62;
constexpr int SETTINGS_RETURN_SIZE = 63;
constexpr int SETTINGS_VERSION_STAMP = 76;
constexpr int SETTINGS_ADDRESS_FILE = 80;

struct settings_rec {
    unsigned char raw[SETTINGS_RECORD_SIZE];

    unsigned char &paper_number() { return raw[SETTINGS_PAPER_NUMBER]; }
    unsigned char &printer_type() { return raw[SETTINGS_PRINTER_TYPE]; }
    unsigned char &feed() { return raw[SETTINGS_FEED]; }
    unsigned char &return_size() { return raw[SETTINGS_RETURN_SIZE]; }
    unsigned char paper_number() const { return raw[SETTINGS_PAPER_NUMBER]; }
    unsigned char printer_type() const { return raw[SETTINGS_PRINTER_TYPE]; }
    unsigned char feed() const { return raw[SETTINGS_FEED]; }
    unsigned char return_size() const { return raw[SETTINGS_RETURN_SIZE]; }
    int32_t version_stamp() const { return plat::get_le32(raw + SETTINGS_VERSION_STAMP); }
    void set_version_stamp(int32_t v) { plat::put_le32(raw + SETTINGS_VERSION_STAMP, v); }
    // Name of the last address file used, NUL-terminated, 256 bytes.
    char *address_file() { return reinterpret_cast<char *>(raw + SETTINGS_ADDRESS_FILE); }
    const char *address_file() const { return reinterpret_cast<const char *>(raw + SETTINGS_ADDRESS_FILE); }
    static constexpr int ADDRESS_FILE_SIZE = 256;

    void clear() { std::memset(raw, 0, sizeof raw); }
};

// The file's three records, as read and written together.
struct settings_record_set {
    settings_rec &settings;
    address_rec &return_address;
    address_rec &send_address;
};

// The name of the settings file in the current folder.
constexpr char SETTINGS_FILE_NAME[] = "pelim.ini";

// Reads the file at path into the three records. A missing file gives the
// defaults (paper 10, printer H, manual feed, compressed return address,
// both addresses empty); the older 600-byte form is converted.
void read_settings_file(const char *path, settings_record_set &saved);

// Writes the 856 bytes of the three records to path (to an existing file
// whose name differs only in case, if there is one), with the reserved
// bytes zeroed and the current version stamp: to a new file beside it
// (path + ".new") that then takes the old one's place, so the file on disk
// is always whole. False when the file could not be written; the old file
// is then as it was.
bool write_settings_file(const char *path, settings_record_set &saved);
