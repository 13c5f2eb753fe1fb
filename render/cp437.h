// Code page 437, the character set of the printers this program drives
// (PC-8 on lasers, the PC437 table of dot-matrix printers), as UTF-8.
#pragma once

#include <string>

namespace render {

// The UTF-8 text of printable bytes; control bytes become blanks.
std::string cp437_to_utf8(const std::string &bytes);

}  // namespace render
