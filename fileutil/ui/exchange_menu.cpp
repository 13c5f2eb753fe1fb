// The Import/Export menu: the two imports and the two exports.
#include <cstdio>

#include "fileutil/ui/screens.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 8;

// One fixed text of the menu: the screen row and column where it starts and the colour it is
// written in.
struct menu_line {
    int row, col, colour;
    const char *text;
};

const menu_line MENU_LINES[] = {
    {5, 5, 10, "Enter Option ===>"},
    {7, 1, 7, "1 - Import a CASS Certified File"},
    {9, 1, 7, "2 - Import a Text File"},
    {11, 1, 7, "3 - Export a File for CASS Certification"},
    {13, 1, 7, "4 - Export an Address File"},
    {24, 1, 5, "Esc - Return to Main Menu  F1 - Help  F10 - Process Option"},
};

void draw_menu() {
    scr_clear_screen();
    define_option_form();
    draw_header("Import/Export Files");
    for (const menu_line &l : MENU_LINES) scr_write_at(l.row, l.col, l.colour, l.text);
    // Sets SCR_START on the option field, field 1, as the other forms do for their first input
    // field.
    main_form[1].flags |= SCR_START;
}

}  // namespace

// Draws the menu on each pass except after an invalid option. In that case the screen stays as it
// is and the error message shows over it. After any submenu returns, the menu is drawn again in
// full.
void exchange_menu() {
    bool redraw = true;
    for (;;) {
        if (redraw) draw_menu();
        // Set back to true on every pass, so only the default case skips the next drawing.
        redraw = true;
        int result = scr_run_form(main_form, pending_message, message_row);
        if (result == plat::KB_ESC) return;
        if (result == plat::SC_F1) {
            show_help(HELP_SECTION);
        } else if (result == SCR_FORM_DONE) {
            // Only the first character of the option field counts. '3' and '4' both go to
            // export_file, which picks the export format from that character.
            char option = main_form[1].text[0];
            switch (option) {
            case '1': cass_import(); break;
            case '2': text_import(); break;
            case '3':
            case '4': export_file(option); break;
            default:
                std::snprintf(pending_message, sizeof pending_message, "%s", "eInvalid option chosen, please reenter");
                redraw = false;
                break;
            }
        }
    }
}
