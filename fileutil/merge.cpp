/*
 * Runs the reading side of a merge. A cursor walks the from file in key order, and each record the
 * filter takes goes to the caller's placement.
 */
#include "fileutil/merge.h"

#include "addrbook/address_file.h"

merge_counts merge_records(ix_handle &from, address_rec &rec, const record_filter &f,
                           const std::function<bool(const address_rec &)> &place, const progress_fn &progress) {
    merge_counts counts;
    record_cursor cursor(from);
    while (cursor.next(rec.raw)) {
        ++counts.read;
        if (!filter_takes(f, rec)) continue;
        ++counts.taken;
        if (!place(rec)) {
            counts.stopped = true;
            break;
        }
        // Progress is reported only after place succeeds, so the record that stopped the run is
        // not counted as shown.
        report_progress(progress, counts.taken);
    }
    counts.status = cursor.status();
    return counts;
}
