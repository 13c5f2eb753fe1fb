/*
 * Runs a single-form screen: it draws the screen when needed, runs the shared main form and
 * dispatches Esc, F1 and a completed form until Esc.
 */
#include "shell/ui/form_screen.h"

#include "screen/scr.h"
#include "shell/ui/state.h"

void run_form_screen(const form_screen &screen) {
    bool redraw = true;
    for (;;) {
        if (redraw) {
            screen.draw();
            redraw = false;
        }
        int result = scr_run_form(main_form, pending_message, message_row);
        if (result == plat::KB_ESC) {
            scr_clear_screen();
            return;
        }
        if (result == plat::SC_F1) {
            show_help(screen.help_section);
            // Help takes over the whole screen, so it is drawn again.
            redraw = true;
        } else if (result == SCR_FORM_DONE) {
            screen.act(&redraw);
        }
    }
}
