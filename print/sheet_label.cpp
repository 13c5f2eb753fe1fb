// Single labels on laser label sheets, and the dot-matrix label.
#include <cstdio>
#include <cstring>

#include "print/address_block.h"
#include "print/address_texts.h"
#include "print/barcode.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/postnet.h"

namespace {

const char RULE[] = "======================================";

void city_line_at(FILE *out, int row, int column, const address_texts &t) {
    position_cursor(out, row, column);
    std::fprintf(out, "%s, %s %s", t.city, t.state, t.zip);
}

// Prints name, the non-empty lines and the city line from (row, column)
// downwards; returns the row below the block.
int block_at(FILE *out, int row, int column, address_texts &t) {
    print_at(out, row++, column, t.name);
    for (int i = 1; i <= 3; ++i) {
        if (t.line(i)[0] != '\0') print_at(out, row++, column, t.line(i));
    }
    city_line_at(out, row++, column, t);
    return row;
}

}  // namespace

void cut_to_label(address_texts *t, int label_width) {
    cut_text(t->name, label_width);
    for (int i = 1; i <= 3; ++i) cut_text(t->line(i), label_width);
    int city = label_width - static_cast<int>(std::strlen(t->zip)) - 5;
    cut_text(t->city, city < 25 ? city : 25);
}

void print_separator(FILE *out, int count) {
    std::fputs(RULE, out);
    if (count == 2) std::fprintf(out, "  %s", RULE);
    std::fputs("\n", out);
}

void print_sheet_label(print_job &job, const piece_addresses &a, int *row_out, int *column_out, int n) {
    FILE *out = job.out;
    const layout_values &layout = *job.layout;
    address_texts to, from;
    copy_address_texts(a.to, &to);
    copy_address_texts(a.from, &from);
    std::fputs("\x1b&k0S", out);

    int paper = job.paper();
    int r = n;
    int column = 1;
    // Without sheet geometry (not a label sheet) the label goes to the top
    // left place instead of looping for ever.
    if (layout.label_rows > 0) {
        while (r > layout.label_rows) r -= layout.label_rows;
        if (n > layout.label_rows) column = paper == 60 ? (n < 21 ? 28 : 56) : 43;
    } else {
        r = 1;
    }
    int row = (r - 1) * layout.label_height + 1;

    cut_to_label(&to, layout.label_width);

    if (paper == 64) {
        int rc = column;
        if (job.setup.return_size == 'C') {
            std::fputs("\x1b&k2S", out);
            // The same place counted in compressed pitch.
            if (column > 1) rc = column * 17 / 10 - 1;
        }
        print_at(out, row++, rc, "FROM:");
        row = block_at(out, row, rc, from);
        position_cursor(out, row, rc);
        std::fputs("\x1b&k0S", out);
        if (job.setup.printer_type == 'D') {
            print_separator(out, 1);
        } else {
            std::fputs("\x1b*c2800H\x1b*c90V", out);
            std::fputs("\x1b*c0P", out);
        }
        row += 4;
        print_at(out, row++, column, "TO:");
    } else if (paper >= 60 && paper <= 63) {
        row += label_centring_offset(job, a.to);
    }

    row = block_at(out, row, column, to);
    *row_out = row;
    *column_out = column;
}

void print_dot_matrix_label(print_job &job, const address_rec &to) {
    int16_t &address_lines = job.work.address_lines;
    address_lines = static_cast<int16_t>(print_address_block(job, to, 0));
    if (address_lines < 5) {
        char barcode_text[BARCODE_TEXT_SIZE];
        form_barcode_text(to, barcode_text);
        // An address that gets no barcode (no ZIP code, or one that gives
        // no IMb) gets no barcode line; counting one anyway would make the
        // label a line short and shift every label after it.
        if (print_piece_barcode(job, barcode_text, nullptr, 1)) ++address_lines;
    }
    for (; address_lines < 5; ++address_lines) std::fputs("\n", job.out);
    std::fputs("\n", job.out);
}
