// The printer device "PRN": a byte sink chosen by PELIM_PRINTER, written
// through a stdio stream in text mode (every '\n' reaches the sink as
// "\r\n"; every other byte passes unchanged), and the port status.
//
// Sinks: a file (appended to), a character device, a FIFO, or a command
// line after '|'. A command is started for each print job: the job's bytes
// are its input, and its own output and errors are appended to pelim.log in
// the current folder, never shown on the screen. A print job is everything
// written since the last printer_end_job; ending it tells whether it
// reached the sink.
//
// Failures are the printer's: a write that fails, a command that stops
// reading or ends with a failure status make the job fail with a reason.
// Writes never block for good: a sink that takes no bytes for the printer
// wait (about ten seconds) is a printer that is not ready, and the wait
// handler the program installs (the printer-ready prompt) says whether to
// go on waiting or give the job up. A FIFO nobody reads is a printer that
// is not ready.
//
// The program ignores SIGPIPE once a printer is opened: a command or FIFO
// reader that goes away is a failed job, not the end of the program.
#pragma once

#include <cstdio>
#include <string>

namespace plat {

// Opens the sink named by PELIM_PRINTER: unset or empty, "pelim.prn" in the
// current directory, appended to; a path, that file or device (a file is
// appended to); "|command", a pipe to that command line; "pdf:PATH" or
// "pdf:|command", each job as a PDF (below). Returns nullptr
// when the sink cannot be opened; printer_open_error() then says why.
FILE *printer_open();

// Why the last printer_open failed, as a sentence ("cannot open the printer
// out/x.prn: No such file or directory").
const std::string &printer_open_error();

// A printer stream for tests: every byte that would reach the sink, after
// the line-end translation, is appended to *sink.
FILE *printer_open_memory(std::string *sink);

// Ends the print job in progress (see printer_end_job), then closes the
// stream; returns 0 on success, EOF when the close or that job failed.
int printer_close(FILE *stream);

// How a print job ended.
struct printer_job_result {
    enum outcome { PRINTED, FAILED, CANCELLED };
    outcome result = PRINTED;
    // For FAILED: the sentence for the message line, without a kind letter
    // ("Printer failed: No space left on device", "Printer command failed:
    // exit status 1, see pelim.log").
    std::string text;
    bool printed() const { return result == PRINTED; }
};

// Ends the job: flushes the stream; for a command, closes its input and
// waits for it to end (the printer wait and its handler apply). The next
// byte written begins a new job.
printer_job_result printer_end_job(FILE *stream);

// Called when the sink has taken nothing for the printer wait; returns true
// to wait again, false to give the job up (it ends CANCELLED). Without a
// handler the job is given up at once.
using printer_wait_handler = bool (*)();
void printer_set_wait_handler(printer_wait_handler handler);

// A PDF sink (PELIM_PRINTER "pdf:PATH" or "pdf:|command") keeps each job's
// printer bytes and, when the job ends, has them drawn as PDF by the
// converter the program installs: true with the PDF, or false with a reason.
// The PDF goes to PATH with -1, -2, ... before its extension (the first
// number not taken, so no earlier job is lost), or to the command as the
// input of its job. A PDF sink is always ready.
using pdf_converter = bool (*)(const std::string &printer_bytes, std::string &pdf, std::string &error);
void printer_set_pdf_converter(pdf_converter convert);

// The printer wait in milliseconds; -1 goes back to the default: the
// environment variable PELIM_PRINTER_WAIT in seconds (fractions allowed),
// else 10 seconds.
void printer_set_wait_ms(int ms);

// The BIOS printer status byte of port 0, 1 or 2 (LPT1..LPT3): bit 4
// selected, bit 5 out of paper. A parallel-port device opened as the sink
// gives the lp driver's status; any other sink is selected while it takes
// bytes: a FIFO without a reader, or a sink whose writes or command are
// stuck, reads as not selected.
int printer_port_status(int port);

// Tests: the status byte every port reports from now on; -1 goes back to
// the real status.
void printer_set_test_status(int status_byte);

}  // namespace plat
