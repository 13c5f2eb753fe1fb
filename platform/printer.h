// The printer device "PRN": a byte sink chosen by PELIM_PRINTER, written
// through a stdio stream in text mode (every '\n' reaches the sink as
// "\r\n"; every other byte passes unchanged), and the port status.
#pragma once

#include <cstdio>
#include <string>

namespace plat {

// Opens the sink named by PELIM_PRINTER: unset or empty, "pelim.prn" in the
// current directory, appended to; a path, that file or device, appended to;
// "|command", a pipe to that command line. Returns nullptr when the sink
// cannot be opened.
FILE *printer_open();

// A printer stream for tests: every byte that would reach the sink, after
// the line-end translation, is appended to *sink.
FILE *printer_open_memory(std::string *sink);

// Closes a stream from printer_open or printer_open_memory; returns 0 on
// success as fclose does.
int printer_close(FILE *stream);

// The BIOS printer status byte of port 0, 1 or 2 (LPT1..LPT3): bit 4
// selected, bit 5 out of paper. A parallel-port device opened as the sink
// gives the lp driver's status; a file or a pipe is always ready (selected).
int printer_port_status(int port);

// Tests: the status byte every port reports from now on; -1 goes back to
// the real status.
void printer_set_test_status(int status_byte);

}  // namespace plat
