// Writing at a row and column, blanking rows, clearing the screen, the
// cursor and the screen facts.
#include <cstring>

#include "platform/services.h"
#include "screen/scr.h"

// Writes one byte per cell, moving the cursor along, and never wraps past column 80. Returns the
// number of bytes written, or 0 for a null text.
int scr_write_at(int row, int col, int colour, const char *text) {
    if (!text) return 0;
    int n = static_cast<int>(std::strlen(text));
    plat::console &c = plat::con();
    for (int i = 0; i < n; ++i) {
        c.set_cursor(row, col + i);
        c.put_char(row, col + i, static_cast<unsigned char>(text[i]),
                   static_cast<unsigned char>(colour));
    }
    return n;
}

void scr_clear_line(int row) {
    char blanks[78];
    // Blanks 77 cells from column 1 in colour 0; columns 78 to 80 are left as they are.
    std::memset(blanks, ' ', 77);
    blanks[77] = '\0';
    scr_write_at(row, 1, 0, blanks);
}

void scr_clear_screen() { plat::con().clear(); }

void scr_set_cursor(int row, int col) { plat::con().set_cursor(row, col); }

void scr_get_screen_info(int16_t *cursor_value, int16_t *last_row) {
    // Only the low byte of the cursor shape is reported.
    if (cursor_value) *cursor_value = static_cast<int16_t>(plat::con().cursor_shape() & 0xFF);
    if (last_row) *last_row = static_cast<int16_t>(plat::con().last_row());
}
