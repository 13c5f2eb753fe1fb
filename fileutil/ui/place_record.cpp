#include "fileutil/ui/place_record.h"

#include <cstdio>

#include "fileutil/place.h"
#include "fileutil/ui/plain_lines.h"
#include "shell/ui/state.h"

// Goes up only for a placed outcome. The merge and import screens set it back to 0 when they are
// drawn.
int64_t records_placed = 0;

namespace {

// The address as plain lines: name and the non-empty address lines, then
// city, state and ZIP with the given ending.
void show_address(const address_rec &rec, const char *last_format) {
    char text[AR_NAME_LEN + 1];
    char line[96];
    copy_field_text(text, sizeof text, rec.name(), AR_NAME_LEN);
    std::snprintf(line, sizeof line, "%s\n", text);
    plain_write(line);
    const int lines[3] = {AR_LINE1, AR_LINE2, AR_LINE3};
    for (int offset : lines) {
        copy_field_text(text, sizeof text, rec.text(offset), AR_LINE_LEN);
        if (text[0] == 0) continue;
        std::snprintf(line, sizeof line, "%s\n", text);
        plain_write(line);
    }
    char city[AR_CITY_LEN + 1], state[AR_STATE_LEN + 1], zip[AR_ZIP_LEN + 1];
    copy_field_text(city, sizeof city, rec.city(), AR_CITY_LEN);
    copy_field_text(state, sizeof state, rec.state(), AR_STATE_LEN);
    copy_field_text(zip, sizeof zip, rec.zip(), AR_ZIP_LEN);
    std::snprintf(line, sizeof line, last_format, city, state, zip);
    plain_write(line);
}

place_choice ask_user(const address_rec &incoming, const address_rec &stored) {
    plain_clear();
    plain_write("FROM Address File\n");
    plain_write("-----------------\n");
    // The incoming address ends with blank lines to set it apart from the INTO block. The stored
    // address ends without a newline, so the cursor stays after its ZIP.
    show_address(incoming, "%s  %s %s\n\n\n\n");
    plain_write("INTO Address File\n");
    plain_write("-----------------\n");
    show_address(stored, "%s  %s %s ");

    int key = scr_ask(message_row, "eRecord exists in the output file. (A)dd, (R)eplace, (I)gnore this record");
    for (;;) {
        switch (key) {
        case 'A': return place_choice::add;
        case 'R': return place_choice::replace;
        case 'I': return place_choice::ignore;
        default: key = scr_ask(message_row, "eYou must respond (A)dd, (R)eplace, or (I)gnore."); break;
        }
    }
}

}  // namespace

bool place_record(const address_rec &rec) {
    place_outcome outcome = place_address(work_handle, rec, ask_user);
    if (was_placed(outcome)) {
        ++records_placed;
        // Only outcomes other than inserted clear the screen after a placed record.
        if (outcome != place_outcome::inserted) scr_clear_screen();
        return true;
    }
    switch (outcome) {
    case place_outcome::ignored:
        scr_clear_screen();
        return true;
    // A failed add or replace is reported and not counted, but the run goes on.
    case place_outcome::choice_failed:
        scr_clear_screen();
        scr_ask(message_row, "eUnable to place record on the output file, press any key to continue");
        return true;
    // Any other outcome is reported and stops the run.
    default:
        scr_ask(message_row, "eError Updating Into Address File, press any key to return to Menu");
        return false;
    }
}
