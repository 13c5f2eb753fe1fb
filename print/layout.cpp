/*
 * Looks up the paper number in a fixed table and copies that row into the layout values, skipping
 * any entry marked KEEP so that value stays as it was. The delivery indent and the label-sheet
 * counts are cleared first, so an unknown paper ends with no label geometry and the #10 envelope
 * positions, and the function returns 1. Small helpers classify a paper number and read the number
 * typed in a field.
 */
#include "print/layout.h"


namespace {

// A value of -1 in this table leaves the layout value as it was (the value
// is not used with that paper).
struct paper_layout {
    int paper;
    int16_t indent, deskjet_top, bar_x, height, width, per_sheet, rows, columns, pitch;
};

constexpr int16_t KEEP = -1;

// Rows times columns gives the labels per sheet: paper 60 has 10 × 3 = 30 and paper 62 has 7 × 2 =
// 14.
const paper_layout LAYOUTS[] = {
    {7, 25, 470, 1814, KEEP, KEEP, 0, 0, 0, KEEP},
    {9, 38, 500, 2750, KEEP, KEEP, 0, 0, 0, KEEP},
    {10, 40, 550, 2892, KEEP, KEEP, 0, 0, 0, KEEP},
    {13, 0, KEEP, KEEP, KEEP, KEEP, 0, 0, 0, KEEP},
    {60, 0, KEEP, KEEP, 6, 24, 30, 10, 3, 27},
    {61, 0, KEEP, 83, 6, 38, 20, 10, 2, 42},
    {62, 0, KEEP, 83, 8, 38, 14, 7, 2, 42},
    {63, 0, KEEP, 83, 12, 38, 10, 5, 2, 42},
    {64, 0, KEEP, 83, 20, 38, 6, 3, 2, 42},
};

void set_unless_kept(int16_t &value, int16_t wanted) {
    if (wanted != KEEP) value = wanted;
}

}  // namespace

int apply_paper_layout(unsigned char &paper_number, layout_values &layout) {
    layout.delivery_indent = 0;
    layout.labels_per_sheet = 0;
    layout.label_rows = 0;
    layout.label_columns = 0;
    for (const paper_layout &p : LAYOUTS) {
        if (p.paper != paper_number) continue;
        layout.delivery_indent = p.indent;
        set_unless_kept(layout.deskjet_barcode_top, p.deskjet_top);
        set_unless_kept(layout.barcode_x, p.bar_x);
        set_unless_kept(layout.label_height, p.height);
        set_unless_kept(layout.label_width, p.width);
        layout.labels_per_sheet = p.per_sheet;
        layout.label_rows = p.rows;
        layout.label_columns = p.columns;
        set_unless_kept(layout.label_column_pitch, p.pitch);
        return 0;
    }
    // A paper number the program does not know prints as a #10 envelope.
    paper_number = PAPER_NO10;
    layout.delivery_indent = 40;
    layout.deskjet_barcode_top = 550;
    layout.barcode_x = 2892;
    return 1;
}

int is_laser_label_paper(int paper) {
    return paper >= PAPER_SHEET_FIRST && paper <= PAPER_SHEET_LAST ? 1 : 0;
}

int is_envelope_paper(int paper) { return paper <= PAPER_NO10 ? 1 : 0; }

int decimal_value(const char *text) {
    while (*text == ' ') ++text;
    int value = 0;
    // Digits stop being taken once value is 1000 or more, so "12345" goes 1, 12, 123, 1234 and
    // returns 1234; the result never passes 9999.
    for (; *text >= '0' && *text <= '9' && value < 1000; ++text) value = value * 10 + (*text - '0');
    return value;
}
