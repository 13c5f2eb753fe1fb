/*
 * Turns a '|'-separated text source into an address file. Each line loses its line end and is
 * skipped when empty or a comment; otherwise it is parsed and validated into a record and stored
 * with insert_next_seq. The first bad line or failed insert stops the build, and the pair is
 * closed either way.
 */
#include "addrbook/address_source.h"

#include <cstdio>
#include <cstring>

#include "addrbook/address_file.h"
#include "addrbook/validate.h"
#include "ixfile/ix.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace {

bool skipped(const char *line) { return line[0] == 0 || line[0] == '#'; }

void strip_line_end(char *line) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
}

}  // namespace

int parse_address_line(const char *line, address_rec &rec) {
    rec.clear();
    const char *p = line;
    for (int i = 0; i < 7; ++i) {
        const char *end = std::strchr(p, '|');
        // Fields 0 to 5 must end at a '|' and the seventh must not, so lines with six or eight
        // fields both fail.
        if (i < 6 && end == nullptr) return 1;
        if (i == 6) {
            if (end != nullptr) return 1;
            end = p + std::strlen(p);
        }
        size_t n = static_cast<size_t>(end - p);
        // A text must leave room for its zero byte: the 40-byte name takes at most 39 characters.
        if (n >= static_cast<size_t>(AR_TEXTS[i].width)) return 1;
        std::memcpy(rec.text(AR_TEXTS[i].offset), p, n);
        p = end + 1;
    }
    int moved = 0;
    if (rec.name()[0] == 0) return 1;
    return validate_address(rec, &moved) != ADDRESS_OK;
}

int build_address_file(const char *source, const char *data_name, int *line_number) {
    *line_number = 0;
    FILE *in = plat::open_file(source, "r");
    if (!in) return SOURCE_UNREADABLE;

    ix_handle h;
    if (create_pair(h, data_name, ADDRESS_FILE_SHAPE) != IX_OK) {
        std::fclose(in);
        return SOURCE_CREATE_FAILED;
    }

    int result = SOURCE_OK;
    char line[512];
    address_rec rec;
    for (int number = 1; plat::text_gets(line, sizeof line, in); ++number) {
        strip_line_end(line);
        if (skipped(line)) continue;
        if (parse_address_line(line, rec) != 0) {
            *line_number = number;
            result = SOURCE_BAD_LINE;
            break;
        }
        if (insert_next_seq(h, rec) != IX_OK) {
            result = SOURCE_INSERT_FAILED;
            break;
        }
    }
    ix_close(&h);
    std::fclose(in);
    return result;
}
