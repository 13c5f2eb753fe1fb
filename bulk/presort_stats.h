// Presort statistics: how the pieces of a mailing fall into presort groups
// at five levels, from the finest to the coarsest: 9-digit ZIP+4 codes,
// 5-digit ZIP codes, 3-digit ZIP prefixes, states and one multi-state group
// for the rest. A group counts only with at least MIN_GROUP_PIECES pieces;
// the pieces of a smaller group stay in the next coarser level, so each
// piece is reported in exactly one group. The mailing file is read once, in
// presort order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "addrbook/address_file.h"
#include "addrbook/address_record.h"
#include "print/print_job.h"

constexpr int MIN_GROUP_PIECES = 10;
constexpr int ZIP_GROUP_KEY_SIZE = 12;

// One presort group.
struct zip_group {
    int32_t count = 0;     // pieces in the group
    int32_t barcoded = 0;  // pieces whose ZIP code has exactly 10 characters
    char key[ZIP_GROUP_KEY_SIZE] = {};  // zero-padded
};

// The four levels kept as lists, finest first.
enum presort_level { LEVEL_ZIP9, LEVEL_ZIP5, LEVEL_ZIP3, LEVEL_STATE, LEVEL_COUNT };

// The groups of one run. Each list holds its groups in the order they were
// opened; its last group is the level's open group. A group that does not
// qualify when it closes is reused in place, so a list grows only by its
// qualifying groups.
struct presort_groups {
    std::vector<zip_group> lists[LEVEL_COUNT];
    zip_group multi_state;  // key "Multi-St", one for the whole run
};

// The report's grand totals, summed from the printed sections.
struct presort_totals {
    int32_t pieces_sent = 0;
    int32_t barcoded_pieces = 0;
};

// Closes the open group of a level, after closing the next finer one. The
// group stays when it qualifies (at least MIN_GROUP_PIECES pieces; on the
// 9-digit level only for a ZIP+4 key; on the state level at the end of the
// run also when it holds all the pieces left in the multi-state group), and
// its pieces leave the open groups of the coarser levels; otherwise it is
// reused. The open group then starts empty with its key from rec.
void close_group(presort_groups &groups, presort_level level, const address_rec &rec, bool end_of_run);

// Counts the mailing file into groups, from the record the cursor delivered
// last into rec on (none when the cursor found nothing), reading the rest
// with the cursor into rec.
void count_presort_groups(presort_groups &groups, record_cursor &cursor, address_rec &rec);

// Writes one level's section of the report: level 9, 5 or 3 (ZIP digits),
// 1 (states) or 0 (the multi-state group, groups then holding that one
// group). Printing stops at the first group with a count of 0. Adds the
// section's sums to totals.
void print_group_section(FILE *out, const std::vector<zip_group> &groups, int level, presort_totals &totals);

// The whole "Zip Code Breakdown" report of counted groups for the address
// file named, with the grand totals; the printed groups are released.
// Returns the totals.
presort_totals write_statistics_report(FILE *out, const char *address_file, presort_groups &groups);

enum class stats_outcome {
    printed,         // the report went to the printer; totals are set
    cancelled,       // the user gave up at the printer prompt; nothing printed
    read_failed,     // reading the mailing file failed; nothing printed
    no_memory,       // the groups did not fit in memory; nothing printed
    printer_failed,  // the printer stream reported a write failure
};

// The statistics of a mailing: counts it, asks whether the printer is ready
// (Esc there prints nothing), writes the report to the job's printer stream
// and flushes it.
stats_outcome statistics_run(print_job &job, const char *address_file, record_cursor &cursor, address_rec &rec,
                             presort_totals &totals);
