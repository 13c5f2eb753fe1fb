// Loading and saving the shared settings and saved addresses (pelim.ini).
#include <cstdio>

#include "platform/services.h"
#include "screen/scr.h"
#include "shell/settings.h"
#include "shell/ui/state.h"

namespace {

settings_record_set shared_records() { return {settings, return_address, send_address}; }

// "\n" then the text at the cursor, as standard output would show it.
void print_at_cursor(const char *text) {
    int row = 1, col = 1;
    plat::con().get_cursor(row, col);
    int last = plat::con().last_row();
    row = row < last ? row + 1 : last;
    int n = scr_write_at(row, 1, 7, text);
    scr_set_cursor(row, 1 + n);
}

}  // namespace

void load_settings() {
    settings_record_set saved = shared_records();
    read_settings_file(SETTINGS_FILE_NAME, saved);
}

void save_settings() {
    settings_record_set saved = shared_records();
    if (write_settings_file(SETTINGS_FILE_NAME, saved)) return;
    print_at_cursor("Error opening return address file, new address not saved.");
    // Also on the message line, unless the screen already has a message there.
    if (pending_message[0] == '\0')
        std::snprintf(pending_message, sizeof pending_message, "%s",
                      "eSettings not saved: pelim.ini could not be written");
}
