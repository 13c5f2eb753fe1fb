// The layout values derived from the paper number: where the delivery
// address and the barcode go on an envelope, and the geometry of a label
// sheet, set by apply_paper_layout.
#pragma once

#include <cstdint>

// Paper numbers (settings.paper_number).
constexpr int PAPER_MONARCH = 7;      // #7 3/4 envelope
constexpr int PAPER_NO9 = 9;          // #9 business envelope
constexpr int PAPER_NO10 = 10;        // #10 business envelope
constexpr int PAPER_DOT_LABELS = 13;  // continuous one-across dot-matrix labels
constexpr int PAPER_SHEET_FIRST = 60; // laser label sheets 60 to 64
constexpr int PAPER_SHEET_LAST = 64;

struct layout_values {
    // Spaces printed before each line of the delivery address on an envelope.
    int16_t delivery_indent = 40;
    // Base vertical position (dots, 300 per inch) of the Deskjet envelope barcode.
    int16_t deskjet_barcode_top = 550;
    // Horizontal start of the laser barcode in decipoints (1/720 inch).
    int16_t barcode_x = 2892;
    // Lines (6 per inch) from the top of one label row to the next.
    int16_t label_height = 0;
    // Characters kept of each address line on a laser or Deskjet sheet label.
    int16_t label_width = 0;
    // Labels on one sheet; 0 when the paper is not a label sheet.
    int16_t labels_per_sheet = 0;
    // Labels in one column of a sheet, and columns across a sheet.
    int16_t label_rows = 0;
    int16_t label_columns = 0;
    // Columns from one label column to the next in a Deskjet sheet run.
    int16_t label_column_pitch = 0;
};

// Sets the layout values from the paper number. Values a paper does not use
// keep what they were. An unknown paper number is replaced by 10 (with the
// #10 envelope values) and gives 1; otherwise 0.
int apply_paper_layout(unsigned char &paper_number, layout_values &layout);

// 1 when the paper is a laser label sheet (60 to 64), else 0.
int is_laser_label_paper(int paper);

// Envelope paper is a paper number of 10 or less; label paper is above 10.
int is_envelope_paper(int paper);

// The number typed in a paper or label number field: leading blanks
// skipped, digits up to the first other character (an empty text gives 0;
// digits stop being taken once the value reaches 1000).
int decimal_value(const char *text);
