/*
 * Builds the printed listing of an address file: each record becomes a block of lines (name,
 * non-empty address lines, city line) written with a blank line after it. list_records walks the
 * file in key order, counts every record read and every one the filter takes, and hands each taken
 * record to a callback that can stop the walk. Progress is reported by the count of listed
 * records.
 */
#include "fileutil/listing.h"

#include <cstring>

#include "addrbook/address_file.h"

namespace {

// The texts of a record, each ended inside its field (a damaged record may
// lack a terminator).
struct block_texts {
    char name[AR_NAME_LEN + 1];
    char lines[3][AR_LINE_LEN + 1];
    char city[AR_CITY_LEN + 1];
    char state[AR_STATE_LEN + 1];
    char zip[AR_ZIP_LEN + 1];

    explicit block_texts(const address_rec &rec) {
        copy_field_text(name, sizeof name, rec.name(), AR_NAME_LEN);
        copy_field_text(lines[0], sizeof lines[0], rec.line1(), AR_LINE_LEN);
        copy_field_text(lines[1], sizeof lines[1], rec.line2(), AR_LINE_LEN);
        copy_field_text(lines[2], sizeof lines[2], rec.line3(), AR_LINE_LEN);
        copy_field_text(city, sizeof city, rec.city(), AR_CITY_LEN);
        copy_field_text(state, sizeof state, rec.state(), AR_STATE_LEN);
        copy_field_text(zip, sizeof zip, rec.zip(), AR_ZIP_LEN);
    }
};

}  // namespace

int listing_block(const address_rec &rec, char lines[LISTING_BLOCK_LINES][LISTING_LINE_SIZE]) {
    block_texts t(rec);
    int n = 0;
    std::snprintf(lines[n++], LISTING_LINE_SIZE, "%s", t.name);
    for (const char *line : t.lines)
        if (line[0] != 0) std::snprintf(lines[n++], LISTING_LINE_SIZE, "%s", line);
    std::snprintf(lines[n++], LISTING_LINE_SIZE, "%s, %s %s ", t.city, t.state, t.zip);
    return n;
}

void listing_title(char *out, size_t size, const char *file_name) {
    std::snprintf(out, size, "Listing of Address File %s\n\n", file_name);
}

bool print_listing_block(FILE *out, const address_rec &rec) {
    char lines[LISTING_BLOCK_LINES][LISTING_LINE_SIZE];
    int n = listing_block(rec, lines);
    // Room for every line with its line feed, plus the blank line after the block.
    char text[LISTING_BLOCK_LINES * (LISTING_LINE_SIZE + 1) + 2];
    size_t used = 0;
    for (int i = 0; i < n; ++i) {
        size_t len = std::strlen(lines[i]);
        std::memcpy(text + used, lines[i], len);
        used += len;
        text[used++] = '\n';
    }
    text[used++] = '\n';
    // The whole block goes out in one fwrite, and ferror also catches an error left by earlier
    // writes.
    return std::fwrite(text, 1, used, out) == used && !std::ferror(out);
}

listing_counts list_records(ix_handle &h, address_rec &rec, const record_filter &f,
                            const std::function<bool(const address_rec &)> &each, const progress_fn &progress) {
    listing_counts counts;
    record_cursor cursor(h);
    while (cursor.next(rec.raw)) {
        ++counts.read;
        if (!filter_takes(f, rec)) continue;
        ++counts.listed;
        // A stopped walk reports no progress for its last record, and the status still comes from
        // the cursor.
        if (!each(rec)) {
            counts.stopped = true;
            break;
        }
        report_progress(progress, counts.listed);
    }
    counts.status = cursor.status();
    return counts;
}
