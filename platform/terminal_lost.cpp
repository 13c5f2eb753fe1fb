/*
 * Runs the installed handler at most once, then exits.
 */
#include "platform/terminal_lost.h"

#include <cstdlib>

namespace plat {

namespace {
terminal_lost_handler lost_handler = nullptr;
bool handling = false;
}  // namespace

void set_terminal_lost_handler(terminal_lost_handler handler) { lost_handler = handler; }

void terminal_lost() {
    if (!handling && lost_handler) {
        // Set before the call and never cleared, since the process exits next.
        handling = true;
        lost_handler();
    }
    std::exit(TERMINAL_LOST_STATUS);
}

}  // namespace plat
