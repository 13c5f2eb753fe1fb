// PCL pages from the real printing code and from hand-written commands:
// page sizes, where text, rectangles and raster dots land.
//
// Expected positions follow the printer language: the logical page starts
// 1/4 inch in from the paper's side edge in portrait and 1/5 inch in
// landscape and spans its length; the top margin is 1/2 inch unless set;
// the first line's base line lies 3/4 of a line below the top margin; a top
// margin set above the cursor leaves the cursor where it is.
#include "tests/render/render_fixture.h"

namespace {

constexpr double LANDSCAPE_OFFSET = 0.2 * INCH;
constexpr double PORTRAIT_OFFSET = 0.25 * INCH;
constexpr double FIRST_BASELINE = (0.5 + 0.75 / 6) * INCH;  // default top margin + 3/4 line
constexpr double LINE = INCH / 6;
constexpr double DECIPOINT = 0.1;

struct ink {
    double left, top, right, bottom;
};

// The extent of the inked dots of a bitmap.
ink ink_of(const render::bitmap &b) {
    ink box{1e9, 1e9, -1e9, -1e9};
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.columns; ++c)
            if (b.at(c, r)) {
                box.left = std::min(box.left, b.x + c * b.dot_width);
                box.right = std::max(box.right, b.x + (c + 1) * b.dot_width);
                box.top = std::min(box.top, b.y + r * b.dot_height);
                box.bottom = std::max(box.bottom, b.y + (r + 1) * b.dot_height);
            }
    return box;
}

render::page only_page(const std::string &bytes, const render::options &opts = render::options()) {
    render::document doc = render::render_bytes(bytes, opts);
    EXPECT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.report.skipped_bytes, 0);
    return doc.pages.empty() ? render::page() : doc.pages[0];
}

class pcl_render_test : public render_test {};

TEST_F(pcl_render_test, LaserEnvelopesOfEverySizeAndBothFamilies) {
    struct {
        int paper;
        double length, width;
        int indent, delivery_line, barcode_x;
    } cases[] = {{7, 7.5, 3.875, 25, 9, 1814}, {9, 8.875, 3.875, 38, 10, 2750}, {10, 9.5, 4.125, 40, 11, 2892}};
    for (char printer : {'H', 'L'}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(1, printer) + std::to_string(c.paper));
            render::page p = only_page(single_piece(printer, c.paper));
            EXPECT_NEAR(p.width, c.length * INCH, 0.01);
            EXPECT_NEAR(p.height, c.width * INCH, 0.01);

            const render::text_run *from = find_text(p, "ACME SUPPLY");
            ASSERT_NE(from, nullptr);
            EXPECT_NEAR(from->x, LANDSCAPE_OFFSET, DOT);
            EXPECT_NEAR(from->baseline, FIRST_BASELINE, DOT);
            EXPECT_NEAR(from->pitch, 7.2, 0.001);
            const render::text_run *city = find_text(p, "SPRINGFIELD, IL 62701");
            ASSERT_NE(city, nullptr);
            EXPECT_NEAR(city->baseline, FIRST_BASELINE + 2 * LINE, DOT);

            const render::text_run *to = find_text(p, "JOHN Q PUBLIC");
            ASSERT_NE(to, nullptr);
            EXPECT_NEAR(to->x, LANDSCAPE_OFFSET + c.indent * 7.2, DOT);
            EXPECT_NEAR(to->baseline, FIRST_BASELINE + c.delivery_line * LINE, DOT);
            const render::text_run *zip = find_text(p, "ANYTOWN, NY 12345-6789");
            ASSERT_NE(zip, nullptr);
            EXPECT_NEAR(zip->baseline, to->baseline + 2 * LINE, DOT);

            // 62 bars from barcode_x, one every 34 decipoints, bottoms 20
            // decipoints below the base line of the line under the block.
            ASSERT_EQ(p.rects.size(), 62u);
            double bottom = to->baseline + 3 * LINE + 20 * DECIPOINT;
            std::string bars;
            for (size_t i = 0; i < p.rects.size(); ++i) {
                const render::rect &r = p.rects[i];
                EXPECT_NEAR(r.x, LANDSCAPE_OFFSET + (c.barcode_x + 34.0 * static_cast<double>(i)) * DECIPOINT, 0.001);
                EXPECT_NEAR(r.y + r.height, bottom, 0.001);
                EXPECT_NEAR(r.width, 1.4, 0.001);
                bars += r.height > 6 ? '1' : '0';
            }
            EXPECT_EQ(bars, postnet_bars(SAMPLE_DIGITS));
        }
    }
}

