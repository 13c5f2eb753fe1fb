// The main menu: the option field, and one screen per option.
#include <cstdio>

#include "addrbook/ui/envelope_screen.h"
#include "app/startup.h"
#include "bulk/ui/bulk_screen.h"
#include "fileutil/ui/screens.h"
#include "print/ui/setup_screen.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_MAIN_MENU = 1;

// The screen of each option. An option whose screen is not part of this
// program yet is accepted and only redraws the menu.
struct menu_choice {
    char option;
    void (*screen)();
};

const menu_choice CHOICES[] = {
    {'1', single_envelope_screen},
    {'2', bulk_mailing_screen},
    {'3', list_address_file},
    {'4', merge_address_files},
    {'5', delete_address_file},
    {'6', exchange_menu},
    {'S', printer_setup_screen},
};

struct menu_line {
    int row, col, colour;
    const char *text;
};

const menu_line MENU_LINES[] = {
    {5, 5, 10, "Enter Option ===>"},
    {7, 1, 7, "1 - Print a Single Envelope/Maintain Address File"},
    {9, 1, 7, "2 - Generate a Bulk Mailing"},
    {11, 1, 7, "3 - List an Address File"},
    {13, 1, 7, "4 - Merge Two Address Files"},
    {15, 1, 7, "5 - Delete an Address File"},
    {17, 1, 7, "6 - Import/Export Files"},
    {21, 1, 7, "S - Setup the Printer and Paper"},
    {24, 1, 5, "Esc - Terminate Program   F1 - Help   F10 - Process Option"},
};

void draw_menu() {
    scr_clear_screen();
    define_option_form();
    draw_header("Main Menu");
    for (const menu_line &l : MENU_LINES) scr_write_at(l.row, l.col, l.colour, l.text);
    main_form[1].flags |= SCR_START;
}

// Runs the screen of the option; false when the option is not one.
bool dispatch(char option) {
    for (const menu_choice &c : CHOICES) {
        if (c.option != option) continue;
        if (c.screen) c.screen();
        return true;
    }
    return false;
}

}  // namespace

void main_menu() {
    bool redraw = true;
    int result;
    do {
        if (redraw) draw_menu();
        redraw = true;
        result = scr_run_form(main_form, pending_message, message_row);
        if (result == SCR_FORM_DONE) {
            char option = main_form[1].text[0];
            if (option == '\0' || !dispatch(option)) {
                std::snprintf(pending_message, sizeof pending_message, "%s",
                              "eInvalid option chosen, please reenter");
                redraw = false;  // the message shows over the unchanged menu
            }
        } else if (result == plat::SC_F1) {
            show_help(HELP_MAIN_MENU);
        }
    } while (result != plat::KB_ESC);
}
