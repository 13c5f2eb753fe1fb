// The main program: start-up, the main menu loop and exit.
#pragma once

namespace plat {
class console;
}

// Runs the program and returns the exit status (4 when the printer cannot
// be opened, and then the reason is written to the standard error once the
// terminal is given back; else 0). It runs on the console already
// installed, if a program or test installed one; otherwise it takes over the
// terminal for the run and gives it back at the end.
//
// When the terminal goes away during the run (or SIGHUP, SIGINT or SIGTERM
// arrives), the program closes the printer and the open address file as at
// its normal exit and exits with status 1 (plat::TERMINAL_LOST_STATUS).
int pelim_run();

// Runs the program on the given console (installed for the run, the one
// installed before restored at the end).
int pelim_run_on(plat::console &console);
