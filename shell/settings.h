// The settings file pelim.ini: the settings record (336 bytes) followed by
// the saved return and send-to addresses (260 bytes each), 856 bytes in all.
// An older 600-byte form (80-byte record, then the two addresses) is read
// and converted on the next save.
#pragma once

#include <cstdint>
#include <cstring>

#include "addrbook/address_record.h"
#include "platform/byte_order.h"

constexpr int SETTINGS_RECORD_SIZE = 336;
constexpr int SETTINGS_FILE_SIZE = 856;
constexpr int32_t SETTINGS_STAMP = 530;

struct settings_rec {
    unsigned char raw[SETTINGS_RECORD_SIZE];

    unsigned char &paper_number() { return raw[60]; }
    unsigned char &printer_type() { return raw[61]; }
    unsigned char &feed() { return raw[62]; }
    unsigned char &return_size() { return raw[63]; }
    unsigned char paper_number() const { return raw[60]; }
    unsigned char printer_type() const { return raw[61]; }
    unsigned char feed() const { return raw[62]; }
    unsigned char return_size() const { return raw[63]; }
    int32_t version_stamp() const { return plat::get_le32(raw + 76); }
    void set_version_stamp(int32_t v) { plat::put_le32(raw + 76, v); }
    // Name of the last address file used, NUL-terminated, 256 bytes.
    char *address_file() { return reinterpret_cast<char *>(raw + 80); }
    const char *address_file() const { return reinterpret_cast<const char *>(raw + 80); }
    static constexpr int ADDRESS_FILE_SIZE = 256;

    void clear() { std::memset(raw, 0, sizeof raw); }
};

extern settings_rec settings;
extern address_rec return_address;
extern address_rec send_address;

void load_settings();
void save_settings();
