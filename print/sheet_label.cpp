// Single labels on laser label sheets, and the dot-matrix label.
#include <cstdio>
#include <cstring>

#include "print/address_block.h"
#include "print/address_texts.h"
#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "print/postnet.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace {

const char RULE[] = "======================================";

void city_line_at(int row, int column, const address_texts &t) {
    position_cursor(row, column);
    std::fprintf(printer_stream, "%s, %s %s", t.city, t.state, t.zip);
}

// Prints name, the non-empty lines and the city line from (row, column)
// downwards; returns the row below the block.
int block_at(int row, int column, address_texts &t) {
    print_at(row++, column, t.name);
    for (int i = 1; i <= 3; ++i) {
        if (t.line(i)[0] != '\0') print_at(row++, column, t.line(i));
    }
    city_line_at(row++, column, t);
    return row;
}

}  // namespace

void cut_to_label(address_texts *t) {
    cut_text(t->name, label_width);
    for (int i = 1; i <= 3; ++i) cut_text(t->line(i), label_width);
    int city = label_width - static_cast<int>(std::strlen(t->zip)) - 5;
    cut_text(t->city, city < 25 ? city : 25);
}

void print_separator(int count) {
    std::fputs(RULE, printer_stream);
    if (count == 2) std::fprintf(printer_stream, "  %s", RULE);
    std::fputs("\n", printer_stream);
}

void print_sheet_label(int *row_out, int *column_out, int n) {
    address_texts to, from;
    copy_address_texts(send_address, &to);
    copy_address_texts(return_address, &from);
    std::fputs("\x1b&k0S", printer_stream);

    int paper = settings.paper_number();
    int r = n;
    int column = 1;
    // Without sheet geometry (not a label sheet) the label goes to the top
    // left place instead of looping for ever.
    if (label_rows > 0) {
        while (r > label_rows) r -= label_rows;
        if (n > label_rows) column = paper == 60 ? (n < 21 ? 28 : 56) : 43;
    } else {
        r = 1;
    }
    int row = (r - 1) * label_height + 1;

    cut_to_label(&to);

    if (paper == 64) {
        int rc = column;
        if (settings.return_size() == 'C') {
            std::fputs("\x1b&k2S", printer_stream);
            // The same place counted in compressed pitch.
            if (column > 1) rc = column * 17 / 10 - 1;
        }
        print_at(row++, rc, "FROM:");
        row = block_at(row, rc, from);
        position_cursor(row, rc);
        std::fputs("\x1b&k0S", printer_stream);
        if (settings.printer_type() == 'D') {
            print_separator(1);
        } else {
            std::fputs("\x1b*c2800H\x1b*c90V", printer_stream);
            std::fputs("\x1b*c0P", printer_stream);
        }
        row += 4;
        print_at(row++, column, "TO:");
    } else if (paper >= 60 && paper <= 63) {
        row += label_centring_offset(send_address);
    }

    row = block_at(row, column, to);
    *row_out = row;
    *column_out = column;
}

void print_dot_matrix_label() {
    address_lines = static_cast<int16_t>(print_address_block(send_address, 0));
    if (address_lines < 5) {
        form_barcode_text(send_address, barcode_text);
        print_barcode(barcode_text, nullptr, 1);
        // An address without a ZIP code gets no barcode line; counting one
        // anyway would make the label a line short and shift every label
        // after it.
        if (barcode_text[0] != '\0') ++address_lines;
    }
    for (; address_lines < 5; ++address_lines) std::fputs("\n", printer_stream);
    std::fputs("\n", printer_stream);
}
