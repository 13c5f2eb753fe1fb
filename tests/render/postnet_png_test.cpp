// The barcode of every printer family and paper, read back from the pixels
// of the rendered page, decodes to the ZIP code and delivery point.
#include <cstdlib>

#include "tests/render/render_fixture.h"

namespace {

// One rendering case: a printer letter, paper number and label number, with the page size the
// renderer must produce, in inches; the test checks that size in points (times INCH) and in pixels
// at 300 dpi.
struct piece_case {
    char printer;
    int paper;
    int label;
    double width, height;  // inches
};

// Each of the four printer letters is tried with papers 7, 9 and 10, followed by the larger papers
// with assorted label numbers and the small 'M' 13 piece. For example, 9.5 by 4.125 inches must
// come out as 684 by 297 points and 2850 by about 1237 pixels.
const piece_case PIECES[] = {
    {'H', 7, 0, 7.5, 3.875},   {'H', 9, 0, 8.875, 3.875}, {'H', 10, 0, 9.5, 4.125},
    {'L', 7, 0, 7.5, 3.875},   {'L', 9, 0, 8.875, 3.875}, {'L', 10, 0, 9.5, 4.125},
    {'D', 7, 0, 7.5, 3.875},   {'D', 9, 0, 8.875, 3.875}, {'D', 10, 0, 9.5, 4.125},
    {'M', 7, 0, 7.5, 3.875},   {'M', 9, 0, 8.875, 3.875}, {'M', 10, 0, 9.5, 4.125},
    {'H', 61, 1, 8.5, 11},     {'H', 62, 9, 8.5, 11},     {'L', 63, 10, 8.5, 11},
    {'H', 64, 4, 8.5, 11},     {'D', 61, 12, 8.5, 11},    {'D', 62, 1, 8.5, 11},
    {'D', 63, 5, 8.5, 11},     {'D', 64, 2, 8.5, 11},     {'M', 13, 0, 3.5, 15.0 / 16},
};

class postnet_png_test : public render_test {};

TEST_F(postnet_png_test, BarsOfEveryFamilyAndPaperDecodeToTheZipAndDeliveryPoint) {
    temp_folder dir;
    ASSERT_TRUE(dir.ok());
    for (const piece_case &c : PIECES) {
        // Names the case in any failure message, since the whole table runs inside one test.
        SCOPED_TRACE(std::string(1, c.printer) + " paper " + std::to_string(c.paper));
        render::document doc = render::render_bytes(single_piece(c.printer, c.paper, c.label));
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_NEAR(doc.pages[0].width, c.width * INCH, 0.01);
        EXPECT_NEAR(doc.pages[0].height, c.height * INCH, 0.01);
        // A zero count means the renderer parsed every byte that the printing code sent for this
        // piece.
        EXPECT_EQ(doc.report.skipped_bytes, 0);

        std::vector<std::string> written;
        std::string error;
        ASSERT_TRUE(render::write_png_pages(doc, dir / "piece.png", 300, written, error)) << error;
        // read_png returns a 0 by 0 image when the file cannot be read, so the size checks below
        // also catch a missing or broken PNG.
        gray_image img = read_png(dir / "piece.png");
        EXPECT_NEAR(img.width, c.width * 300, 1);
        EXPECT_NEAR(img.height, c.height * 300, 1);
        std::vector<std::string> codes = find_bar_codes(img);
        // find_bar_codes only reports a group of at least 32 evenly spaced bars, so stray text
        // marks do not count here.
        ASSERT_EQ(codes.size(), 1u);
        // The pattern is checked against postnet_bars and also decoded through the reader's own
        // table. Eleven digits plus the check digit make 12 groups of 5 bars, plus 2 frame bars,
        // which is 62 bars in all.
        EXPECT_EQ(codes[0], postnet_bars(SAMPLE_DIGITS));
        EXPECT_EQ(postnet_digits(codes[0]), SAMPLE_DIGITS);
    }
}

TEST_F(postnet_png_test, FiveDigitZipGivesTheShortCodeOnEveryFamily) {
    // With a five-digit ZIP, 5 digits plus the check digit give 6 groups of 5 bars, plus 2 frame
    // bars, which is 32 bars. That is exactly the smallest group find_bar_codes accepts.
    send_address = make_address("JANE DOE", "9 ELM ST", "", "", "SMALLTOWN", "KS", "67890");
    temp_folder dir;
    for (char printer : {'H', 'L', 'D', 'M'}) {
        SCOPED_TRACE(printer);
        render::document doc = render::render_bytes(single_piece(printer, 9));
        std::vector<std::string> written;
        std::string error;
        ASSERT_TRUE(render::write_png_pages(doc, dir / "short.png", 300, written, error)) << error;
        std::vector<std::string> codes = find_bar_codes(read_png(dir / "short.png"));
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0].size(), 32u);
        EXPECT_EQ(postnet_digits(codes[0]), "67890");
    }
}

// A Deskjet label row holds two labels and their two barcodes in one band.
TEST_F(postnet_png_test, DeskjetLabelRowCarriesBothBarcodes) {
    // The label row is printed directly rather than through single_piece, so the printer and paper
    // are selected and the captured bytes emptied by hand.
    use('D', 61);
    clear_printed();
    address_rec slots[LABEL_ROW_SLOTS];
    // Every slot is cleared before the first two are filled.
    for (address_rec &s : slots) s.clear();
    slots[0] = sample_send();
    slots[1] = make_address("JANE DOE", "PO BOX 45", "", "", "SMALLTOWN", "KS", "67890-1234");
    print_deskjet_label_row(slots, 0, 1);
    // Ends the sheet with a form feed, as single_piece does after a sheet label.
    std::fputs("\f", printer_stream);
    render::document doc = render::render_bytes(printed());
    ASSERT_EQ(doc.pages.size(), 1u);
    temp_folder dir;
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(render::write_png_pages(doc, dir / "row.png", 300, written, error)) << error;
    std::vector<std::string> codes = find_bar_codes(read_png(dir / "row.png"));
    // Both barcodes share one bottom line. The reader sorts that line by left edge and splits it
    // where the pitch breaks, so codes[0] is the left label.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(postnet_digits(codes[0]), SAMPLE_DIGITS);
    // The nine ZIP+4 digits followed by 45, the box number's delivery point.
    EXPECT_EQ(postnet_digits(codes[1]), "67890123445");
}

// The PDF drawn by a standard tool carries the same bars.
TEST_F(postnet_png_test, PdfRasterisedByPopplerDecodes) {
    temp_folder dir;
    for (char printer : {'H', 'D', 'M'}) {
        SCOPED_TRACE(printer);
        std::string error;
        ASSERT_TRUE(render::write_pdf(render::render_bytes(single_piece(printer, 10)), dir / "env.pdf", error))
            << error;
        // -singlefile makes pdftoppm write ppm.png with no page suffix. The paths are wrapped in
        // single quotes for the shell.
        std::string command = "pdftoppm -r 300 -png -singlefile '" + (dir / "env.pdf") + "' '" + (dir / "ppm") + "'";
        // Fails both when pdftoppm is not installed and when it rejects the PDF.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<std::string> codes = find_bar_codes(read_png(dir / "ppm.png"));
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(postnet_digits(codes[0]), SAMPLE_DIGITS);
    }
}

}  // namespace
