#include "fileutil/text_reader.h"

#include <cstring>
#include <vector>

#include "addrbook/validate.h"
#include "fileutil/state_names.h"
#include "platform/cp437.h"
#include "screen/scr.h"

namespace {

constexpr int CTRL_Z = 0x1A;
constexpr unsigned char BOM[3] = {0xEF, 0xBB, 0xBF};

// Checks UTF-8 one byte at a time: well-formed sequences only (no overlong
// forms, no surrogates, nothing above U+10FFFF).
struct utf8_check {
    int need = 0;
    uint32_t cp = 0, min = 0;
    bool bad = false;
    bool beyond_ascii = false;

    void take(unsigned char b) {
        if (need > 0) {
            if ((b & 0xC0) != 0x80) {
                bad = true;
                return;
            }
            cp = cp << 6 | (b & 0x3Fu);
            if (--need == 0 && (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) bad = true;
            return;
        }
        if (b < 0x80) return;
        beyond_ascii = true;
        if ((b & 0xE0) == 0xC0) need = 1, cp = b & 0x1Fu, min = 0x80;
        else if ((b & 0xF0) == 0xE0) need = 2, cp = b & 0x0Fu, min = 0x800;
        else if ((b & 0xF8) == 0xF0) need = 3, cp = b & 0x07u, min = 0x10000;
        else bad = true;
    }
};

// Copies at most width - 1 characters of text into a record field.
void put(address_rec &rec, int offset, int width, const char *text, size_t most) {
    size_t n = std::strlen(text);
    if (n > most) n = most;
    copy_field_text(rec.text(offset), static_cast<size_t>(width), text, n);
}

// One field of a line into rec by its position (1 to 7; others are
// ignored), cut, trimmed and, for the state, turned into its code. The text
// is trimmed in place.
void store_text_field(address_rec &rec, int position, char *text) {
    scr_trim_right(text);
    left_justify(text);
    switch (position) {
    case 1: put(rec, AR_NAME, AR_NAME_LEN, text, AR_NAME_LEN - 1); break;
    case 2: put(rec, AR_LINE1, AR_LINE_LEN, text, AR_LINE_LEN - 1); break;
    case 3: put(rec, AR_LINE2, AR_LINE_LEN, text, AR_LINE_LEN - 1); break;
    case 4: put(rec, AR_LINE3, AR_LINE_LEN, text, AR_LINE_LEN - 1); break;
    case 5: put(rec, AR_CITY, AR_CITY_LEN, text, 25); break;
    case 6: {
        const char *code = state_code_of(text);
        put(rec, AR_STATE, AR_STATE_LEN, code ? code : text, 2);
        break;
    }
    case 7: put(rec, AR_ZIP, AR_ZIP_LEN, text, 11); break;
    default: break;
    }
}

}  // namespace

text_reader::text_reader(FILE *in) : in_(in), input_(in) { decide_encoding(); }

void text_reader::decide_encoding() {
    long start = std::ftell(in_);
    if (start < 0) return;  // not a file that can be read twice: bytes as they are

    unsigned char head[3] = {};
    size_t got = std::fread(head, 1, sizeof head, in_);
    if (got == sizeof head && std::memcmp(head, BOM, sizeof BOM) == 0) {
        utf8_ = true;  // reading goes on after the mark
        return;
    }

    utf8_check check;
    for (size_t i = 0; i < got; ++i) check.take(head[i]);
    std::vector<unsigned char> chunk(1 << 16);
    while (!check.bad) {
        size_t n = std::fread(chunk.data(), 1, chunk.size(), in_);
        if (n == 0) break;
        for (size_t i = 0; i < n && !check.bad; ++i) check.take(chunk[i]);
    }
    utf8_ = !check.bad && check.need == 0 && check.beyond_ascii;
    std::clearerr(in_);
    if (std::fseek(in_, start, SEEK_SET) != 0) {
        // Cannot go back: what was read is lost, so is the file.
        input_.fail();
    }
}

void text_reader::after_end_mark() {
    for (int b; (b = input_.get()) >= 0;) {
        if (b != ' ' && b != '\t' && b != '\r' && b != '\n' && b != CTRL_Z && b != 0) {
            text_after_end_ = true;
            break;
        }
    }
    input_.forget_failure();  // what follows the mark is not part of the file
    input_.stop();
}

void text_reader::feed(unsigned char c, address_rec &rec) {
    if (skip_next_) {
        skip_next_ = false;
        return;
    }
    if (at_start_) {
        at_start_ = false;
        if (c == '"') {
            quoted_ = true;
            end_char_ = '"';
            return;
        }
        quoted_ = false;
        end_char_ = ',';
    }
    if (c == static_cast<unsigned char>(end_char_)) {
        close_field(rec);
        if (quoted_) skip_next_ = true;
        at_start_ = true;
        return;
    }
    if (collected_ < COLLECT) text_[collected_++] = static_cast<char>(c);
}

void text_reader::close_field(address_rec &rec) {
    ++field_;
    int n = collected_ < KEEP ? collected_ : KEEP;
    text_[n] = 0;
    store_text_field(rec, field_, text_);
    collected_ = 0;
}

void text_reader::start_line(address_rec &rec) {
    rec.clear();
    line_open_ = false;
    line_unknown_ = false;
    field_ = 0;
    at_start_ = true;
    quoted_ = false;
    end_char_ = ',';
    skip_next_ = false;
    collected_ = 0;
}

bool text_reader::line_end(address_rec &rec) {
    // The line end closes the field it meets, unless it is the character
    // skipped after a closing quote.
    if (!skip_next_) close_field(rec);
    ++lines_;
    if (line_unknown_) ++unknown_lines_;
    return true;
}

bool text_reader::next(address_rec &rec) {
    start_line(rec);
    int need = 0;  // continuation bytes still expected of a UTF-8 character
    uint32_t cp = 0, min = 0;
    auto unknown = [&] {
        line_unknown_ = true;
        feed('?', rec);
    };
    for (;;) {
        int b = input_.get();
        bool special = b < 0 || b == CTRL_Z || b == '\n' || b == '\r' || b == 0;
        if (need > 0 && (special || (b & 0xC0) != 0x80)) {
            need = 0;  // a character cut short
            unknown();
        }
        if (b < 0) {
            if (input_.failed()) return false;
            return line_open_ ? line_end(rec) : false;
        }
        if (b == CTRL_Z) {
            after_end_mark();
            return line_open_ ? line_end(rec) : false;
        }
        if (b == '\n') {
            if (after_cr_) {
                after_cr_ = false;
                continue;
            }
            return line_end(rec);
        }
        after_cr_ = false;
        if (b == '\r') {
            after_cr_ = true;
            return line_end(rec);
        }
        line_open_ = true;
        if (b == 0) continue;
        if (!utf8_ || b < 0x80) {
            feed(static_cast<unsigned char>(b), rec);
            continue;
        }
        if (need > 0) {
            cp = cp << 6 | (b & 0x3Fu);
            if (--need > 0) continue;
            int byte = (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) ? -1 : plat::unicode_to_cp437(cp);
            if (byte < 0) unknown();
            else feed(static_cast<unsigned char>(byte), rec);
            continue;
        }
        if ((b & 0xE0) == 0xC0) need = 1, cp = b & 0x1Fu, min = 0x80;
        else if ((b & 0xF0) == 0xE0) need = 2, cp = b & 0x0Fu, min = 0x800;
        else if ((b & 0xF8) == 0xF0) need = 3, cp = b & 0x07u, min = 0x10000;
        else unknown();
    }
}
