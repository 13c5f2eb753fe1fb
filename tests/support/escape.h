// Printer bytes in the escape notation: "ESC" stands for the byte 0x1B and
// every other character for itself; C escapes (\n, \r, \f, \a) are already
// bytes in the literal. Blanks are kept (they are bytes too), so write the
// notation without reading blanks.
#pragma once

#include <string>

std::string esc(const std::string &notation);
