// The address listing: the lines of one address block, the printed form of
// a block, and the reading of an address file in key order through a filter.
//
// A block is, one line each: the name; line 1, 2 and 3, each only when not
// empty; "%s, %s %s " with city, state and ZIP (always). Printed, each line
// is followed by "\n" and the block by an empty line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "addrbook/address_record.h"
#include "fileutil/progress.h"
#include "fileutil/record_filter.h"
#include "ixfile/ix.h"

constexpr int LISTING_LINE_SIZE = 64;
constexpr int LISTING_BLOCK_LINES = 5;

// Fills lines with the block of rec; returns the number of lines (3 to 5).
int listing_block(const address_rec &rec, char lines[LISTING_BLOCK_LINES][LISTING_LINE_SIZE]);

// The first line of a listing: "Listing of Address File %s\n\n".
void listing_title(char *out, size_t size, const char *file_name);

// Prints the block of rec and an empty line to out. False when the stream
// has failed.
bool print_listing_block(FILE *out, const address_rec &rec);

struct listing_counts {
    int64_t read = 0;      // records read from the file
    int64_t listed = 0;    // records the filter took and that were listed
    int16_t status = 0;    // IX_END at the end, else the status of a failed read
    bool stopped = false;  // each() asked to stop
};

// Reads h in key order into rec; for every record the filter takes, calls
// each(rec), which returns false to stop the listing at once. progress gets
// the count of records listed.
listing_counts list_records(ix_handle &h, address_rec &rec, const record_filter &f,
                            const std::function<bool(const address_rec &)> &each, const progress_fn &progress);
