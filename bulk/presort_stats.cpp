/*
 * Counts the pieces of a mailing, read in presort order, into groups at four levels plus one
 * multi-state group, then prints the breakdown report with its totals. count_presort_groups makes
 * a single pass: when a record's key changes at some level, close_group closes that level and,
 * finer ones first, every level below it. Each closing group either stays as a reported group or
 * is reused, and a reused group's pieces stay counted in the coarser open groups. statistics_run
 * ties counting, the printer prompt and the stream's error checks together.
 */
#include "bulk/presort_stats.h"

#include <cstring>
#include <new>

#include "print/piece.h"

namespace {

// Characters of the ZIP code that key each ZIP level's groups (the 9-digit
// level takes the whole text).
constexpr size_t ZIP_KEY_CHARS[] = {AR_ZIP_LEN, 5, 3};
constexpr size_t STATE_KEY_CHARS = 2;

// The key is zeroed first so a short state or ZIP code leaves zero bytes after it; strnlen stops
// at the first zero byte, so at most the level's characters are copied.
void set_key(zip_group &g, presort_level level, const address_rec &rec) {
    std::memset(g.key, 0, sizeof g.key);
    if (level == LEVEL_STATE)
        std::memcpy(g.key, rec.state(), strnlen(rec.state(), STATE_KEY_CHARS));
    else
        std::memcpy(g.key, rec.zip(), strnlen(rec.zip(), ZIP_KEY_CHARS[level]));
}

// True when rec belongs to another group than the level's open group.
bool key_differs(const zip_group &open, presort_level level, const address_rec &rec) {
    // Only the level's leading characters compare: on the 3-digit level 12345 and 12399 both
    // belong to the open group 123.
    if (level == LEVEL_STATE) return std::strncmp(rec.state(), open.key, STATE_KEY_CHARS) != 0;
    return std::strncmp(rec.zip(), open.key, ZIP_KEY_CHARS[level]) != 0;
}

// The size test comes first, the ZIP+4 rule can then take it back, and the end-of-run state rule
// overrides both.
bool qualifies(const presort_groups &groups, presort_level level, const zip_group &g, bool end_of_run) {
    bool big = g.count >= MIN_GROUP_PIECES;
    // A 5-digit ZIP code is no ZIP+4 group, however many share it.
    if (level == LEVEL_ZIP9 && strnlen(g.key, sizeof g.key) <= 6) big = false;
    // At the end, a state holding all the pieces still left over takes them.
    if (level == LEVEL_STATE && end_of_run && g.count == groups.multi_state.count) return true;
    return big;
}

void subtract(zip_group &from, const zip_group &g) {
    from.count -= g.count;
    from.barcoded -= g.barcoded;
}

}  // namespace

void close_group(presort_groups &groups, presort_level level, const address_rec &rec, bool end_of_run) {
    // Finer levels close first, so this level's open group is tested only after it has lost the
    // pieces of every finer group that qualified; finer levels never get end_of_run. Example:
    // twelve pieces at 12345 close the 5-digit group, which qualifies and takes 12 off the open
    // 3-digit group, the state group and the multi-state group.
    if (level != LEVEL_ZIP9) close_group(groups, static_cast<presort_level>(level - 1), rec, false);

    std::vector<zip_group> &list = groups.lists[level];
    // An empty list has no open group yet, as on the first call of a run, so one is appended.
    bool needed = list.empty();
    if (!needed) {
        const zip_group &open = list.back();
        if (qualifies(groups, level, open, end_of_run)) {
            // The qualifying group's pieces leave every coarser open group and the multi-state
            // group, so they are reported only here.
            for (int coarser = level + 1; coarser < LEVEL_COUNT; ++coarser)
                subtract(groups.lists[coarser].back(), open);
            subtract(groups.multi_state, open);
            needed = true;
        }
    }
    if (needed) list.emplace_back();
    zip_group &open = list.back();
    // A group that did not qualify is zeroed and reused in place; its pieces stay counted in the
    // coarser open groups.
    open.count = open.barcoded = 0;
    set_key(open, level, rec);
}

