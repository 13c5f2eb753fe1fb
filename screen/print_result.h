// The end of a print job as the screens report it: the job's success text,
// or why the printer did not take it.
#pragma once

#include <cstddef>
#include <cstdio>

// Ends the print job on the printer stream (plat::printer_end_job) and puts
// the message for the message line into message (size bytes): done_message
// when the job reached the printer; "ePrint cancelled at user request" when
// the user gave it up at the printer-ready prompt; else "e" and the reason
// ("ePrinter failed: No space left on device", "ePrinter command failed:
// exit status 1, see pelim.log"). Returns 1 when the job was printed.
int scr_end_print_job(FILE *printer, const char *done_message, char *message, size_t size);
