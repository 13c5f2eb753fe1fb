// The permit imprint box of a bulk mailing on laser envelopes.
#include "print/permit.h"

#include <cstdio>
#include <cstring>

#include "print/layout.h"

namespace {

void text_line(FILE *out, const run_values &run, const char *text) {
    std::fputs(run.permit_text_column, out);
    std::fputs(text, out);
}

// Blanks that centre a text of length len in a field of width.
int centring_blanks(size_t len, int width) {
    int blanks = (width - static_cast<int>(len)) / 2;
    return blanks > 0 ? blanks : 0;
}

}  // namespace

void choose_permit_text_column(print_job &job) {
    const char *column = "\x1b&a131C";
    if (job.paper() == PAPER_MONARCH) column = "\x1b&a098C";
    if (job.paper() == PAPER_NO9) column = "\x1b&a121C";
    std::snprintf(job.run->permit_text_column, sizeof job.run->permit_text_column, "%s", column);
}

void print_permit_imprint(print_job &job) {
    FILE *out = job.out;
    const run_values &run = *job.run;
    const char *box_column;
    switch (job.paper()) {
    case PAPER_MONARCH: box_column = "\x1b&a58C"; break;
    case PAPER_NO9: box_column = "\x1b&a72C"; break;
    case PAPER_NO10: box_column = "\x1b&a78C"; break;
    default: return;
    }

    // The box: four rules 10 decipoints thick, 920 wide and 745 high. A
    // fill does not move the cursor, so the bottom and right rules are
    // reached by relative moves.
    std::fputs(box_column, out);
    std::fputs("\x1b&a0R", out);
    std::fputs("\x1b*c920H\x1b*c10V\x1b*c0P", out);
    std::fputs("\x1b*c10H\x1b*c745V\x1b*c0P", out);
    std::fputs("\x1b&a+735V", out);
    std::fputs("\x1b*c920H\x1b*c10V\x1b*c0P", out);
    std::fputs("\x1b&a+910H\x1b&a0R", out);
    std::fputs("\x1b*c10H\x1b*c745V\x1b*c0P", out);

    std::fputs("\n\x1b&k2S", out);
    if (run.mail_class != 'F' && run.zip4_discount != 'Y') std::fputs("\n", out);
    switch (run.mail_class) {
    case 'B': text_line(out, run, "     BULK RATE\n"); break;
    case 'N': text_line(out, run, "   NONPROFIT ORG\n"); break;
    case 'F':
        text_line(out, run, "     PRESORTED\n");
        text_line(out, run, "    FIRST CLASS\n");
        break;
    default: break;
    }
    if (run.zip4_discount == 'Y') text_line(out, run, "   ZIP+4 BARCODED\n");
    text_line(out, run, " U.S. POSTAGE PAID\n");

    char city[PERMIT_CITY_SIZE];
    char state[PERMIT_STATE_SIZE];
    std::snprintf(city, sizeof city, "%.*s", PERMIT_CITY_SIZE - 1, run.permit_city);
    std::snprintf(state, sizeof state, "%.*s", PERMIT_STATE_SIZE - 1, run.permit_state);
    std::fputs(run.permit_text_column, out);
    std::fprintf(out, "%*s%s, %s\n", centring_blanks(std::strlen(city), 16), "", city, state);

    char permit[32];
    std::snprintf(permit, sizeof permit, "PERMIT NO. #%ld", static_cast<long>(run.permit_number));
    std::fputs(run.permit_text_column, out);
    std::fprintf(out, "%*s%s\n", centring_blanks(std::strlen(permit), 20), "", permit);

    std::fputs("\x1b&k0S", out);
}
