// Which records of an address file a listing or a merge takes: those of one
// city, of one state, or with a ZIP code in a range.
//
// A record is taken unless one of these holds:
//   - a city is given and differs from the record's city (exact bytes);
//   - a state is given and differs from the record's state;
//   - neither is given, the range is not the default one (low "00000",
//     high "99999-9999"), and the record's ZIP text, as stored, compares
//     below low or above high.
// So with a city or a state the range is ignored, and with the default range
// every record is taken, also one without a ZIP code.
#pragma once

#include "addrbook/address_record.h"
#include "addrbook/validate.h"

struct record_filter {
    char city[AR_CITY_LEN + 1] = {};
    char state[AR_STATE_LEN + 1] = {};
    char low[ZIP_BOUND_SIZE] = {};
    char high[ZIP_BOUND_SIZE] = {};
    bool by_zip = false;  // neither city nor state, and not the default range
};

// The filter of the typed city and state (already trimmed) and the bounds
// from zip_range_bounds. Texts longer than the record's fields are cut.
record_filter make_record_filter(const char *city, const char *state, const char *low, const char *high);

// True when the filter takes the record.
bool filter_takes(const record_filter &f, const address_rec &rec);
