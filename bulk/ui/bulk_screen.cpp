/*
 * Runs the Bulk Mailing form until Esc or an action that ends the screen; F1 shows help, and F8,
 * F9 and F10 (after check_permit) go to run_bulk_action.
 */
#include "bulk/ui/bulk_screen.h"

#include "bulk/ui/bulk_actions.h"
#include "bulk/ui/bulk_form.h"
#include "shell/ui/state.h"

namespace {

constexpr int HELP_SECTION = 4;

}  // namespace

void bulk_mailing_screen() {
    define_bulk_form();
    bool redraw = true;
    for (;;) {
        // Cleared each pass because check_permit sets the permit only on F10 with the permit part
        // shown, so no other run sees an earlier number.
        bulk_run.permit_number = 0;
        if (redraw) {
            draw_bulk_screen();
            redraw = false;
        }
        int result = scr_run_form(main_form, pending_message, message_row);
        if (result == plat::KB_ESC) return;
        if (result == plat::SC_F1) {
            show_help(HELP_SECTION);
            redraw = true;
            continue;
        }
        if (result == BULK_KEY_MAILING && !check_permit(&redraw)) continue;
        if (result != BULK_KEY_MAILING && result != BULK_KEY_RETURNS && result != BULK_KEY_STATS) continue;
        if (run_bulk_action(result, &redraw) == after_action::leave) return;
    }
}
