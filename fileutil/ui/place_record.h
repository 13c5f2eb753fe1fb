// Placing a record into the output file of a merge or a text import
// (work_handle), with the add / replace / ignore question when its key is
// taken, and the count of records placed in the current run.
#pragma once

#include <cstdint>

#include "addrbook/address_record.h"

// Records written to the output file in the current run; set to 0 when the
// merge or the text import screen is drawn.
extern int64_t records_placed;

// Writes rec into work_handle. A taken key shows both addresses and asks
// "(A)dd, (R)eplace, (I)gnore"; a failed add or replace is reported and not
// counted. Returns false when the insert failed for another reason than a
// taken key (reported): the run cannot go on.
bool place_record(const address_rec &rec);
