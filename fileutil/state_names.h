// States written out in full, as lists from other programs often have them,
// and their two-letter USPS codes.
#pragma once

// The USPS code of a state, district, territory or armed forces area whose
// full name the text is ("Texas", "new york", "District of Columbia"):
// letters compared without regard to case, runs of blanks counting as one.
// nullptr when the text names none of them.
const char *state_code_of(const char *text);
