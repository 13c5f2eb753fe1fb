// The texts of an address record copied out of their fixed-width fields.
// Each copy stops at the field's terminator or, for a field that lacks one,
// at its last byte, so a damaged record never makes a text run into the
// next field. Printing works on these copies; cutting a text to fit a label
// changes only the copy.
#pragma once

#include "addrbook/address_record.h"

struct address_texts {
    char zip[AR_ZIP_LEN];
    char name[AR_NAME_LEN];
    char line1[AR_LINE_LEN];
    char line2[AR_LINE_LEN];
    char line3[AR_LINE_LEN];
    char city[AR_CITY_LEN];
    char state[AR_STATE_LEN];

    // line i (1 to 3).
    char *line(int i) { return i == 1 ? line1 : i == 2 ? line2 : line3; }
};

void copy_address_texts(const address_rec &record, address_texts *out);

// Cuts text to at most n characters.
void cut_text(char *text, int n);

// Cuts the texts of a delivery address to a laser or Deskjet sheet label:
// name and lines to label_width characters, the city so that the city line
// fits (label_width - length of zip - 5 characters, at most 25).
void cut_to_label(address_texts *t, int label_width);
