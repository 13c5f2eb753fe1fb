// The highlight-bar pick list over lines shown on consecutive rows.
#include <cstring>

#include "screen/form_state.h"
#include "screen/scr.h"

namespace {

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
    for (int row = first_row + 1; row <= last_row - 1; ++row) write_slot(lines, first_row, row, 7);
    int current = first_row;
    int previous = last_row;
    for (;;) {
        write_slot(lines, first_row, previous, 7);
        write_slot(lines, first_row, current, 112);
        int key = scr_read_byte();
        if (key == 0 || key == 224) {
            previous = current;
            int scan = scr_read_byte();
            if (scan == 72) current = current == first_row ? last_row : current - 1;
            else if (scan == 80) current = current == last_row ? first_row : current + 1;
            else if (scan == 68) return current - first_row;
            else if (scan == 60) return 60;
            else if (scan == 81) return 81;
        } else if (key == 27) {
            return 27;
        } else if (key == 13) {
            return current - first_row;
        }
    }
}
