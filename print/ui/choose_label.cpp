// The Choose Label To Print screen: a picture of the sheet and the number
// of the label to print.
#include <cstdio>

#include "print/ui/choose_label.h"
#include "print/layout.h"
#include "screen/scr.h"
#include "shell/ui/state.h"

namespace {

// Each label row of the picture is one screen line between this top border and the matching bottom
// border.
const char BORDER[] = "               ------------------";

// The picture of the sheet from row 9 on: each label's number at its place.
void draw_sheet_picture() {
    // The picture starts at screen row 9, below the prompt on row 7.
    int row = 9;
    scr_write_at(row++, 1, 7, BORDER);
    char line[80];
    int paper = settings.paper_number();
    // Paper 60 is drawn as three columns of ten (1–10, 11–20, 21–30). Papers 61 to 64 are drawn as
    // two columns, where the right column carries on the left one's numbers: paper 62 pairs rows
    // 1..7 with 8..14. Any other paper gets only the two borders.
    if (paper == 60) {
        for (int i = 1; i <= 10; ++i) {
            std::snprintf(line, sizeof line, "               | %2d    %2d    %2d |", i, i + 10, i + 20);
            scr_write_at(row++, 1, 7, line);
        }
    } else if (paper >= 61 && paper <= 64) {
        int rows = paper == 61 ? 10 : paper == 62 ? 7 : paper == 63 ? 5 : 3;
        for (int i = 1; i <= rows; ++i) {
            std::snprintf(line, sizeof line, "               |   %2d      %2d   |", i, i + rows);
            scr_write_at(row++, 1, 7, line);
        }
    }
    scr_write_at(row, 1, 7, BORDER);
}

}  // namespace

int choose_label() {
    scr_clear_screen();
    main_form[0].length = 1;
    scr_clear_fields(main_form, 2);
    define_main_field(1, 7, 38, 2, SCR_NUMERIC | SCR_CLEAR_FIRST | SCR_START);
    draw_header("Choose Label To Print");
    scr_write_at(7, 5, 10, "Enter Label Number To Print ===>");
    draw_sheet_picture();

    // n stays -1 when Esc ends the loop. Any form result other than done runs the form again.
    int n = -1;
    for (;;) {
        int result = scr_run_form(main_form, pending_message, message_row);
        if (result == plat::KB_ESC) break;
        if (result != SCR_FORM_DONE) continue;
        int value = decimal_value(main_form[1].text);
        // The range check uses layout.labels_per_sheet, not the picture. A value out of range puts
        // a message in pending_message, and the next run of the form shows it.
        if (value >= 1 && value <= layout.labels_per_sheet) {
            n = value;
            break;
        }
        std::snprintf(pending_message, sizeof pending_message, "%s",
                      "eInvalid option chosen, please reenter");
    }
    scr_clear_screen();
    return n;
}
