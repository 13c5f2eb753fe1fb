// The highlight-bar pick list over lines shown on consecutive rows.
#include <cstring>

#include "platform/keys.h"
#include "screen/form_state.h"
#include "screen/scr.h"

namespace {

// Row r shows slot r - first_row. Example: with first_row 5, row 7 shows lines[2].
void write_slot(char (*lines)[80], int first_row, int row, int colour) {
    // A slot may fill all 80 bytes without a NUL: show at most 80 characters.
    char text[81];
    const char *slot = lines[row - first_row];
    size_t n = 0;
    while (n < 80 && slot[n] != '\0') ++n;
    std::memcpy(text, slot, n);
    text[n] = '\0';
    scr_write_at(row, 1, colour, text);
}

}  // namespace

int scr_pick_list(char (*lines)[80], int first_row, int last_row) {
    // Only the inner rows are drawn here; the first pass of the loop draws last_row normally and
    // highlights first_row.
    for (int row = first_row + 1; row <= last_row - 1; ++row) write_slot(lines, first_row, row, 7);
    int current = first_row;
    int previous = last_row;
    for (;;) {
        // Each pass repaints the old bar in colour 7 and the new one in 112, so only one row is
        // highlighted.
        write_slot(lines, first_row, previous, 7);
        write_slot(lines, first_row, current, 112);
        int key = scr_read_byte();
        if (key == plat::KB_EXTENDED || key == plat::KB_EXTENDED_ALT) {
            previous = current;
            int scan = scr_read_byte();
            // Up from the first row wraps to the last, and Down from the last row wraps to the
            // first. Other keys change nothing.
            if (scan == plat::SC_UP) current = current == first_row ? last_row : current - 1;
            else if (scan == plat::SC_DOWN) current = current == last_row ? first_row : current + 1;
            else if (scan == plat::SC_F10) return current - first_row;
            else if (scan == plat::SC_F2) return plat::SC_F2;
            else if (scan == plat::SC_PGDN) return plat::SC_PGDN;
        } else if (key == plat::KB_ESC) {
            return plat::KB_ESC;
        } else if (key == plat::KB_ENTER) {
            // Enter and F10 return the 0-based slot index; Esc, F2 and PgDn return their own key
            // codes.
            return current - first_row;
        }
    }
}
