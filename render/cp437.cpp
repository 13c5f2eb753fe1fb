/*
 * Converts code page 437 bytes to UTF-8 one byte at a time. Bytes from 0x80 go through the
 * platform table, printable ASCII is copied, and control bytes and delete become blanks, so there
 * is one character out for each byte in.
 */
#include "render/cp437.h"

#include <cstdint>

#include "platform/cp437.h"

namespace render {

namespace {

// Encodes one code point in one to three bytes: 0xE9 gives C3 A9.
void append_utf8(std::string &out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string cp437_to_utf8(const std::string &bytes) {
    std::string out;
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80) append_utf8(out, plat::cp437_to_unicode(b));
        else if (b < 0x20 || b == 0x7F) out += ' ';
        else out += static_cast<char>(b);
    }
    return out;
}

}  // namespace render
