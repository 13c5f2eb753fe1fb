/*
 * Expands the escape notation into printer bytes, turning each "ESC" into 0x1B.
 */
#include "tests/support/escape.h"

std::string esc(const std::string &notation) {
    std::string out;
    for (size_t i = 0; i < notation.size(); ++i) {
        if (notation.compare(i, 3, "ESC") == 0) {
            out += '\x1b';
            // Skips the remaining "SC", since the loop adds one more.
            i += 2;
        } else {
            out += notation[i];
        }
    }
    return out;
}