TEST_F(pcl_render_test, CompressedReturnAddressOnLaser) {
    settings.return_size() = 'C';
    render::page p = only_page(single_piece('H', 10));
    const render::text_run *from = find_text(p, "ACME SUPPLY");
    ASSERT_NE(from, nullptr);
    EXPECT_NEAR(from->pitch, 72 / 16.6667, 0.001);
    EXPECT_LT(from->height, 12);
    const render::text_run *to = find_text(p, "JOHN Q PUBLIC");
    ASSERT_NE(to, nullptr);
    EXPECT_NEAR(to->pitch, 7.2, 0.001);
}

// The ink-jet names no paper: its envelope, fed leading edge first, covers
// the right-hand part of a landscape letter page; the left margin the job
// sets tells which one, and the caller may name it.
TEST_F(pcl_render_test, DeskjetEnvelopeIsCutFromItsLandscapeLetterPage) {
    struct {
        int paper;
        double length, width;
        int margin, indent, delivery_line, bar_end, top;
    } cases[] = {{7, 7.5, 3.875, 34, 25, 9, 2631, 470},
                 {9, 8.875, 3.875, 20, 38, 10, 2603, 500},
                 {10, 9.5, 4.125, 15, 40, 11, 2515, 550}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paper);
        std::string bytes = single_piece('D', c.paper);
        for (int hint : {0, c.paper}) {
            render::options opts;
            opts.paper = hint;
            render::page p = only_page(bytes, opts);
            EXPECT_NEAR(p.width, c.length * INCH, 0.01);
            EXPECT_NEAR(p.height, c.width * INCH, 0.01);
            double shift = (11 - c.length) * INCH;  // letter length minus the envelope's
            double margin = LANDSCAPE_OFFSET + c.margin * 7.2 - shift;

            const render::text_run *from = find_text(p, "ACME SUPPLY");
            ASSERT_NE(from, nullptr);
            EXPECT_NEAR(from->x, margin, DOT);
            EXPECT_NEAR(from->baseline, FIRST_BASELINE, DOT);
            const render::text_run *to = find_text(p, "JOHN Q PUBLIC");
            ASSERT_NE(to, nullptr);
            EXPECT_NEAR(to->x, margin + c.indent * 7.2, DOT);
            EXPECT_NEAR(to->baseline, FIRST_BASELINE + c.delivery_line * LINE, DOT);

            // The raster rows run down the page, the last bar first: the
            // band ends at the dot position the job gives and reaches 62
            // bars of 14 dots back; the bars hang from y = 3 lines × 50 +
            // top dots below the top margin, tall bars 37 dots long.
            ASSERT_EQ(p.bitmaps.size(), 1u);
            const render::bitmap &b = p.bitmaps[0];
            EXPECT_NEAR(b.x + b.columns * b.dot_width, LANDSCAPE_OFFSET + c.bar_end * DOT - shift, 0.001);
            EXPECT_EQ(b.columns, 62 * 14);
            ink box = ink_of(b);
            EXPECT_NEAR(box.top, 0.5 * INCH + (3 * 50 + c.top) * DOT, 0.001);
            EXPECT_NEAR(box.bottom - box.top, 37 * DOT, 0.001);
            EXPECT_NEAR(box.left, b.x + 7 * DOT, 0.001);
        }
    }
}

TEST_F(pcl_render_test, SheetLabelsOnLetterPages) {
    struct {
        char printer;
        int paper, label, row, column;
        double top_margin;  // inches
    } cases[] = {
        // Laser: top margin 2 lines; Deskjet single labels keep 1/2 inch.
        {'H', 61, 12, 8, 43, 1.0 / 3},
        {'L', 60, 21, 2, 56, 1.0 / 3},
        {'H', 63, 1, 5, 1, 1.0 / 3},
        {'D', 61, 12, 8, 43, 0.5},
        {'D', 62, 14, 51, 43, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.printer) + std::to_string(c.paper) + "/" + std::to_string(c.label));
        render::page p = only_page(single_piece(c.printer, c.paper, c.label));
        EXPECT_NEAR(p.width, 8.5 * INCH, 0.01);
        EXPECT_NEAR(p.height, 11 * INCH, 0.01);
        const render::text_run *to = find_text(p, "JOHN Q PUBLIC");
        ASSERT_NE(to, nullptr);
        EXPECT_NEAR(to->x, PORTRAIT_OFFSET + c.column * 7.2, DOT);
        EXPECT_NEAR(to->baseline, (c.top_margin + 0.75 / 6) * INCH + c.row * LINE, DOT);
    }
}

