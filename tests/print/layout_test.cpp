/*
 * Checks apply_paper_layout, is_laser_label_paper and is_envelope_paper for each known paper
 * number and for unknown ones. Each table row lists the values one paper sets, with -1 for values
 * that paper must leave alone. The test writes a marker into every value before the call, so an
 * untouched value is seen to keep it. Unknown papers must be rewritten to paper 10 with its
 * envelope values, and the call must return 1 instead of 0.
 */
#include "print/layout.h"

#include "tests/print/print_fixture.h"

namespace {

// One row of expected layout: paper is the number set before the call, and each later field is the
// exact value wanted, or -1.
struct layout_case {
    int paper;
    int indent, deskjet_top, bar_x, height, width, per_sheet, rows, columns, pitch;
};

// -1: the paper does not use the value, which keeps what it held.
const layout_case LAYOUT_CASES[] = {
    {7, 25, 470, 1814, -1, -1, 0, 0, 0, -1},
    {9, 38, 500, 2750, -1, -1, 0, 0, 0, -1},
    {10, 40, 550, 2892, -1, -1, 0, 0, 0, -1},
    {13, 0, -1, -1, -1, -1, 0, 0, 0, -1},
    {60, 0, -1, -1, 6, 24, 30, 10, 3, 27},
    {61, 0, -1, 83, 6, 38, 20, 10, 2, 42},
    {62, 0, -1, 83, 8, 38, 14, 7, 2, 42},
    {63, 0, -1, 83, 12, 38, 10, 5, 2, 42},
    {64, 0, -1, 83, 20, 38, 6, 3, 2, 42},
};

// A non-negative expectation must match exactly, while -1 means the value must still hold the
// marker written before the call; both branches name the value and paper in the failure message.
void expect_value(int16_t value, int expected, int16_t marker, int paper, const char *what) {
    if (expected >= 0) EXPECT_EQ(value, expected) << what << " on paper " << paper;
    else EXPECT_EQ(value, marker) << what << " kept on paper " << paper;
}

class layout_test : public print_test {};

TEST_F(layout_test, EveryPaperSetsItsRowAndLeavesUnusedValuesAlone) {
    for (const layout_case &c : LAYOUT_CASES) {
        // Marker values show which values the paper leaves alone.
        delivery_indent = deskjet_barcode_top = barcode_x = 1111;
        label_height = label_width = labels_per_sheet = 1111;
        label_rows = label_columns = label_column_pitch = 1111;
        settings.paper_number() = static_cast<unsigned char>(c.paper);
        EXPECT_EQ(apply_paper_layout(), 0);
        EXPECT_EQ(settings.paper_number(), c.paper);
        expect_value(delivery_indent, c.indent, 1111, c.paper, "delivery_indent");
        expect_value(deskjet_barcode_top, c.deskjet_top, 1111, c.paper, "deskjet_barcode_top");
        expect_value(barcode_x, c.bar_x, 1111, c.paper, "barcode_x");
        expect_value(label_height, c.height, 1111, c.paper, "label_height");
        expect_value(label_width, c.width, 1111, c.paper, "label_width");
        expect_value(labels_per_sheet, c.per_sheet, 1111, c.paper, "labels_per_sheet");
        expect_value(label_rows, c.rows, 1111, c.paper, "label_rows");
        expect_value(label_columns, c.columns, 1111, c.paper, "label_columns");
        expect_value(label_column_pitch, c.pitch, 1111, c.paper, "label_column_pitch");
        // Holds on every row, envelopes included, where all three are 0; paper 60 gives 10 rows by
        // 3 columns for 30, and paper 62 gives 7 by 2 for 14.
        EXPECT_EQ(labels_per_sheet, label_rows * label_columns) << "paper " << c.paper;
    }
}

TEST_F(layout_test, UnknownPaperBecomesNo10Envelope) {
    for (int paper : {0, 8, 11, 12, 59, 65, 255}) {
        // Each pass starts from label paper 62, whose row sets non-zero labels_per_sheet, rows and
        // columns, so the zeros checked below can only come from the fallback for the unknown
        // paper.
        use('D', 62);
        settings.paper_number() = static_cast<unsigned char>(paper);
        EXPECT_EQ(apply_paper_layout(), 1) << paper;
        EXPECT_EQ(settings.paper_number(), 10) << paper;
        EXPECT_EQ(delivery_indent, 40);
        EXPECT_EQ(deskjet_barcode_top, 550);
        EXPECT_EQ(barcode_x, 2892);
        EXPECT_EQ(labels_per_sheet, 0);
        EXPECT_EQ(label_rows, 0);
        EXPECT_EQ(label_columns, 0);
    }
}

TEST_F(layout_test, PaperKinds) {
    for (int paper : {7, 9, 10, 13, 60, 61, 62, 63, 64}) {
        settings.paper_number() = static_cast<unsigned char>(paper);
        // Papers 60 to 64 are laser label paper and 7, 9 and 10 are envelopes; paper 13 is in
        // neither group, so both calls return 0 for it.
        EXPECT_EQ(is_laser_label_paper(), paper >= 60 ? 1 : 0) << paper;
        EXPECT_EQ(is_envelope_paper(), paper <= 10 ? 1 : 0) << paper;
    }
}

}  // namespace
