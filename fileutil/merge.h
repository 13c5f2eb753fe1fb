// The reading side of a merge: every record of the from file that the
// filter takes, in key order, handed to the caller's placement (which puts
// it into the into file and may end the run).
#pragma once

#include <cstdint>
#include <functional>

#include "addrbook/address_record.h"
#include "fileutil/progress.h"
#include "fileutil/record_filter.h"
#include "ixfile/ix.h"

struct merge_counts {
    int64_t read = 0;      // records read from the from file
    int64_t taken = 0;     // records the filter took and handed on
    int16_t status = 0;    // IX_END at the end, else the status of a failed read
    bool stopped = false;  // place() asked to stop
};

// Reads from in key order into rec and calls place(rec) for each record the
// filter takes; place returns false to end the run. rec must not be changed
// by place (the next read finds its place by the record's key). progress
// gets the count of records taken.
merge_counts merge_records(ix_handle &from, address_rec &rec, const record_filter &f,
                           const std::function<bool(const address_rec &)> &place, const progress_fn &progress);
