// An address printed as a block of text lines on printer_stream: the name,
// the non-empty address lines and the city line.
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"

constexpr int INDENT_TEXT_SIZE = 70;

// The indent of the block printed last: empty, or that many blanks. The
// dot-matrix barcode starts with it so the bars line up with the address.
extern char indent_text[INDENT_TEXT_SIZE];
// Line count of the delivery block of the piece being printed.
extern int16_t address_lines;

// Prints the block with indent blanks before each line (indent 0 starts the
// block with "\r"). The return_address record is padded with empty lines to
// 5 lines. On dot-matrix labels the texts are cut to fit the label. Returns
// the number of address lines printed, 2 to 5.
int print_address_block(const address_rec &record, int indent);

// The line number n of the last non-empty address line: 5 when line3 is not
// empty, else 4 for line2, 3 for line1, 2 when there is none. When line is
// given (a buffer of AR_LINE_LEN bytes) it gets that line, or an empty text
// when n is 2.
int last_address_line(const address_rec &record, char *line);

// Lines to leave free above an address on a laser label of paper 60 to 63.
int label_centring_offset(const address_rec &record);
