// Address files built from a text source: one address per line, seven
// fields separated by '|' (name, line 1, line 2, line 3, city, state, ZIP).
// Empty lines and lines that begin with '#' are skipped. The sample address
// file shipped with the program is made this way at build time.
#pragma once

#include "addrbook/address_record.h"

// Results of build_address_file.
constexpr int SOURCE_OK = 0;
constexpr int SOURCE_UNREADABLE = 1;
constexpr int SOURCE_CREATE_FAILED = 2;
constexpr int SOURCE_BAD_LINE = 3;
constexpr int SOURCE_INSERT_FAILED = 4;

// Fills rec (zeroed first) from one source line. Returns 0, or 1 when the
// line has not seven fields, a text is too long for its field, or the
// address does not pass validation.
int parse_address_line(const char *line, address_rec &rec);

// Creates the address file data_name (and its index) and stores every
// address of the source in it; a name that is already there is stored
// again with the next free name_seq (up to 32000). On SOURCE_BAD_LINE *line_number is the
// line at fault; on the other failures it is 0.
int build_address_file(const char *source, const char *data_name, int *line_number);
