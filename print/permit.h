// The postage permit imprint of a bulk mailing on laser envelopes: a box in
// the upper right corner with the mail class, "U.S. POSTAGE PAID", the
// post office and the permit number.
#pragma once

#include "print/run_values.h"

constexpr int PERMIT_TEXT_COLUMN_SIZE = 8;  // a 7-byte column command

// Column command that starts every text line of the imprint; chosen at
// piece 1 of a run by choose_permit_text_column.
extern char permit_text_column[PERMIT_TEXT_COLUMN_SIZE];

// Sets permit_text_column from the paper: "ESC&a098C" (7), "ESC&a121C" (9),
// "ESC&a131C" (10).
void choose_permit_text_column();

// Prints the imprint at the top of the current envelope (papers 7, 9 and
// 10 only; nothing on other paper).
void print_permit_imprint();
