// The postage permit imprint of a bulk mailing on laser envelopes: a box in
// the upper right corner with the mail class, "U.S. POSTAGE PAID", the
// post office and the permit number.
#pragma once

#include "print/print_job.h"

// Sets the run's permit_text_column from the paper: "ESC&a098C" (7),
// "ESC&a121C" (9), "ESC&a131C" (10).
void choose_permit_text_column(print_job &job);

// Prints the imprint of the run's permit at the top of the current envelope
// (papers 7, 9 and 10 only; nothing on other paper).
void print_permit_imprint(print_job &job);
