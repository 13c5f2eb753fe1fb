// The message line: kind letter 'e' shows red with the bell, any other kind
// bright white; the kind letter itself is never shown.
#include <cstring>

#include "platform/services.h"
#include "screen/scr.h"

void scr_show_message(int row, const char *message) {
    scr_clear_line(row);
    if (!message || message[0] == '\0') return;
    bool error = message[0] == 'e';
    scr_write_at(row, 1, error ? 4 : 15, message + 1);
    if (error) plat::con().bell();
}

int scr_ask(int row, const char *message) {
    scr_clear_line(row);
    if (message) {
        scr_show_message(row, message);
        scr_set_cursor(row, static_cast<int>(std::strlen(message)) + 2);
    }
    int key = scr_read_key();
    scr_clear_line(row);
    return key;
}
