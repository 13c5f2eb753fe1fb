// Labels: single labels on laser label sheets, the dot-matrix label and the
// Deskjet label-sheet run.
#pragma once

#include <cstdint>

#include "addrbook/address_file.h"
#include "addrbook/address_record.h"
#include "print/piece.h"
#include "print/print_job.h"
#include "print/run_monitor.h"

// Most labels side by side in a Deskjet label row.
constexpr int LABEL_ROW_SLOTS = 3;

// Prints the label of the addressee (on paper 64 with the sender) at the
// place of label n on the sheet. *row gets the row below the last line
// printed, *column the label's text column.
void print_sheet_label(print_job &job, const piece_addresses &a, int *row, int *column, int n);

// "======================================", a second rule when count is 2,
// then "\n".
void print_separator(FILE *out, int count);

// The label of the addressee on continuous dot-matrix labels (paper 13),
// with the barcode job.barcode chooses.
void print_dot_matrix_label(print_job &job, const address_rec &to);

// Prints a mailing file on Deskjet label sheets row by row, from the record
// the cursor delivered last into rec on, reading the rest with the cursor
// into rec. from is the sender (printed on paper 64). Each label carries
// the barcode job.barcode chooses, the left label of a row before the right
// one. The run's pieces_sent counts the labels printed. Returns 0, or 4
// when the user gave up at the printer prompt or the monitor, told after
// each row, stopped the run.
int deskjet_label_run(print_job &job, const address_rec &from, record_cursor &cursor, address_rec &rec,
                      run_monitor *monitor = nullptr);

// Labels side by side in a Deskjet label row on the current paper: the
// sheet's columns, 1 to LABEL_ROW_SLOTS.
int label_row_slots(const layout_values &layout);

// One row of a Deskjet run: up to LABEL_ROW_SLOTS records side by side (a
// slot with an empty name prints nothing).
void print_deskjet_label_row(print_job &job, const address_rec &from, const address_rec *slots,
                             int32_t pieces_before, int position);

// The texts of a Deskjet label row; returns the first address row.
int print_row_text(print_job &job, const address_rec &from, const address_rec *slots, int position);
