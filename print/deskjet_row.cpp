// One row of a Deskjet label-sheet run: the labels of the row side by side
// and their barcodes in one raster band.
#include <cstdio>
#include <cstring>

#include "print/address_texts.h"
#include "print/barcode.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/postnet.h"

namespace {

// The FROM block of paper 64 once per label of the row, and the "TO:" lines.
int print_return_blocks(const print_job &job, const address_rec &sender, int row, bool single) {
    // Returns the first address row below "TO:". When the row is single, each line is printed once
    // in column 1; otherwise a second copy goes at rc.
    FILE *out = job.out;
    int pitch = job.layout->label_column_pitch;
    address_texts from;
    copy_address_texts(sender, &from);
    int rc = pitch;
    // ESC &k2S switches PCL to compressed pitch, so more characters fit in a column width. The
    // second block's column scales by 17/10, minus one: pitch 42 gives 70.
    if (job.setup.return_size == 'C') {
        std::fputs("\x1b&k2S", out);
        rc = pitch * 17 / 10 - 1;
    }
    char city_line[AR_CITY_LEN + AR_STATE_LEN + AR_ZIP_LEN + 4];
    std::snprintf(city_line, sizeof city_line, "%s, %s %s", from.city, from.state, from.zip);
    const char *lines[] = {"FROM:", from.name, from.line1, from.line2, from.line3, city_line};
    for (int i = 0; i < 6; ++i) {
        if (i >= 2 && i <= 4 && lines[i][0] == '\0') continue;
        print_at(out, row, 1, lines[i]);
        if (!single) print_at(out, row, rc, lines[i]);
        ++row;
    }
    position_cursor(out, row, 1);
    // The pitch goes back to normal before the rules, whatever the return size.
    std::fputs("\x1b&k0S", out);
    print_separator(out, single ? 1 : 2);
    // "TO:" lands four rows below the city line, past the rules.
    row += 4;
    print_at(out, row, 1, "TO:");
    if (!single) print_at(out, row, pitch, "TO:");
    return row + 1;
}

}  // namespace

int label_row_slots(const layout_values &layout) {
    // Zero or negative columns count as one, and more than LABEL_ROW_SLOTS are capped.
    if (layout.label_columns < 1) return 1;
    return layout.label_columns > LABEL_ROW_SLOTS ? LABEL_ROW_SLOTS : layout.label_columns;
}

int print_row_text(print_job &job, const address_rec &from, const address_rec *slots, int position) {
    FILE *out = job.out;
    const layout_values &layout = *job.layout;
    int label_columns = layout.label_columns;
    std::fputs("\x1b&k0S", out);
    int columns = label_row_slots(layout);
    // position is the 1-based label on the sheet. With 3 columns and height 6, position 1 gives
    // row 1 and position 4 gives row 7. The guard avoids division by zero.
    int row = ((position + label_columns) / (label_columns > 0 ? label_columns : 1) - 1) * layout.label_height + 1;

    address_texts t[LABEL_ROW_SLOTS];
    int next[LABEL_ROW_SLOTS];
    for (int s = 0; s < columns; ++s) {
        copy_address_texts(slots[s], &t[s]);
        cut_to_label(&t[s], layout.label_width);
        // Lines 0 name, 1-3 address lines, 4 city line; 5 when done.
        next[s] = t[s].name[0] == '\0' ? 5 : 0;
    }

    if (job.paper() == 64) {
        bool single = columns < 2 || t[1].name[0] == '\0';
        row = print_return_blocks(job, from, row, single);
    }

    // The caller places the barcode band from this row, so it is kept before the return blocks'
    // rows are left behind.
    int first = row;
    // Each pass prints every slot's next non-empty line at the same row. A label whose address
    // lines are empty ends early, with its city line moved up.
    for (int line = 0; line < 5; ++line) {
        int column = 1;
        for (int s = 0; s < columns; ++s) {
            position_cursor(out, row, column);
            while (next[s] >= 1 && next[s] <= 3 && t[s].line(next[s])[0] == '\0') ++next[s];
            if (next[s] < 4) {
                std::fputs(next[s] == 0 ? t[s].name : t[s].line(next[s]), out);
                ++next[s];
            } else if (next[s] == 4) {
                std::fprintf(out, "%s, %s %s", t[s].city, t[s].state, t[s].zip);
                ++next[s];
            }
            column += layout.label_column_pitch;
        }
        ++row;
    }
    return first;
}

void print_deskjet_label_row(print_job &job, const address_rec &from, const address_rec *slots,
                             int32_t pieces_before, int position) {
    FILE *out = job.out;
    // This happens only before a run's first label: ESC E resets the printer, then the margins are
    // set.
    if (pieces_before == 0) {
        std::fputs("\x1b" "E", out);
        std::fputs("\x1b&l2E\x1b&a1L", out);
    }
    int first = print_row_text(job, from, slots, position);
    int paper = job.paper();
    if (paper >= 61 && paper <= 64) {
        char left[BARCODE_TEXT_SIZE];
        // right stays empty when the row has one slot.
        char right[BARCODE_TEXT_SIZE] = "";
        form_barcode_text(slots[0], left);
        if (label_row_slots(*job.layout) >= 2) form_barcode_text(slots[1], right);
        // The cursor moves to the fifth text row, where a label with all its lines has its city
        // line.
        position_cursor(out, first + 4, 1);
        // Column 1 hands over both texts, so one band carries the left and the right barcode.
        print_piece_barcode(job, left, right, 1);
    }
    std::fflush(out);
}