TEST_F(pcl_render_test, PermitImprintBoxAndTextInTheUpperRightCorner) {
    permit_number = 123;
    std::snprintf(permit_city, sizeof permit_city, "%s", "SPRINGFIELD");
    std::snprintf(permit_state, sizeof permit_state, "%s", "IL");
    mail_class = 'B';
    zip4_discount = 'N';
    render::document doc = render::render_bytes(bulk_run('H', 10, 2));
    ASSERT_EQ(doc.pages.size(), 2u);
    for (const render::page &p : doc.pages) {
        // Four rules 10 decipoints thick around 920 × 745 from column 78, row 0.
        double left = LANDSCAPE_OFFSET + 78 * 7.2, top = (1.0 + 0.75) * LINE;
        double right = left, bottom = top;
        int rules = 0;
        for (const render::rect &r : p.rects) {
            if (r.x < left - 0.01) continue;  // the barcode lies left of the box
            ++rules;
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
            EXPECT_GE(r.y, top - 0.001);
        }
        EXPECT_EQ(rules, 4);
        EXPECT_NEAR(right - left, 920 * DECIPOINT, 0.001);
        EXPECT_NEAR(bottom - top, 745 * DECIPOINT, 0.001);
        // Text in compressed pitch from column 131, two lines below the box top.
        const render::text_run *rate = find_text(p, "BULK RATE");
        ASSERT_NE(rate, nullptr);
        EXPECT_NEAR(rate->x, LANDSCAPE_OFFSET + (131 + 5) * 4.32, DOT);
        EXPECT_NEAR(rate->baseline, top + 2 * LINE, DOT);
        ASSERT_NE(find_text(p, "PERMIT NO. #123"), nullptr);
    }
}

// The first envelope starts where the orientation command left the cursor;
// after each form feed the next starts at the top of form of the one-line
// top margin the job set.
TEST_F(pcl_render_test, BulkRunPrintsOnePagePerEnvelope) {
    render::document doc = render::render_bytes(bulk_run('L', 9, 3));
    ASSERT_EQ(doc.pages.size(), 3u);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const render::page &p = doc.pages[i];
        EXPECT_NEAR(p.width, 8.875 * INCH, 0.01);
        const render::text_run *from = find_text(p, "ACME SUPPLY");
        ASSERT_NE(from, nullptr);
        EXPECT_NEAR(from->baseline, i == 0 ? FIRST_BASELINE : 1.75 * LINE, DOT);
        const render::text_run *to = find_text(p, "JOHN Q PUBLIC");
        ASSERT_NE(to, nullptr);
        EXPECT_NEAR(to->baseline, from->baseline + 10 * LINE, DOT);
        EXPECT_EQ(p.rects.size(), 62u);
    }
}

// Hand-written commands.

render::page page_of(const std::string &notation) {
    render::document doc = render::render_bytes(esc(notation));
    EXPECT_EQ(doc.pages.size(), 1u);
    return doc.pages.empty() ? render::page() : doc.pages[0];
}

TEST(pcl_commands, TopMarginMovesTheCursorOnlyWhenTheCursorLiesAboveIt) {
    // Letter portrait: the cursor starts at 1/2 inch + 3/4 line.
    render::page p = page_of("ESCEESC&l1EA\r\nB");
    EXPECT_NEAR(p.texts[0].baseline, FIRST_BASELINE, 0.001);
    EXPECT_NEAR(p.texts[1].baseline, FIRST_BASELINE + LINE, 0.001);
    p = page_of("ESCEESC&l6EA");
    EXPECT_NEAR(p.texts[0].baseline, INCH + 0.75 * LINE, 0.001);
    // Absolute moves count from the new margin.
    p = page_of("ESCEESC&l1EESC&a0RA");
    EXPECT_NEAR(p.texts[0].baseline, LINE + 0.75 * LINE, 0.001);
}

