// The values of a bulk mailing run that the printing reads: the postage
// permit and the piece count. The bulk mailing screen sets them.
#pragma once

#include <cstdint>

constexpr int PERMIT_CITY_SIZE = 17;   // at most 16 characters
constexpr int PERMIT_STATE_SIZE = 3;   // 2 characters
constexpr int PERMIT_TEXT_COLUMN_SIZE = 8;  // a 7-byte column command

struct run_values {
    // Postage permit number; 0 means no permit imprint.
    int32_t permit_number = 0;
    char permit_city[PERMIT_CITY_SIZE] = {};
    char permit_state[PERMIT_STATE_SIZE] = {};
    // 'B' bulk rate, 'N' non-profit organisation, 'F' presorted first class.
    char mail_class = ' ';
    // 'Y' or 'N': whether the ZIP+4 discount is claimed.
    char zip4_discount = 'N';
    // Pieces printed in the current run.
    int32_t pieces_sent = 0;
    // Column command that starts every text line of the permit imprint;
    // chosen at piece 1 of a run (choose_permit_text_column).
    char permit_text_column[PERMIT_TEXT_COLUMN_SIZE] = {};
};
