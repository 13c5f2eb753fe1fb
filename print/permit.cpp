// The permit imprint box of a bulk mailing on laser envelopes.
#include "print/permit.h"

#include <cstdio>
#include <cstring>

#include "print/layout.h"
#include "shell/settings.h"
#include "shell/state.h"

int32_t permit_number = 0;
char permit_city[PERMIT_CITY_SIZE];
char permit_state[PERMIT_STATE_SIZE];
char mail_class = ' ';
char zip4_discount = 'N';
int32_t pieces_sent = 0;

char permit_text_column[PERMIT_TEXT_COLUMN_SIZE];

namespace {

void text_line(const char *text) {
    std::fputs(permit_text_column, printer_stream);
    std::fputs(text, printer_stream);
}

// Blanks that centre a text of length len in a field of width.
int centring_blanks(size_t len, int width) {
    int blanks = (width - static_cast<int>(len)) / 2;
    return blanks > 0 ? blanks : 0;
}

}  // namespace

void choose_permit_text_column() {
    const char *column = "\x1b&a131C";
    if (settings.paper_number() == PAPER_MONARCH) column = "\x1b&a098C";
    if (settings.paper_number() == PAPER_NO9) column = "\x1b&a121C";
    std::snprintf(permit_text_column, sizeof permit_text_column, "%s", column);
}

void print_permit_imprint() {
    const char *box_column;
    switch (settings.paper_number()) {
    case PAPER_MONARCH: box_column = "\x1b&a58C"; break;
    case PAPER_NO9: box_column = "\x1b&a72C"; break;
    case PAPER_NO10: box_column = "\x1b&a78C"; break;
    default: return;
    }

    // The box: four rules 10 decipoints thick, 920 wide and 745 high. A
    // fill does not move the cursor, so the bottom and right rules are
    // reached by relative moves.
    std::fputs(box_column, printer_stream);
    std::fputs("\x1b&a0R", printer_stream);
    std::fputs("\x1b*c920H\x1b*c10V\x1b*c0P", printer_stream);
    std::fputs("\x1b*c10H\x1b*c745V\x1b*c0P", printer_stream);
    std::fputs("\x1b&a+735V", printer_stream);
    std::fputs("\x1b*c920H\x1b*c10V\x1b*c0P", printer_stream);
    std::fputs("\x1b&a+910H\x1b&a0R", printer_stream);
    std::fputs("\x1b*c10H\x1b*c745V\x1b*c0P", printer_stream);

    std::fputs("\n\x1b&k2S", printer_stream);
    if (mail_class != 'F' && zip4_discount != 'Y') std::fputs("\n", printer_stream);
    switch (mail_class) {
    case 'B': text_line("     BULK RATE\n"); break;
    case 'N': text_line("   NONPROFIT ORG\n"); break;
    case 'F':
        text_line("     PRESORTED\n");
        text_line("    FIRST CLASS\n");
        break;
    default: break;
    }
    if (zip4_discount == 'Y') text_line("   ZIP+4 BARCODED\n");
    text_line(" U.S. POSTAGE PAID\n");

    char city[PERMIT_CITY_SIZE];
    char state[PERMIT_STATE_SIZE];
    std::snprintf(city, sizeof city, "%.*s", PERMIT_CITY_SIZE - 1, permit_city);
    std::snprintf(state, sizeof state, "%.*s", PERMIT_STATE_SIZE - 1, permit_state);
    std::fputs(permit_text_column, printer_stream);
    std::fprintf(printer_stream, "%*s%s, %s\n", centring_blanks(std::strlen(city), 16), "", city, state);

    char permit[32];
    std::snprintf(permit, sizeof permit, "PERMIT NO. #%ld", static_cast<long>(permit_number));
    std::fputs(permit_text_column, printer_stream);
    std::fprintf(printer_stream, "%*s%s\n", centring_blanks(std::strlen(permit), 20), "", permit);

    std::fputs("\x1b&k0S", printer_stream);
}