TEST(pcl_commands, CursorMovesInEveryUnit) {
    struct {
        const char *move;
        double x, y;  // from the logical page's left edge and the page top
    } cases[] = {
        {"ESC&a2R", 0, 0.5 * INCH + 2.75 * LINE},
        {"ESC&a100V", 0, 0.5 * INCH + 10},
        {"ESC*p300Y", 0, 1.5 * INCH},
        {"ESC&a10C", 72, FIRST_BASELINE},
        {"ESC&a720H", 72, FIRST_BASELINE},
        {"ESC*p150X", 36, FIRST_BASELINE},
        {"ESC&a10c2R", 72, 0.5 * INCH + 2.75 * LINE},  // combined parameters
        {"ESC&a5CESC&a+3C", 8 * 7.2, FIRST_BASELINE},
        {"ESC&a2RESC&a-1R", 0, 0.5 * INCH + 1.75 * LINE},
        {"ESC&a+720VESC&a-360V", 0, FIRST_BASELINE + 36},
        {"ESC&k2SESC&a10C", 43.2, FIRST_BASELINE},  // columns in the current pitch
        {"ESC&l8DESC&a2R", 0, 0.5 * INCH + 2.75 * 9},  // 8 lines per inch
        {"ESC&a99999H", 8 * INCH, FIRST_BASELINE},      // held at the logical page's edge
        {"ESC&a5LESC&a0C\r", 36, FIRST_BASELINE},       // carriage return to the left margin
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.move);
        render::page p = page_of(std::string("ESCE") + c.move + "X");
        ASSERT_EQ(p.texts.size(), 1u);
        EXPECT_NEAR(p.texts[0].x, PORTRAIT_OFFSET + c.x, 0.001);
        EXPECT_NEAR(p.texts[0].baseline, c.y, 0.001);
    }
}

TEST(pcl_commands, RectanglesFromTheCursorClippedToTheLogicalPage) {
    render::page p = page_of("ESCEESC&a720HESC&a0VESC*c720hESC*c360VESC*c0PESC*c2G" "ESC*c2P"
                             "ESC&a5400HESC*c1440HESC*c0P");
    ASSERT_EQ(p.rects.size(), 3u);
    EXPECT_NEAR(p.rects[0].x, PORTRAIT_OFFSET + 72, 0.001);
    EXPECT_NEAR(p.rects[0].y, 36, 0.001);
    EXPECT_NEAR(p.rects[0].width, 72, 0.001);
    EXPECT_NEAR(p.rects[0].height, 36, 0.001);
    EXPECT_EQ(p.rects[0].gray, 0);
    EXPECT_NEAR(p.rects[1].gray, 0.98, 0.001);  // 2% shading
    // 7.5 inches in, 2 inches wide: cut at the logical page's right edge.
    EXPECT_NEAR(p.rects[2].x + p.rects[2].width, PORTRAIT_OFFSET + 8 * INCH, 0.001);
}

