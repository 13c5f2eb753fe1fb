// The 260-byte address record, kept as its bytes. Texts are NUL-terminated
// byte strings (code page 437) at fixed offsets; name_seq is a little-endian
// signed 32-bit number. The same bytes are stored in address files, in the
// mailing file and twice in the settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_order.h"

constexpr int ADDRESS_RECORD_SIZE = 260;

// Field offsets and widths.
constexpr int AR_ZIP = 0, AR_ZIP_LEN = 12;
constexpr int AR_NAME = 12, AR_NAME_LEN = 40;
constexpr int AR_NAME_SEQ = 52;
constexpr int AR_LINE1 = 56, AR_LINE2 = 96, AR_LINE3 = 136, AR_LINE_LEN = 40;
constexpr int AR_CITY = 176, AR_CITY_LEN = 26;
constexpr int AR_STATE = 202, AR_STATE_LEN = 3;
constexpr int AR_CASS_AFTER_ZIP = 205, AR_CASS_AFTER_ZIP_LEN = 2;
constexpr int AR_CASS_BEFORE_ZIP = 210, AR_CASS_BEFORE_ZIP_LEN = 4;

// The seven texts with their widths, in the order the screens show them:
// name, lines 1 to 3, city, state, ZIP.
struct ar_text_place {
    int offset;
    int width;
};
constexpr int AR_TEXT_COUNT = 7;
constexpr ar_text_place AR_TEXTS[AR_TEXT_COUNT] = {
    {AR_NAME, AR_NAME_LEN},  {AR_LINE1, AR_LINE_LEN},  {AR_LINE2, AR_LINE_LEN}, {AR_LINE3, AR_LINE_LEN},
    {AR_CITY, AR_CITY_LEN},  {AR_STATE, AR_STATE_LEN}, {AR_ZIP, AR_ZIP_LEN}};

// Key of an address file: name (40 bytes) and name_seq (4 bytes).
constexpr int ADDRESS_KEY_OFFSET = 12;
constexpr int ADDRESS_KEY_LENGTH = 44;

struct address_rec {
    unsigned char raw[ADDRESS_RECORD_SIZE];

    char *zip() { return text(AR_ZIP); }
    char *name() { return text(AR_NAME); }
    char *line1() { return text(AR_LINE1); }
    char *line2() { return text(AR_LINE2); }
    char *line3() { return text(AR_LINE3); }
    char *city() { return text(AR_CITY); }
    char *state() { return text(AR_STATE); }
    char *cass_after_zip() { return text(AR_CASS_AFTER_ZIP); }
    char *cass_before_zip() { return text(AR_CASS_BEFORE_ZIP); }
    const char *zip() const { return text(AR_ZIP); }
    const char *name() const { return text(AR_NAME); }
    const char *line1() const { return text(AR_LINE1); }
    const char *line2() const { return text(AR_LINE2); }
    const char *line3() const { return text(AR_LINE3); }
    const char *city() const { return text(AR_CITY); }
    const char *state() const { return text(AR_STATE); }

    int32_t name_seq() const {
        return plat::get_le32(raw + AR_NAME_SEQ);
    }
    void set_name_seq(int32_t v) { plat::put_le32(raw + AR_NAME_SEQ, v); }

    void clear() { std::memset(raw, 0, sizeof raw); }

    char *text(int offset) { return reinterpret_cast<char *>(raw + offset); }
    const char *text(int offset) const { return reinterpret_cast<const char *>(raw + offset); }
};

// Copies a text that ends at its zero byte or, lacking one, after width
// bytes (as a text of a damaged record may) into to, which has size bytes:
// at most size - 1 bytes, always followed by a zero byte.
inline void copy_field_text(char *to, size_t size, const char *from, size_t width) {
    size_t n = strnlen(from, width);
    if (n >= size) n = size - 1;
    std::memcpy(to, from, n);
    to[n] = 0;
}
