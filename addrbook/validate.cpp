/*
 * Checks and tidies address texts in place. validate_address runs trim_and_justify over name,
 * lines and city, then, for a record that has a name, trims and checks state and ZIP. Each field
 * is first ended inside its own width so the C-string calls cannot run into the next field.
 */
#include "addrbook/validate.h"

#include <cstdio>
#include <cstring>

#include "screen/scr.h"

namespace {

// A record read from a damaged file may hold a text that fills its field
// without a terminator; end it inside the field so that trimming cannot run
// into the next field.
void terminate_within(char *text, int width) {
    // The last byte is overwritten, so one character is lost: a 2-wide state holding "NY" with no
    // zero byte becomes "N" and then fails the state check.
    if (std::memchr(text, 0, width) == nullptr) text[width - 1] = 0;
}

int trim_and_justify(char *text, int width) {
    terminate_within(text, width);
    scr_trim_right(text);
    return left_justify(text);
}

}  // namespace

int left_justify(char *text) {
    // A text that does not start with a blank, including an empty one, is returned unchanged.
    if (text[0] != ' ') return 0;
    size_t length = std::strlen(text);
    size_t blanks = std::strspn(text, " ");
    if (blanks == length) return 0;
    // For example, "  AB" (length 4, 2 blanks) becomes "AB" and bytes 2 and 3 are zeroed; the old
    // terminator at byte 4 stays.
    std::memmove(text, text + blanks, length - blanks);
    std::memset(text + length - blanks, 0, blanks);
    return TEXT_MOVED;
}

int state_is_invalid(char *state) {
    scr_trim_right(state);
    left_justify(state);
    // Any length of 2 or more passes; the characters themselves are not checked.
    return std::strlen(state) < 2;
}

int zip_is_invalid(char *zip) {
    scr_trim_right(zip);
    left_justify(zip);
    size_t length = std::strlen(zip);
    if (length == 5) return 0;
    // Only the '-' at index 5 is checked in the 10-character form; the other characters are not.
    if (length == 10 && zip[5] == '-') return 0;
    return 1;
}

int validate_address(address_rec &rec, int *moved) {
    static const int text_fields[][2] = {{AR_NAME, AR_NAME_LEN},   {AR_LINE1, AR_LINE_LEN},
                                         {AR_LINE2, AR_LINE_LEN},  {AR_LINE3, AR_LINE_LEN},
                                         {AR_CITY, AR_CITY_LEN}};
    *moved = 0;
    for (const auto &field : text_fields)
        if (trim_and_justify(rec.text(field[0]), field[1])) *moved = TEXT_MOVED;

    // A record without a name counts as blank: state and ZIP are not checked, but *moved still
    // reports the trimming above.
    if (rec.name()[0] == 0) return ADDRESS_OK;
    terminate_within(rec.state(), AR_STATE_LEN);
    if (state_is_invalid(rec.state())) return ADDRESS_BAD_STATE;
    terminate_within(rec.zip(), AR_ZIP_LEN);
    if (zip_is_invalid(rec.zip())) return ADDRESS_BAD_ZIP;
    return ADDRESS_OK;
}

void zip_range_bounds(char *from, char *to, char *low, char *high) {
    if (from[0] == 0) std::strcpy(from, "00000-0000");
    if (to[0] == 0) std::strcpy(to, "99999-9999");

    copy_field_text(low, ZIP_BOUND_SIZE, from, std::strlen(from));
    // For example, "12345-0000" gives a low bound of "12345", and the default "00000-0000" gives
    // "00000".
    if (std::strlen(low) >= 5 && std::strcmp(low + 5, "-0000") == 0) low[5] = 0;

    copy_field_text(high, ZIP_BOUND_SIZE, to, std::strlen(to));
    // Only a code of exactly 5 characters is extended: "12345" becomes "12345-9999".
    if (std::strlen(high) == 5) std::strcat(high, "-9999");
}

void trim_field(char *text, int width) {
    // Works back from the last byte and stops at the first character that is not a blank, so inner
    // blanks stay.
    for (int i = width - 1; i >= 0 && text[i] == ' '; --i) text[i] = 0;
}
