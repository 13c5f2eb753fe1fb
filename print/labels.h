// Labels: the label chooser, single labels on laser label sheets, the
// dot-matrix label and the Deskjet label-sheet run.
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"

// Most labels side by side in a Deskjet label row.
constexpr int LABEL_ROW_SLOTS = 3;

// The Choose Label To Print screen: the chosen label number, 1 to
// labels_per_sheet, or -1 when the user pressed Esc.
int choose_label();

// Prints the label of send_address (on paper 64 with the return address)
// at the place of label n on the sheet. *row gets the row below the last
// line printed, *column the label's text column.
void print_sheet_label(int *row, int *column, int n);

// "======================================", a second rule when count is 2,
// then "\n".
void print_separator(int count);

// The label of send_address on continuous dot-matrix labels (paper 13).
void print_dot_matrix_label();

// Prints the mailing file (work_handle, first record already read into
// address_record) on Deskjet label sheets row by row. Returns 0, or 4 when
// the user gave up at the printer prompt.
int deskjet_label_run();

// Labels side by side in a Deskjet label row on the current paper: the
// sheet's columns, 1 to LABEL_ROW_SLOTS.
int label_row_slots();

// One row of a Deskjet run: up to LABEL_ROW_SLOTS records side by side (a
// slot with an empty name prints nothing).
void print_deskjet_label_row(const address_rec *slots, int32_t pieces_before, int position);

// The texts of a Deskjet label row; returns the first address row.
int print_row_text(const address_rec *slots, int position);
