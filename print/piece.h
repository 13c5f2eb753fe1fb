// Printing one piece, an envelope or a label, from a sender to an addressee
// on the job's printer family; and the sequences that end a print job.
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"
#include "print/print_job.h"

// Result of print_piece when the user gave up at the printer prompt.
constexpr int PRINT_CANCELLED = 4;

// The two addresses of a piece: the addressee and the sender.
struct piece_addresses {
    const address_rec &to;
    const address_rec &from;
};

// piece: 0 for a single piece, 1, 2, 3, ... for the pieces of a bulk run.
// label: the place of a label on a laser label sheet (1 to labels_per_sheet);
// not used for envelopes. The barcode is the one job.barcode chooses
// (print/barcode.h). Returns 0 when the piece was sent, 4 when the user
// gave up at the printer-ready prompt (nothing was sent then).
int print_piece(print_job &job, const piece_addresses &a, int32_t piece, int label);

// The family routines behind print_piece.
void print_laser_piece(print_job &job, const piece_addresses &a, int32_t piece, int indent, int label);
void print_deskjet_piece(print_job &job, const piece_addresses &a, int32_t piece, int indent,
                         int label);
void print_dot_matrix_piece(print_job &job, const piece_addresses &a, int32_t piece, int indent);

// PCL absolute cursor position: ESC&a<row %02d>R ESC&a<column %03d>C.
void position_cursor(FILE *out, int row, int column);
// position_cursor, then the text.
void print_at(FILE *out, int row, int column, const char *text);

// The printer-ready test on "PRN": asks on the job's message line until the
// printer is ready. Returns 1 when ready, 0 when the user pressed Esc.
int printer_ready_prompt(const print_job &job);

// Closing sequence after the last piece of a single-piece job (single
// envelope screen): H "ESCE", L ESC[K 03 00 00 31 00, D and M nothing;
// then flushes the printer stream.
void send_single_job_closing(print_job &job);

// Closing sequence after a bulk run: H and D "ESCE", L ESC[K 03 00 00 31 00,
// M nothing; then flushes the printer stream.
void send_bulk_run_closing(print_job &job);
