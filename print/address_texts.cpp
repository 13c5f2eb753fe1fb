/*
 * Copies an address record's fixed-width fields into texts, and cuts texts to a length.
 */
#include "print/address_texts.h"

#include <cstring>

namespace {

void copy_field(const address_rec &record, int offset, int width, char *out) {
    // Output size and source width are both the field's width, matching its array in
    // address_texts.
    copy_field_text(out, size_t(width), record.text(offset), size_t(width));
}

}  // namespace

void copy_address_texts(const address_rec &record, address_texts *out) {
    copy_field(record, AR_ZIP, AR_ZIP_LEN, out->zip);
    copy_field(record, AR_NAME, AR_NAME_LEN, out->name);
    copy_field(record, AR_LINE1, AR_LINE_LEN, out->line1);
    copy_field(record, AR_LINE2, AR_LINE_LEN, out->line2);
    copy_field(record, AR_LINE3, AR_LINE_LEN, out->line3);
    copy_field(record, AR_CITY, AR_CITY_LEN, out->city);
    copy_field(record, AR_STATE, AR_STATE_LEN, out->state);
}

void cut_text(char *text, int n) {
    if (n < 0) n = 0;
    // Shorter texts stay as they are; a negative n empties the text.
    if (std::strlen(text) > static_cast<size_t>(n)) text[n] = '\0';
}
