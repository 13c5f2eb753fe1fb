/*
 * Builds a record filter from typed texts and tests records against it. City and state must match
 * the stored text exactly; the ZIP range is checked by string comparison only when by_zip is set.
 */
#include "fileutil/record_filter.h"

#include <cstring>

namespace {

// True when the record's text (width bytes, its zero byte or the field's end
// ending it) is exactly the given text.
bool same_text(const char *given, const char *field, size_t width) {
    // strnlen stops at width, so a field filling its whole width without a zero byte is still
    // measured. Given "Ada" against a stored "Ada": both lengths are 3, so they match; "Ad" fails
    // on length alone.
    size_t n = strnlen(field, width);
    return std::strlen(given) == n && std::memcmp(given, field, n) == 0;
}

}  // namespace

record_filter make_record_filter(const char *city, const char *state, const char *low, const char *high) {
    record_filter f;
    copy_field_text(f.city, sizeof f.city, city, std::strlen(city));
    copy_field_text(f.state, sizeof f.state, state, std::strlen(state));
    copy_field_text(f.low, sizeof f.low, low, std::strlen(low));
    copy_field_text(f.high, sizeof f.high, high, std::strlen(high));
    // by_zip is off with a city or state and also with the default range, so records without a ZIP
    // pass then.
    f.by_zip = f.city[0] == 0 && f.state[0] == 0 &&
               !(std::strcmp(f.low, "00000") == 0 && std::strcmp(f.high, "99999-9999") == 0);
    return f;
}

bool filter_takes(const record_filter &f, const address_rec &rec) {
    if (f.city[0] != 0 && !same_text(f.city, rec.city(), AR_CITY_LEN)) return false;
    if (f.state[0] != 0 && !same_text(f.state, rec.state(), AR_STATE_LEN)) return false;
    if (f.by_zip) {
        char zip[AR_ZIP_LEN + 1];
        copy_field_text(zip, sizeof zip, rec.zip(), AR_ZIP_LEN);
        // The bounds compare as plain strings: "12345-6789" is above "12345" (longer) and below
        // "12346" ('5' < '6'), so it is taken.
        if (std::strcmp(zip, f.low) < 0 || std::strcmp(zip, f.high) > 0) return false;
    }
    return true;
}
