/*
 * Converts between address records and 189-byte CASS records, checks a read record's shape and
 * return code, and formats its code list entry. Exported texts are copied up to their zero byte
 * into a blank-filled record; imported texts lose trailing blanks and always end in a zero byte
 * inside their field.
 */
#include "fileutil/cass_record.h"

#include <cstdio>
#include <cstring>

#include "addrbook/validate.h"

namespace {

// Copies the characters of a record text (up to its zero byte or the field's
// end, at most room) to out, which keeps its blanks after them.
void put_chars(unsigned char *out, size_t room, const char *text, size_t width) {
    size_t n = strnlen(text, width);
    if (n > room) n = room;
    std::memcpy(out, text, n);
}

// Copies at most room characters, padding the rest of room with zero bytes.
void put_padded(unsigned char *out, size_t room, const char *text, size_t width) {
    std::memset(out, 0, room);
    put_chars(out, room, text, width);
}

// A fixed-width text of a certified record into a record field of the same
// width: trailing blanks become zero bytes, and a text that fills the whole
// field is cut so that the field keeps its zero byte.
void take_text(char *field, const unsigned char *in, int width) {
    std::memcpy(field, in, static_cast<size_t>(width));
    trim_field(field, width);
    // A 40-byte name with no trailing blanks keeps 39 characters, its last byte replaced by the
    // zero.
    field[width - 1] = 0;
}

const char *last_address_line(const address_rec &rec) {
    if (rec.line3()[0] != 0) return rec.line3();
    if (rec.line2()[0] != 0) return rec.line2();
    return rec.line1();
}

bool all_blank(const unsigned char *p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    return true;
}

bool zip_bytes(const unsigned char *p, int n, bool hyphen) {
    for (int i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if ((c >= '0' && c <= '9') || c == ' ' || c == 0 || (hyphen && c == '-')) continue;
        return false;
    }
    return true;
}

}  // namespace

void encode_cass_record(const address_rec &rec, unsigned char out[CASS_RECORD_SIZE]) {
    std::memset(out, ' ', CASS_RECORD_SIZE);
    put_chars(out + CR_NAME, CR_TEXT_LEN, rec.name(), AR_NAME_LEN);
    const char *last = last_address_line(rec);
    if (last != rec.line1()) put_chars(out + CR_LINE_SECONDARY, CR_TEXT_LEN, rec.line1(), AR_LINE_LEN);
    put_chars(out + CR_LINE_DELIVERY, CR_TEXT_LEN, last, AR_LINE_LEN);
    put_chars(out + CR_CITY, CR_CITY_LEN, rec.city(), AR_CITY_LEN);
    put_padded(out + CR_STATE, CR_STATE_LEN, rec.state(), AR_STATE_LEN);
    put_padded(out + CR_ZIP5, CR_ZIP5_LEN, rec.zip(), AR_ZIP_LEN);
}

void decode_cass_record(const unsigned char in[CASS_RECORD_SIZE], address_rec &rec) {
    rec.clear();
    take_text(rec.name(), in + CR_NAME, AR_NAME_LEN);
    // Only the first byte is tested, so a line starting with a blank is taken as absent even when
    // text follows.
    if (in[CR_LINE_SECONDARY] != ' ') take_text(rec.line1(), in + CR_LINE_SECONDARY, AR_LINE_LEN);
    if (in[CR_LINE_DELIVERY] != ' ')
        take_text(rec.line1()[0] == 0 ? rec.line1() : rec.line2(), in + CR_LINE_DELIVERY, AR_LINE_LEN);
    take_text(rec.city(), in + CR_CITY, AR_CITY_LEN);
    // State and the codes before and after the ZIP are copied as stored, untrimmed; clear() left
    // the rest of each field zero.
    std::memcpy(rec.state(), in + CR_STATE, CR_STATE_LEN);
    std::memcpy(rec.cass_before_zip(), in + CR_BEFORE_ZIP, CR_BEFORE_ZIP_LEN);
    std::memcpy(rec.cass_after_zip(), in + CR_AFTER_ZIP, CR_AFTER_ZIP_LEN);
    // A certified ZIP+4 takes all 10 bytes, e.g. "12345-6789"; only a blank one falls back to the
    // 5-digit field.
    if (!all_blank(in + CR_ZIP4, CR_ZIP4_LEN)) {
        std::memcpy(rec.zip(), in + CR_ZIP4, CR_ZIP4_LEN);
    } else {
        // Not certified (a file as exported): the 5-digit code it went out with.
        std::memcpy(rec.zip(), in + CR_ZIP5, CR_ZIP5_LEN);
        trim_field(rec.zip(), CR_ZIP5_LEN);
    }
}

// Only the first byte of the two-byte code is compared.
bool cass_certification_error(const unsigned char in[CASS_RECORD_SIZE]) { return in[CR_RETURN_CODE] != '3'; }

bool cass_record_plausible(const unsigned char in[CASS_RECORD_SIZE]) {
    for (int i = 0; i < CR_STATE_LEN; ++i) {
        unsigned char c = in[CR_STATE + i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == 0)) return false;
    }
    // The ZIP+4 field may hold a hyphen; the 5-digit field may not.
    return zip_bytes(in + CR_ZIP5, CR_ZIP5_LEN, false) && zip_bytes(in + CR_ZIP4, CR_ZIP4_LEN, true);
}

size_t cass_code_list_entry(const unsigned char in[CASS_RECORD_SIZE], const address_rec &rec, char *out,
                            size_t size) {
    char name[AR_NAME_LEN + 1], footnotes[CR_FOOTNOTES_LEN + 1], code[CR_RETURN_CODE_LEN + 1];
    copy_field_text(name, sizeof name, rec.name(), AR_NAME_LEN);
    copy_field_text(footnotes, sizeof footnotes, reinterpret_cast<const char *>(in + CR_FOOTNOTES),
                    CR_FOOTNOTES_LEN);
    copy_field_text(code, sizeof code, reinterpret_cast<const char *>(in + CR_RETURN_CODE), CR_RETURN_CODE_LEN);

    size_t used = 0;
    // used is clamped to size - 1, so after a cut line each later snprintf gets one byte of room
    // and writes only the terminator; size has to be at least 1. With size 100 and a first line of
    // 130 characters, used stays at 99.
    auto add = [&](int n) {
        if (n > 0) used += static_cast<size_t>(n);
        if (used >= size) used = size - 1;
    };
    add(std::snprintf(out + used, size - used, "%-40s       %-17s %-3s\n", name, footnotes, code));
    const char *lines[3] = {rec.line1(), rec.line2(), rec.line3()};
    for (const char *line : lines) {
        if (line[0] == 0) break;
        char text[AR_LINE_LEN + 1];
        copy_field_text(text, sizeof text, line, AR_LINE_LEN);
        add(std::snprintf(out + used, size - used, "%-40s\n", text));
    }
    char city[AR_CITY_LEN + 1], state[AR_STATE_LEN + 1], zip[AR_ZIP_LEN + 1];
    copy_field_text(city, sizeof city, rec.city(), AR_CITY_LEN);
    copy_field_text(state, sizeof state, rec.state(), AR_STATE_LEN);
    copy_field_text(zip, sizeof zip, rec.zip(), AR_ZIP_LEN);
    add(std::snprintf(out + used, size - used, "%s, %s %s \n\n", city, state, zip));
    return used;
}
