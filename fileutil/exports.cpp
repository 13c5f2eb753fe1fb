/*
 * Writes the records of an address file to out as CASS records or quoted text lines, read in key
 * order through a record_cursor, and stops at the first failed write.
 */
#include "fileutil/exports.h"

#include <cstring>

#include "addrbook/address_file.h"
#include "fileutil/cass_record.h"

size_t text_export_line(const address_rec &rec, char out[TEXT_EXPORT_LINE_SIZE]) {
    size_t used = 0;
    for (int i = 0; i < AR_TEXT_COUNT; ++i) {
        out[used++] = i == 0 ? '"' : ',';
        if (i > 0) out[used++] = '"';
        // Each field is copied only up to its zero byte or its width, so a full-width field
        // without a terminator still ends inside the line.
        size_t n = strnlen(rec.text(AR_TEXTS[i].offset), static_cast<size_t>(AR_TEXTS[i].width));
        std::memcpy(out + used, rec.text(AR_TEXTS[i].offset), n);
        used += n;
        out[used++] = '"';
    }
    out[used++] = '\r';
    out[used++] = '\n';
    out[used] = 0;
    return used;
}

export_counts export_records(ix_handle &h, address_rec &rec, FILE *out, export_format format,
                             const progress_fn &progress) {
    export_counts counts;
    record_cursor cursor(h);
    while (cursor.next(rec.raw)) {
        bool written;
        if (format == export_format::cass) {
            unsigned char record[CASS_RECORD_SIZE];
            encode_cass_record(rec, record);
            written = std::fwrite(record, 1, sizeof record, out) == sizeof record;
        } else {
            char line[TEXT_EXPORT_LINE_SIZE];
            size_t n = text_export_line(rec, line);
            written = std::fwrite(line, 1, n, out) == n;
        }
        // ferror also catches an error left on out by an earlier write.
        if (!written || std::ferror(out)) {
            counts.write_failed = true;
            // The cursor's status is kept with the write failure, so a read error is still
            // reported.
            counts.status = cursor.status();
            return counts;
        }
        ++counts.exported;
        report_progress(progress, counts.exported);
    }
    counts.status = cursor.status();
    return counts;
}
