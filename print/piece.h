// Printing one piece, an envelope or a label, addressed to send_address with
// return_address as the sender, on the configured printer family; and the
// sequences that end a print job.
#pragma once

#include <cstdint>

// Result of print_piece when the user gave up at the printer prompt.
constexpr int PRINT_CANCELLED = 4;

// piece: 0 for a single piece, 1, 2, 3, ... for the pieces of a bulk run.
// label: the place of a label on a laser label sheet (1 to labels_per_sheet);
// not used for envelopes. Returns 0 when the piece was sent, 4 when the
// user gave up at the printer-ready prompt (nothing was sent then).
int print_piece(int32_t piece, int label);

// The family routines behind print_piece.
void print_laser_piece(int32_t piece, int indent, int label);
void print_deskjet_piece(int32_t piece, int indent, int label);
void print_dot_matrix_piece(int32_t piece, int indent);

// PCL absolute cursor position: ESC&a<row %02d>R ESC&a<column %03d>C.
void position_cursor(int row, int column);
// position_cursor, then the text.
void print_at(int row, int column, const char *text);

// The printer-ready test on "PRN": asks on the message line until the
// printer is ready. Returns 1 when ready, 0 when the user pressed Esc.
int printer_ready_prompt();

// Closing sequence after the last piece of a single-piece job (single
// envelope screen): H "ESCE", L ESC[K 03 00 00 31 00, D and M nothing;
// then flushes printer_stream.
void send_single_job_closing();

// Closing sequence after a bulk run: H and D "ESCE", L ESC[K 03 00 00 31 00,
// M nothing; then flushes printer_stream.
void send_bulk_run_closing();
