#include "fileutil/ui/plain_lines.h"

#include "platform/services.h"
#include "screen/scr.h"

namespace {

constexpr int PLAIN_COLOUR = 7;
int row = 1, col = 1;

void next_row() {
    col = 1;
    // The row never goes past the console's last row, so later text overwrites that row.
    if (row < plat::con().last_row()) ++row;
}

}  // namespace

void plain_clear() {
    scr_clear_screen();
    row = col = 1;
}

void plain_write(const char *text) {
    char one[2] = {0, 0};
    for (const char *p = text; *p; ++p) {
        if (*p == '\n') {
            next_row();
            continue;
        }
        one[0] = *p;
        scr_write_at(row, col, PLAIN_COLOUR, one);
        if (++col > plat::SCREEN_COLS) next_row();
    }
    // The cursor is left at the next write position.
    scr_set_cursor(row, col);
}
