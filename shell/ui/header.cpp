// The heading of every screen of the main program, and the option field of
// the menus.
#include <cstdio>
#include <cstring>

#include "shell/settings.h"
#include "shell/ui/state.h"

namespace {

const char *printer_name(unsigned char type) {
    switch (type) {
    case 'H': return "HP Laser  ";
    case 'L': return "IBM Laser ";
    case 'D': return "Deskjet   ";
    default: return "Dot Matrix";
    }
}

bool is_envelope(int paper) { return paper == 7 || paper == 9 || paper == 10; }

}  // namespace

void draw_header(const char *title) {
    char text[64];

    scr_write_at(1, 30, 9, "Pelimar");
    scr_write_at(3, (80 - static_cast<int>(std::strlen(title))) / 2, 14, title);

    std::snprintf(text, sizeof text, "Printer - %s", printer_name(settings.printer_type()));
    scr_write_at(2, 58, 15, text);

    int paper = settings.paper_number();
    std::snprintf(text, sizeof text, "Paper   - #%2d %s", paper,
                  is_envelope(paper) ? "Envelope" : "Label");
    scr_write_at(3, 58, 15, text);

    // Dot-matrix and ink-jet printers have no feed setting of their own.
    const char *feed;
    if (settings.printer_type() == 'M' || settings.printer_type() == 'D')
        feed = "*********";
    else if (settings.feed() == 'A')
        feed = "Automatic";
    else
        feed = "Manual";
    std::snprintf(text, sizeof text, "Feed    - %s", feed);
    scr_write_at(4, 58, 15, text);
}

void define_option_form() {
    main_form[0].length = 1;
    scr_clear_fields(main_form, 2);
    define_main_field(1, 5, 23, 1, SCR_UPPER);
}
