// The Printer/Paper Setup screen.
#include "print/ui/setup_screen.h"

#include <cstdio>
#include <cstring>

#include "print/layout.h"
#include "screen/scr.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SETUP = 2;

struct screen_text {
    int row, col, colour;
    const char *text;
};

// Each entry is written once per draw_setup_screen, at its row, column and colour.
const screen_text SETUP_TEXTS[] = {
    {6, 41, 10, "Printer Type"},
    {6, 1, 10, "Paper Size"},
    {8, 41, 7, "H - HP Compatible Laser"},
    {9, 41, 7, "L - Lexmark/IBM Compatible Laser"},
    {10, 41, 7, "D - Deskjet Compatible"},
    {11, 41, 7, "M - Dot Matrix (Epson/IBM Compatible)"},
    {8, 1, 7, " 7 - #7 3/4 Monarch Envelope"},
    {9, 1, 7, " 9 - #9 Business Envelope"},
    {10, 1, 7, "10 - #10 Business Envelope"},
    {11, 1, 7, "13 - Dot Matrix Labels (15/16 x 3.5)"},
    {12, 1, 7, "60 - Laser Labels (1 x 2 5/8)"},
    {13, 1, 7, "61 - Laser Labels (1 x 4)"},
    {14, 1, 7, "62 - Laser Labels (1.3 x 4)"},
    {15, 1, 7, "63 - Laser Labels (2 x 4)"},
    {16, 1, 7, "64 - Laser Labels (3.3 x 4)"},
    {20, 1, 10, "(M)anual or (A)utomatic feed"},
    {21, 1, 10, "(C)ompressed or (N)ormal Return Address"},
    {24, 1, 5, "Esc - Return to Main Menu   F1 - Help   F10 - Update Information"},
};

// The settings and layout values as they were when the screen was entered;
// a rejected entry goes back to them.
struct setup_state {
    // The values are kept as bytes, the type the settings accessors hold, so restore_state writes
    // back exactly what current_state read.
    unsigned char paper, printer, feed, size;
    layout_values layout;
};

// The whole layout is copied along with the four settings. check_entry calls apply_layout, which
// can change layout before an entry is rejected, and restore_state must undo that.
setup_state current_state() {
    return {settings.paper_number(), settings.printer_type(), settings.feed(), settings.return_size(),
            layout};
}

void restore_state(const setup_state &s) {
    settings.paper_number() = s.paper;
    settings.printer_type() = s.printer;
    settings.feed() = s.feed;
    settings.return_size() = s.size;
    layout = s.layout;
}

// The field's text becomes the one letter followed by a terminator.
void set_letter(int i, unsigned char letter) {
    main_form[i].text[0] = static_cast<char>(letter);
    main_form[i].text[1] = '\0';
}

void draw_setup_screen() {
    scr_clear_screen();
    draw_header("Printer/Paper Setup");
    for (const screen_text &t : SETUP_TEXTS) scr_write_at(t.row, t.col, t.colour, t.text);
}

// Checks the entry and, when it passes, stores and saves it. Returns the
// message of the first failure, or nullptr when accepted.
const char *check_entry() {
    // The paper is the field's decimal value. The other three entries use only the first character
    // of their field.
    int paper = decimal_value(main_form[1].text);
    char printer = main_form[2].text[0];
    char feed = main_form[3].text[0];
    char size = main_form[4].text[0];

    // The checks run in this order: feed, size, printer, then printer against paper. Only the
    // first failure is reported, so feed 'X' together with an invalid printer reports the feed.
    if (feed != 'M' && feed != 'A') return "eMust specify M or A for feed, please reenter";
    if (size != 'C' && size != 'N')
        return "eMust specify C or N for size of return address, please reenter";
    switch (printer) {
    case 'D':
    case 'H':
    case 'L':
        if (paper == PAPER_DOT_LABELS)
            return "eYou cannot choose a deskjet or laser printer and dot matrix labels";
        break;
    case 'M':
        if (paper >= PAPER_SHEET_FIRST && paper <= PAPER_SHEET_LAST)
            return "eYou cannot choose a dot matrix printer and laser labels";
        break;
    default:
        return "eInvalid printer type chosen, please reenter";
    }

    // A paper number above 255 cannot be one of the table's, and must not
    // wrap into one when stored in the byte.
    settings.paper_number() = static_cast<unsigned char>(paper <= 255 ? paper : 0);
    settings.feed() = static_cast<unsigned char>(feed);
    settings.return_size() = static_cast<unsigned char>(size);
    if (apply_layout() == 1) return "eInvalid paper size chosen, please reenter";

    settings.printer_type() = static_cast<unsigned char>(printer);
    // Settings are saved only on an accepted entry.
    save_settings();
    return nullptr;
}

}  // namespace

void define_setup_form() {
    // Entry 0's length is set to 4, the number of fields defined below. Five entries are cleared,
    // 0 through 4.
    main_form[0].length = 4;
    scr_clear_fields(main_form, 5);
    define_main_field(1, 6, 12, 2, SCR_NUMERIC | SCR_CLEAR_FIRST);
    define_main_field(2, 6, 54, 1, SCR_UPPER);
    define_main_field(3, 20, 30, 1, SCR_UPPER);
    define_main_field(4, 21, 41, 1, SCR_UPPER);
    // "%2d" pads to the two-character field, so paper 7 shows as " 7".
    std::snprintf(main_form[1].text, FIELD_BUFFER_SIZE, "%2d", settings.paper_number());
    set_letter(2, settings.printer_type());
    set_letter(3, settings.feed());
    set_letter(4, settings.return_size());
}

void printer_setup_screen() {
    define_setup_form();
    // The state is captured once, on entry. Every rejected attempt returns to these values, not to
    // the previous attempt. restore_state leaves main_form untouched, so the typed entry stays in
    // the fields.
    const setup_state entry = current_state();
    bool draw = true;
    for (;;) {
        if (draw) {
            draw_setup_screen();
            draw = false;
        }
        int result = scr_run_form(main_form, pending_message, message_row);
        if (result == plat::KB_ESC) return;
        // After help, draw is set so the screen texts are written again before the form runs.
        if (result == plat::SC_F1) {
            show_help(HELP_SETUP);
            draw = true;
            continue;
        }
        if (result != SCR_FORM_DONE) continue;

        const char *message = check_entry();
        // An accepted entry leaves the screen. A rejected one leaves its message for the next run
        // of the form.
        if (message == nullptr) return;
        std::snprintf(pending_message, sizeof pending_message, "%s", message);
        restore_state(entry);
    }
}
