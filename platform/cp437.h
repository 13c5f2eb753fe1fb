// Code page 437: the PC's character set, as Unicode code points.
#pragma once

#include <cstdint>

namespace plat {

// The character a byte shows on the PC screen (0x01-0x1F and 0x7F are the
// screen glyphs, not control characters; 0x00 shows as a blank).
uint32_t cp437_to_unicode(unsigned char byte);

// The byte of code page 437 that shows the code point; -1 when the page has
// no such character. Code points below 0x80 are their own byte.
int unicode_to_cp437(uint32_t code_point);

}  // namespace plat