TEST(pcl_commands, RasterCompressionMethodsGiveTheSameDots) {
    // The rows F0 00 FF 0F and 00 00 FF 0F in each method.
    struct {
        int method;
        std::string first, second;
    } cases[] = {
        {0, std::string("\xF0\x00\xFF\x0F", 4), std::string("\x00\x00\xFF\x0F", 4)},
        {1, std::string("\x00\xF0\x00\x00\x00\xFF\x00\x0F", 8), std::string("\x01\x00\x00\xFF\x00\x0F", 6)},
        {2, std::string("\x03\xF0\x00\xFF\x0F", 5), std::string("\xFF\x00\x01\xFF\x0F", 5)},
        // Delta row: replace 4 bytes at 0, then 1 byte at 0 of the row before.
        {3, std::string("\x60\xF0\x00\xFF\x0F", 5), std::string("\x00\x00", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        std::string bytes = esc("ESCEESC*t300RESC*r1AESC*b" + std::to_string(c.method) + "m" +
                                std::to_string(c.first.size()) + "W") +
                            c.first + esc("ESC*b" + std::to_string(c.second.size()) + "W") + c.second + esc("ESC*rC");
        render::document d = render::render_bytes(bytes);
        EXPECT_EQ(d.report.skipped_bytes, 0);
        ASSERT_EQ(d.pages.size(), 1u);
        ASSERT_EQ(d.pages[0].bitmaps.size(), 1u);
        const render::bitmap &b = d.pages[0].bitmaps[0];
        ASSERT_EQ(b.rows, 2);
        ASSERT_EQ(b.columns, 32);
        std::string dots;
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 32; ++col) dots += b.at(col, r) ? '1' : '0';
        EXPECT_EQ(dots, "11110000000000001111111100001111" "00000000000000001111111100001111");
        EXPECT_NEAR(b.x, PORTRAIT_OFFSET, 0.001);
        EXPECT_NEAR(b.y, FIRST_BASELINE, 0.001);
        EXPECT_NEAR(b.dot_width, DOT, 1e-9);
    }
}

// Raster graphics on a landscape page: by default the rows keep the
// paper's direction, so they run down the page and follow each other to
// the left; presentation mode 0 turns them with the page.
TEST(pcl_commands, RasterRowsOnALandscapePage) {
    std::string rows = esc("ESC*t300RESC*r1AESC*b1W") + std::string("\xC0", 1) + esc("ESC*b1W") +
                       std::string("\x80", 1) + esc("ESC*rC");
    render::page p = page_of("ESCEESC&l1OESC&a720HESC&a0V" + rows);
    ASSERT_EQ(p.bitmaps.size(), 1u);
    const render::bitmap &b = p.bitmaps[0];
    EXPECT_EQ(b.columns, 2);
    EXPECT_EQ(b.rows, 8);
    // Row 1 (one dot) lies left of row 0 (two dots down the page).
    EXPECT_TRUE(b.at(0, 0));
    EXPECT_FALSE(b.at(0, 1));
    EXPECT_TRUE(b.at(1, 0));
    EXPECT_TRUE(b.at(1, 1));
    EXPECT_NEAR(b.x + 2 * DOT, LANDSCAPE_OFFSET + 72, 0.001);
    EXPECT_NEAR(b.y, 36, 0.001);

    p = page_of("ESCEESC&l1OESC*r0F" + rows);
    ASSERT_EQ(p.bitmaps.size(), 1u);
    EXPECT_EQ(p.bitmaps[0].columns, 8);
    EXPECT_EQ(p.bitmaps[0].rows, 2);
    EXPECT_TRUE(p.bitmaps[0].at(1, 0));
    EXPECT_FALSE(p.bitmaps[0].at(1, 1));
}

TEST(pcl_commands, UnknownCommandsAreSkippedAndCounted) {
    struct {
        std::string bytes;
        long skipped;
    } cases[] = {
        {esc("ESCEESC&z5QA"), 5},                                // unknown group
        {esc("ESCEESC&a5QA"), 5},                                // unknown parameter
        {esc("ESCE") + "" "A", 1},                           // unknown control code
        {esc("ESCEESC(s3WABCA"), 8},                             // downloaded data skipped, not printed
        {esc("ESCEESC&l3P") + "" "zA", 2},                   // two-character escape
        {esc("ESCE") + std::string("\x1b[K\x03\x00\x00" "1\x02", 8) + "A", 0},  // Lexmark job start
        {esc("ESCEESC*c10h5v") + std::string(2, '\0') + "A", 0},  // rectangle size then NULs
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        render::document d = render::render_bytes(c.bytes);
        EXPECT_EQ(d.report.skipped_bytes, c.skipped);
        ASSERT_EQ(d.pages.size(), 1u);
        ASSERT_EQ(d.pages[0].texts.size(), 1u);
        EXPECT_EQ(d.pages[0].texts[0].bytes, "A");
        EXPECT_FALSE(d.report.truncated);
    }
}

TEST(pcl_commands, TruncatedCommandsEndTheInputQuietly) {
    for (const std::string &bytes :
         {esc("ESCEAESC*b10W") + "xyz", esc("ESCEAESC&a12"), esc("ESCEAESC"), esc("ESCEAESC*c10"),
          esc("ESCEA") + std::string("\x1b[K\x09\x00", 5), esc("ESCEAESC(s")}) {
        SCOPED_TRACE(bytes);
        render::document d = render::render_bytes(bytes);
        EXPECT_TRUE(d.report.truncated);
        ASSERT_EQ(d.pages.size(), 1u);
        EXPECT_EQ(d.pages[0].texts.at(0).bytes, "A");
    }
}

TEST(pcl_commands, PagesEndAtFormFeedsAndAtResetsAfterPrinting) {
    render::document d = render::render_bytes(esc("ESCEA\fB\f\fESCEESCEC"));
    ASSERT_EQ(d.pages.size(), 4u);  // A, B, a blank page, C
    EXPECT_TRUE(d.pages[2].blank());
    EXPECT_EQ(d.pages[3].texts.at(0).bytes, "C");
    // A page size command on a printed page prints it first.
    d = render::render_bytes(esc("ESCEAESC&l81AESC&l1OB"));
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(d.pages[0].paper, "letter");
    EXPECT_EQ(d.pages[1].paper, "#10 envelope");
}

}  // namespace
