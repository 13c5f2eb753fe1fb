// The two exports of an address file, every record in key order:
//   CASS    one 189-byte record per address (cass_record.h), nothing between
//           records;
//   text    one line per address: the seven fields name, line 1, line 2,
//           line 3, city, state, ZIP, each in double quotes, separated by
//           commas, the line ended by CR LF. Quotes inside a field are
//           written unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "addrbook/address_record.h"
#include "fileutil/progress.h"
#include "ixfile/ix.h"

enum class export_format { cass, text };

// The text line of rec with its CR LF; returns its length (at most
// TEXT_EXPORT_LINE_SIZE - 1).
constexpr size_t TEXT_EXPORT_LINE_SIZE = 7 * 44 + 4;
size_t text_export_line(const address_rec &rec, char out[TEXT_EXPORT_LINE_SIZE]);

struct export_counts {
    int64_t exported = 0;
    int16_t status = IX_END;    // IX_END at the end, else the status of a failed read
    bool write_failed = false;  // a write to out failed: the run stopped there
};

// Writes every record of h, read into rec, to out in the format.
export_counts export_records(ix_handle &h, address_rec &rec, FILE *out, export_format format,
                             const progress_fn &progress);
