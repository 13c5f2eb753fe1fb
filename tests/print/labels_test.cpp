/*
 * Runs the label printers through the print fixture and compares the captured bytes with strings
 * built from PCL cursor moves and address text. Each test picks a printer family and paper with
 * use(), prints through print_piece, print_sheet_label, print_deskjet_label_row or print_row_text,
 * then checks printed() exactly or searches it. Tests that print more than once call
 * clear_printed() between prints, so each check sees only the newest output. Expected barcodes
 * come from the fixture's own helpers, fed the same digit strings the printed addresses carry.
 */
#include "print/labels.h"

#include "print/address_block.h"
#include "print/piece.h"
#include "print/postnet.h"
#include "tests/print/print_fixture.h"

namespace {

// The sample ZIP+4 digits 12345-6789 followed by 23; every test whose label carries the sample
// address expects these bars.
const std::string BARS = postnet_bars("12345678923");

std::string at(int row, int column) {
    // At most 17 characters plus the terminator are written, so 40 bytes always suffice; after
    // esc() each move is 13 bytes, which is why esc("ESC&k0S") + at(1, 1) comes to 18 bytes below.
    char buf[40];
    std::snprintf(buf, sizeof buf, "ESC&a%02dRESC&a%03dC", row, column);
    return esc(buf);
}

// The sample delivery block at a row and column of a sheet.
std::string sheet_block(int row, int column) {
    // Three consecutive rows at one column; laser tests append at(row + 3, column), the row after
    // the city line, before the barcode.
    return at(row, column) + "JOHN Q PUBLIC" + at(row + 1, column) + "123 MAIN ST" + at(row + 2, column) +
           "ANYTOWN, NY 12345-6789";
}

class labels_test : public print_test {};

TEST_F(labels_test, WholeLaserLabelOnPaper61) {
    use('H', 61);
    settings.feed() = 'M';
    // A first argument of 0 makes the output open with the reset and page setup; the tests passing
    // 2 see no such prefix.
    EXPECT_EQ(print_piece(0, 12), 0);
    // Label 12: row 2 of column 2; centring offset (6 - 4) / 2 = 1.
    std::string expected = esc("ESCE" "ESC&l2EESC&a1L" "ESC&l2H" "ESC&k0S") + sheet_block(8, 43) + at(11, 43) +
                           laser_bars(BARS, 3096);
    EXPECT_EQ(printed(), expected);
}

TEST_F(labels_test, LaserLabelInFirstColumnBarcodeAt83) {
    use('L', 63);
    // Label 1 on paper 63 lands on row 1 + 4 = 5, and the barcode row is again three below the
    // block.
    print_piece(2, 1);
    // Paper 63: offset (12 - 4) / 2 = 4.
    EXPECT_EQ(printed(), esc("ESC&k0S") + sheet_block(5, 1) + at(8, 1) + laser_bars(BARS, 83));
}

// Cases take the first and last label of each column; the rows step by (56 - 2) / 9 = 6 on papers
// 60 and 61, (51 - 3) / 6 = 8 on 62 and (53 - 5) / 4 = 12 on 63.
TEST_F(labels_test, LabelPositionsOnEverySheet) {
    struct {
        int paper, label, row, column;
    } cases[] = {
        // Paper 60: offset 1 for a 3-line block, columns 1, 28, 56.
        {60, 1, 2, 1},   {60, 10, 56, 1},  {60, 11, 2, 28},  {60, 20, 56, 28},
        {60, 21, 2, 56}, {60, 30, 56, 56},
        // Paper 61: offset 1.
        {61, 1, 2, 1},   {61, 10, 56, 1},  {61, 11, 2, 43},  {61, 20, 56, 43},
        // Paper 62: offset 2, 8 lines a row.
        {62, 1, 3, 1},   {62, 7, 51, 1},   {62, 8, 3, 43},   {62, 14, 51, 43},
        // Paper 63: offset 4, 12 lines a row.
        {63, 1, 5, 1},   {63, 5, 53, 1},   {63, 6, 5, 43},   {63, 10, 53, 43},
    };
    for (const auto &c : cases) {
        use('H', c.paper);
        clear_printed();
        int row = 0, column = 0;
        print_sheet_label(&row, &column, c.label);
        EXPECT_EQ(printed(), esc("ESC&k0S") + sheet_block(c.row, c.column)) << c.paper << "/" << c.label;
        // The row comes back one past the block's last line, e.g. 2 + 3 = 5 for label 1 of paper
        // 60, while the column is left unchanged.
        EXPECT_EQ(row, c.row + 3);
        EXPECT_EQ(column, c.column);
    }
}

TEST_F(labels_test, CentringFollowsTheLastAddressLine) {
    use('H', 61);
    // No line 1 but a line 3: centred as a 5-line block (offset 0), printed
    // as 3 lines with the empty lines closed up.
    send_address = make_address("N", "", "", "L3", "C", "ST", "12345");
    int row = 0, column = 0;
    print_sheet_label(&row, &column, 1);
    EXPECT_EQ(printed(), esc("ESC&k0S") + at(1, 1) + "N" + at(2, 1) + "L3" + at(3, 1) + "C, ST 12345");
    EXPECT_EQ(row, 4);
}

TEST_F(labels_test, TextsCutToTheLabel) {
    use('H', 60);
    std::string name(39, 'N'), line(39, 'L'), city = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    send_address = make_address(name.c_str(), line.c_str(), "", "", city.c_str(), "ST", "12345-6789");
    int row = 0, column = 0;
    print_sheet_label(&row, &column, 1);
    // Width 24; the city keeps 24 - 10 - 5 = 9 characters.
    EXPECT_EQ(printed(), esc("ESC&k0S") + at(2, 1) + std::string(24, 'N') + at(3, 1) + std::string(24, 'L') +
                             at(4, 1) + "ABCDEFGHI, ST 12345-6789");
    // The address record keeps all 39 characters; only the printed text is cut.
    EXPECT_EQ(std::string(send_address.name()), name);

    use('H', 61);
    put_text(send_address, AR_ZIP, "12345");
    clear_printed();
    print_sheet_label(&row, &column, 1);
    // Width 38; the city keeps at most 25 characters (38 - 5 - 5 = 28).
    EXPECT_NE(printed().find(city + ", ST 12345"), std::string::npos);
    // Finding 38 N's directly followed by the next cursor move shows the name was cut to exactly
    // 38.
    EXPECT_NE(printed().find(std::string(38, 'N') + esc("ESC&a")), std::string::npos);
    // An empty city still gets its comma.
    put_text(send_address, AR_CITY, "");
    clear_printed();
    print_sheet_label(&row, &column, 1);
    EXPECT_NE(printed().find(", ST 12345"), std::string::npos);
}

TEST_F(labels_test, Paper60GetsNoBarcode) {
    for (char family : {'H', 'D'}) {
        use(family, 60);
        for (int label : {1, 11, 30}) {
            clear_printed();
            print_piece(2, label);
            // Labels 1, 11 and 30 span all three columns, and no label on either family may emit
            // either command.
            EXPECT_EQ(printed().find(esc("ESC*c14H")), std::string::npos);
            EXPECT_EQ(printed().find(esc("ESC*r1A")), std::string::npos);
        }
    }
}

TEST_F(labels_test, Paper64WithCompressedReturnInSecondColumn) {
    use('H', 64);
    settings.return_size() = 'C';
    print_piece(2, 4);
    // With the compressed return size, the return block moves to column 72 while the delivery
    // block stays at 43, and a filled rectangle separates them before "TO:" on row 9.
    std::string expected = esc("ESC&k0S" "ESC&k2S") + at(1, 72) + "FROM:" + at(2, 72) + "ACME SUPPLY" +
                           at(3, 72) + "PO BOX 678" + at(4, 72) + "SPRINGFIELD, IL 62701" + at(5, 72) +
                           esc("ESC&k0S" "ESC*c2800HESC*c90V" "ESC*c0P") + at(9, 43) + "TO:" +
                           sheet_block(10, 43) + at(13, 43) + laser_bars(BARS, 3096);
    EXPECT_EQ(printed(), expected);
}

TEST_F(labels_test, Paper64OnDeskjetDrawsRuleAsText) {
    use('D', 64);
    // Label 2 starts on row 21, so labels on paper 64 are 20 rows apart.
    print_piece(0, 2);
    // Label 2: row 21, column 1; normal return size.
    std::string expected = esc("ESCE" "ESC*p4N" "ESC&k0S") + at(21, 1) + "FROM:" + at(22, 1) + "ACME SUPPLY" +
                           at(23, 1) + "PO BOX 678" + at(24, 1) + "SPRINGFIELD, IL 62701" + at(25, 1) +
                           esc("ESC&k0S") + "======================================\r\n" + at(29, 1) + "TO:" +
                           sheet_block(30, 1) + at(32, 1) + raster_rows(BARS, "");
    EXPECT_EQ(printed(), expected);
}

TEST_F(labels_test, DeskjetSingleLabelBarcodeByColumn) {
    use('D', 62);
    print_piece(0, 9);
    // Label 9: row 2 of column 2 (row 9 + offset 2); city line on row 13.
    std::string expected =
        esc("ESCE" "ESC*p4N" "ESC&k0S") + sheet_block(11, 43) + at(13, 1) + raster_rows("", BARS);
    EXPECT_EQ(printed(), expected);
}

TEST_F(labels_test, Separator) {
    print_separator(1);
    print_separator(2);
    std::string rule(38, '=');
    // A count of 2 prints two rules side by side, two spaces apart, on one line.
    EXPECT_EQ(printed(), rule + "\r\n" + rule + "  " + rule + "\r\n");
}

TEST_F(labels_test, SheetLabelWithoutSheetGeometryDoesNotLoop) {
    // A laser printer left with dot-matrix labels by a hand-made settings
    // file: the label goes to the top left place.
    use('H', 13);
    int row = 0, column = 0;
    print_sheet_label(&row, &column, 5);
    EXPECT_EQ(column, 1);
    // Paper 13 has no sheet layout for this family, yet the call still returns, placing the label
    // at row 1, column 1.
    EXPECT_EQ(printed().substr(0, 18), esc("ESC&k0S") + at(1, 1));
}

TEST_F(labels_test, DotMatrixLabelWithBarcodeTakesSixLines) {
    use('M', 13);
    EXPECT_EQ(print_piece(1, 0), 0);
    const char *tall = "\xff\xff\0\0\0\0", *shrt = "\x07\x07\0\0\0\0", *low = "\x01\x01\0\0\0\0";
    // Each pass is printed twice, returning the head with a bare CR; ESC J with 3 then moves the
    // paper before the second pattern is struck twice.
    std::string bars = dot_pass(BARS, tall, shrt) + "\r" + dot_pass(BARS, tall, shrt) + esc("ESCJ") + "\x03\r" +
                       dot_pass(BARS, low, low) + "\r" + dot_pass(BARS, low, low) + esc("ESC2") + "\r\n";
    std::string expected = esc("ESC2ESCA") + "\x0c" + "\rJOHN Q PUBLIC\r\n123 MAIN ST\r\nANYTOWN, NY 12345-6789\r\n" +
                           bars + "\r\n\r\n";
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(address_lines, 5);
}

TEST_F(labels_test, DotMatrixLabelWithFiveLinesHasNoBarcode) {
    use('M', 13);
    send_address = make_address("N", "L1", "L2", "L3", "C", "ST", "12345");
    print_piece(2, 0);
    // Five address lines and a blank line fill the six lines with no room for bars.
    EXPECT_EQ(printed(), "\rN\r\nL1\r\nL2\r\nL3\r\nC, ST 12345\r\n\r\n");
}

TEST_F(labels_test, DotMatrixLabelWithoutZipStillTakesSixLines) {
    use('M', 13);
    send_address = make_address("N", "", "", "", "C", "ST", "");
    print_piece(2, 0);
    // The city line keeps its trailing space with no ZIP, and four bare line ends pad the label to
    // six lines.
    EXPECT_EQ(printed(), "\rN\r\nC, ST \r\n\r\n\r\n\r\n\r\n");
}

// A Deskjet label row with two labels on paper 61.
TEST_F(labels_test, DeskjetRowTwoLabels) {
    use('D', 61);
    address_rec slots[LABEL_ROW_SLOTS];
    slots[0] = sample_send();
    slots[1] = make_address("B NAME", "", "", "PO BOX 5", "TOWN", "CA", "90210");
    slots[2].clear();
    print_deskjet_label_row(slots, 0, 1);
    std::string expected = esc("ESCE" "ESC&l2EESC&a1L" "ESC&k0S") +
                           at(1, 1) + "JOHN Q PUBLIC" + at(1, 43) + "B NAME" +
                           at(2, 1) + "123 MAIN ST" + at(2, 43) + "PO BOX 5" +
                           at(3, 1) + "ANYTOWN, NY 12345-6789" + at(3, 43) + "TOWN, CA 90210" +
                           at(4, 1) + at(4, 43) + at(5, 1) + at(5, 43) +
                           at(5, 1) + raster_rows(BARS, postnet_bars("90210"));
    EXPECT_EQ(printed(), expected);
}

TEST_F(labels_test, DeskjetRowTextOnPaper60ThreeAcross) {
    use('D', 60);
    address_rec slots[LABEL_ROW_SLOTS];
    slots[0] = make_address("A", "", "", "", "CA", "AA", "11111");
    slots[1] = make_address("B", "", "", "", "CB", "BB", "22222");
    slots[2] = make_address("C", "", "", "", "CC", "CC", "33333");
    // Position 4: the second row of the sheet, 6 lines down.
    EXPECT_EQ(print_row_text(slots, 4), 7);
    std::string expected = esc("ESC&k0S") + at(7, 1) + "A" + at(7, 28) + "B" + at(7, 55) + "C" + at(8, 1) +
                           "CA, AA 11111" + at(8, 28) + "CB, BB 22222" + at(8, 55) + "CC, CC 33333";
    for (int r = 9; r <= 11; ++r) expected += at(r, 1) + at(r, 28) + at(r, 55);
    EXPECT_EQ(printed(), expected);
}

TEST_F(labels_test, DeskjetRowOnPaper64WithTwoReturnBlocks) {
    use('D', 64);
    settings.return_size() = 'C';
    address_rec slots[LABEL_ROW_SLOTS];
    slots[0] = make_address("A", "", "", "", "CA", "AA", "11111");
    slots[1] = make_address("B", "", "", "", "CB", "BB", "22222");
    slots[2].clear();
    // Position 3: the second row, 20 lines down.
    EXPECT_EQ(print_row_text(slots, 3), 30);
    std::string expected = esc("ESC&k0S" "ESC&k2S") + at(21, 1) + "FROM:" + at(21, 70) + "FROM:" + at(22, 1) +
                           "ACME SUPPLY" + at(22, 70) + "ACME SUPPLY" + at(23, 1) + "PO BOX 678" + at(23, 70) +
                           "PO BOX 678" + at(24, 1) + "SPRINGFIELD, IL 62701" + at(24, 70) +
                           "SPRINGFIELD, IL 62701" + at(25, 1) + esc("ESC&k0S") + std::string(38, '=') + "  " +
                           std::string(38, '=') + "\r\n" + at(29, 1) + "TO:" + at(29, 42) + "TO:" + at(30, 1) + "A" +
                           at(30, 43) + "B" + at(31, 1) + "CA, AA 11111" + at(31, 43) + "CB, BB 22222";
    for (int r = 32; r <= 34; ++r) expected += at(r, 1) + at(r, 43);
    EXPECT_EQ(printed(), expected);
}

}  // namespace
