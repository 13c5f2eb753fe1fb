// An address printed as a block of text lines on the printer: the name,
// the non-empty address lines and the city line.
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"
#include "print/print_job.h"

// Which address a block prints: the sender's block is always 5 lines long,
// so the delivery block of an envelope starts on the same line every time.
enum class block_kind { delivery, sender };

// Prints the block with indent blanks before each line (indent 0 starts the
// block with "\r") and keeps that indent in job.work.indent_text. A sender
// block is padded with empty lines to 5 lines. On dot-matrix labels the
// texts are cut to fit the label. Returns the number of address lines
// printed, 2 to 5.
int print_address_block(print_job &job, const address_rec &record, int indent,
                        block_kind kind = block_kind::delivery);

// The line number n of the last non-empty address line: 5 when line3 is not
// empty, else 4 for line2, 3 for line1, 2 when there is none. When line is
// given (a buffer of AR_LINE_LEN bytes) it gets that line, or an empty text
// when n is 2.
int last_address_line(const address_rec &record, char *line);

// Lines to leave free above an address on a laser label of paper 60 to 63.
int label_centring_offset(const print_job &job, const address_rec &record);
