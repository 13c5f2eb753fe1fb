// The main program: start-up, the main menu loop and exit.
#pragma once

// Runs the program on the installed console; returns the exit status
// (4 when the printer cannot be opened, else 0).
int pelim_run();
