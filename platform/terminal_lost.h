// What happens when the terminal goes away: the end of input, a hang-up, a
// read error, or a signal that asks the program to end (SIGHUP, SIGINT,
// SIGTERM). The console's key read notices it and calls terminal_lost(),
// wherever the program is waiting for a key, so the program never waits
// for keys that cannot come.
//
// The program installs a handler that ends the run as its own exit does
// (closing the printer and the open address file) and then exits. Without
// a handler, or if the handler returns, the program exits with status
// TERMINAL_LOST_STATUS; the terminal is given back by the console's exit
// hook either way.
#pragma once

namespace plat {

constexpr int TERMINAL_LOST_STATUS = 1;

using terminal_lost_handler = void (*)();

// Installs the handler (nullptr: none).
void set_terminal_lost_handler(terminal_lost_handler handler);

// Runs the handler once, then exits. A second call while the handler runs
// (the handler itself waited for a key) exits at once.
[[noreturn]] void terminal_lost();

}  // namespace plat
