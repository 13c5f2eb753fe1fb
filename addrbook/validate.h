// The checks an address passes before it is saved or printed, and the small
// text helpers the address screens share.
#pragma once

#include "addrbook/address_record.h"

// Codes of validate_address.
constexpr int ADDRESS_OK = 0;
constexpr int ADDRESS_BAD_STATE = 1;
constexpr int ADDRESS_BAD_ZIP = 2;

// Value of left_justify and of the moved flag when a text moved.
constexpr int TEXT_MOVED = 5;

// Trims and left-justifies name, lines and city of rec, then tests state
// and ZIP unless the name is empty. Returns 0, 1 (state) or 2 (ZIP); *moved
// becomes 5 when any text moved left, else 0.
int validate_address(address_rec &rec, int *moved);

// Both trim the text in place (trailing blanks removed, left-justified) and
// return non-zero when it is invalid: a state needs at least 2 characters, a
// ZIP code 5, or 10 with '-' as the sixth.
int state_is_invalid(char *state);
int zip_is_invalid(char *zip);

// Moves the text left over its leading blanks, zero-filling the freed end.
// Returns 5 when it moved, else 0 (also for a text of blanks only).
int left_justify(char *text);

// Size of the low and high buffers of zip_range_bounds.
constexpr int ZIP_BOUND_SIZE = 16;

// Bounds of a ZIP range. An empty from text becomes "00000-0000" and an
// empty to text "99999-9999" (in place, so a form shows the defaults; both
// need room for 10 characters). low is from without a trailing "-0000";
// high is to with "-9999" appended to a 5-character code. low and high
// hold ZIP_BOUND_SIZE bytes.
void zip_range_bounds(char *from, char *to, char *low, char *high);

// Turns the trailing blanks of a fixed-width field (width bytes) into zero
// bytes, from the last position down to the first other character.
void trim_field(char *text, int width);