void count_presort_groups(presort_groups &groups, record_cursor &cursor, address_rec &rec) {
    for (std::vector<zip_group> &list : groups.lists) list.clear();
    groups.multi_state = zip_group();
    std::strcpy(groups.multi_state.key, "Multi-St");
    // Opens one group on every level, keyed from the first record; with no record delivered they
    // stay empty.
    close_group(groups, LEVEL_STATE, rec, false);

    while (cursor.status() == IX_OK) {
        // The coarsest level whose key changed closes, and with it all the
        // finer ones.
        for (int level = LEVEL_STATE; level >= LEVEL_ZIP9; --level) {
            auto l = static_cast<presort_level>(level);
            if (key_differs(groups.lists[l].back(), l, rec)) {
                close_group(groups, l, rec, false);
                break;
            }
        }
        // A piece counts as barcoded when its ZIP code has 10 characters, the ZIP+4 form.
        bool barcoded = strnlen(rec.zip(), AR_ZIP_LEN) == 10;
        // Each record is counted in the open group of every level and in the multi-state group;
        // closing groups later takes it out of the coarser ones.
        for (std::vector<zip_group> &list : groups.lists) {
            ++list.back().count;
            if (barcoded) ++list.back().barcoded;
        }
        ++groups.multi_state.count;
        if (barcoded) ++groups.multi_state.barcoded;
        cursor.next(rec.raw);
    }
    // The final close passes end_of_run, so the last state group may take the leftover pieces; it
    // leaves an open group with a count of 0 at the end of every list, where printing stops.
    close_group(groups, LEVEL_STATE, rec, true);
}

void print_group_section(FILE *out, const std::vector<zip_group> &groups, int level, presort_totals &totals) {
    if (level >= 3) std::fprintf(out, "%d Digit Zip Codes    ", level);
    else if (level == 1) std::fputs("State Zip Codes      ", out);
    else std::fputs("Multi-State Zip Codes", out);
    std::fputs("  Total    Total With Delivery Points\n", out);

    long count = 0, barcoded = 0;
    for (const zip_group &g : groups) {
        if (g.count == 0) break;
        // A key may fill all 12 bytes with no terminating zero, so it is copied into a buffer one
        // byte longer.
        char key[ZIP_GROUP_KEY_SIZE + 1] = {};
        std::memcpy(key, g.key, sizeof g.key);
        std::fprintf(out, "  %-11s       %8ld %8ld\n", key, static_cast<long>(g.count), static_cast<long>(g.barcoded));
        count += g.count;
        barcoded += g.barcoded;
        // Level 0 prints only the single multi-state group.
        if (level == 0) break;
    }

    // A section with no pieces adds nothing to the totals.
    if (count == 0) {
        std::fputs("There are no zips in this category\n\n", out);
        return;
    }
    totals.pieces_sent += static_cast<int32_t>(count);
    totals.barcoded_pieces += static_cast<int32_t>(barcoded);
    if (level >= 3) std::fprintf(out, "Total %d digit zips  %8ld %8ld\n\n", level, count, barcoded);
    else if (level == 1) std::fprintf(out, "Total state zips    %8ld %8ld\n\n", count, barcoded);
    else std::fprintf(out, "Total multi-st zips %8ld %8ld\n\n", count, barcoded);
}

presort_totals write_statistics_report(FILE *out, const char *address_file, presort_groups &groups) {
    presort_totals totals;
    std::fprintf(out, "Zip Code Breakdown for Address File %s\n\n", address_file);
    // Maps each list index to the number its section prints: 9, 5 and 3 digits, and 1 for states.
    const int report_level[LEVEL_COUNT] = {9, 5, 3, 1};
    for (int level = LEVEL_ZIP9; level < LEVEL_COUNT; ++level) {
        print_group_section(out, groups.lists[level], report_level[level], totals);
        // Swapping with an empty vector releases the list's storage once its section is printed,
        // which clear alone would not do.
        std::vector<zip_group>().swap(groups.lists[level]);
    }
    print_group_section(out, {groups.multi_state}, 0, totals);
    std::fprintf(out, "\nTotal records in mailing is %ld\n", static_cast<long>(totals.pieces_sent));
    std::fprintf(out, "Total records with delivery point bar codes is %ld\n\f", static_cast<long>(totals.barcoded_pieces));
    return totals;
}

stats_outcome statistics_run(print_job &job, const char *address_file, record_cursor &cursor, address_rec &rec,
                             presort_totals &totals) {
    presort_groups groups;
    try {
        count_presort_groups(groups, cursor, rec);
    } catch (const std::bad_alloc &) {
        return stats_outcome::no_memory;
    }
    if (cursor.failed()) return stats_outcome::read_failed;
    if (!printer_ready_prompt(job)) return stats_outcome::cancelled;
    // The error flag is cleared first so the ferror check below sees only this report's writes.
    std::clearerr(job.out);
    totals = write_statistics_report(job.out, address_file, groups);
    if (std::fflush(job.out) != 0 || std::ferror(job.out)) {
        // The flag is cleared again so this failure does not carry over to the next job on the
        // stream.
        std::clearerr(job.out);
        return stats_outcome::printer_failed;
    }
    return stats_outcome::printed;
}
