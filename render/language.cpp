/*
 * Scans bytes for the first command that only one printer language uses and tests fixed byte
 * prefixes that open a job, each test built on a bounds-checked match. note_skipped gathers what
 * the interpreters pass over into the shared report.
 */
#include "render/language.h"

#include <cstring>

namespace render {

namespace {

bool at(const std::string &bytes, size_t pos, const char *text) {
    size_t n = std::strlen(text);
    // The length check comes first, so compare never reads past the end, and a prefix cut off by
    // the end of the bytes does not match.
    return pos + n <= bytes.size() && bytes.compare(pos, n, text) == 0;
}

}  // namespace

bool pcl_job_starts(const std::string &bytes, size_t pos) {
    return at(bytes, pos, "\x1b" "E\x1b&") || at(bytes, pos, "\x1b" "E\x1b*p") || at(bytes, pos, "\x1b[K") ||
           at(bytes, pos, "\x1b%-12345X");
}

bool escp_job_starts(const std::string &bytes, size_t pos) {
    return at(bytes, pos, "\x1b@") || at(bytes, pos, "\x1b" "2\x1b" "A");
}

language detect_language(const std::string &bytes, size_t from) {
    for (size_t i = from; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Condensed on and off exist only in ESC/P.
        if (b == 0x12) return language::escp;
        if (b != ESC || i + 1 >= bytes.size()) continue;
        // Job starts are tested before the switch because their second bytes, E, [ and @, appear
        // in neither list below.
        if (pcl_job_starts(bytes, i)) return language::pcl;
        if (escp_job_starts(bytes, i)) return language::escp;
        switch (bytes[i + 1]) {
        case '&':
        case '*':
        case '(':
        case ')':
        case '%':
        case '9':
        case '=':
            return language::pcl;
        case '2':
        case '0':
        case '1':
        case '3':
        case 'A':
        case 'G':
        case 'H':
        case 'J':
        case 'K':
        case 'L':
        case 'Y':
        case 'Z':
        case 'P':
        case 'M':
        case 'g':
        case '!':
        case 'x':
        case 'W':
        case 'C':
        case 'l':
        case 'Q':
        case '$':
        case '\\':
            return language::escp;
        default:
            break;
        }
    }
    // Also reached for empty input or a start at or past the end.
    return language::pcl;
}

void note_skipped(input_report &report, size_t offset, size_t count) {
    if (count == 0) return;
    // The offset stays negative until the first skip, so only the earliest offset is kept.
    if (report.first_skipped_offset < 0) report.first_skipped_offset = static_cast<long>(offset);
    report.skipped_bytes += static_cast<long>(count);
    // Each call counts as one command whatever its length; a zero count records nothing.
    ++report.skipped_commands;
}

}  // namespace render
