// The values of a bulk mailing run that the printing reads: the postage
// permit and the piece count. The bulk mailing screen sets them.
#pragma once

#include <cstdint>

constexpr int PERMIT_CITY_SIZE = 17;   // at most 16 characters
constexpr int PERMIT_STATE_SIZE = 3;   // 2 characters

// Postage permit number; 0 means no permit imprint.
extern int32_t permit_number;
extern char permit_city[PERMIT_CITY_SIZE];
extern char permit_state[PERMIT_STATE_SIZE];
// 'B' bulk rate, 'N' non-profit organisation, 'F' presorted first class.
extern char mail_class;
// 'Y' or 'N': whether the ZIP+4 discount is claimed.
extern char zip4_discount;
// Pieces printed in the current run.
extern int32_t pieces_sent;
