// ESC/P pages from the real printing code and from hand-written commands.
// Positions run from the paper's left edge and the top of form; a line is
// printed downwards from its position, characters standing on a base line
// 7 pins (7/72 inch) below it.
#include "tests/render/render_fixture.h"

namespace {

// One line at the default six lines per inch, in the same units as INCH.
constexpr double LINE = INCH / 6;
constexpr double BASELINE = 7;

class escp_render_test : public render_test {};

// Each case gives the paper number, the envelope's length and width in inches, the delivery indent
// in pica columns and the delivery line.
TEST_F(escp_render_test, DotMatrixEnvelopesOfEverySize) {
    struct {
        int paper;
        double length, width;
        int indent, delivery_line;
    } cases[] = {{7, 7.5, 3.875, 25, 9}, {9, 8.875, 3.875, 38, 10}, {10, 9.5, 4.125, 40, 11}};
    // A compressed return address is what makes the sender's block print condensed and
    // double-struck.
    settings.return_size() = 'C';
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paper);
        render::document doc = render::render_bytes(single_piece('M', c.paper));
        EXPECT_EQ(doc.report.skipped_bytes, 0);
        ASSERT_EQ(doc.pages.size(), 1u);
        const render::page &p = doc.pages[0];
        EXPECT_EQ(p.lang, render::language::escp);
        // The envelope is printed across its length, so the page width is the length.
        EXPECT_NEAR(p.width, c.length * INCH, 0.01);
        EXPECT_NEAR(p.height, c.width * INCH, 0.01);

        const render::text_run *from = find_text(p, "ACME SUPPLY");
        ASSERT_NE(from, nullptr);
        EXPECT_NEAR(from->x, 0, DOT);
        EXPECT_NEAR(from->baseline, BASELINE, DOT);
        EXPECT_NEAR(from->pitch, 4.2, 0.001);  // condensed, 17.14 per inch
        EXPECT_TRUE(from->bold);               // double-strike
        const render::text_run *to = find_text(p, "JOHN Q PUBLIC");
        ASSERT_NE(to, nullptr);
        // Pica columns are 7.2 units wide; for paper 10, 40 × 7.2 = 288.
        EXPECT_NEAR(to->x, c.indent * 7.2, DOT);
        EXPECT_NEAR(to->baseline, c.delivery_line * LINE + BASELINE, DOT);
        EXPECT_NEAR(to->pitch, 7.2, 0.001);

        // The bars on the line below the block from the indent: 62 bars of
        // 6 columns at 120 per inch, tall bars 9 pins high.
        ASSERT_FALSE(p.bitmaps.empty());
        // Bounding box of all the bitmaps; the start values are chosen so the first bitmap sets
        // every edge.
        double left = 1e9, top = 1e9, right = 0, bottom = 0;
        for (const render::bitmap &b : p.bitmaps) {
            left = std::min(left, b.x);
            top = std::min(top, b.y);
            right = std::max(right, b.x + b.columns * b.dot_width);
            bottom = std::max(bottom, b.y + b.rows * b.dot_height);
        }
        EXPECT_NEAR(left, c.indent * 7.2, DOT);
        // The three-line delivery block ends two lines below the delivery line, so the bars stand
        // on the third; for paper 10 the top is 14 lines down.
        EXPECT_NEAR(top, (c.delivery_line + 3) * LINE, DOT);
        // 62 bars × 6 columns × 0.6 = 223.2 units wide.
        EXPECT_NEAR(right - left, 62 * 6 * 0.6, 0.001);
        EXPECT_NEAR(bottom - top, 9, 0.001);
    }
}

// Continuous labels one inch apart, each a page of 3 1/2 × 15/16 inch; a
// barcode's 1/216-inch advance moves every later label down with it.
TEST_F(escp_render_test, ContinuousLabelsOnePagePerLabel) {
    // Paper 13 is continuous dot-matrix labels; clear_printed drops the bytes sent before the
    // three labels.
    use('M', 13);
    clear_printed();
    address_rec five = make_address("A LONG NAME", "LINE ONE", "LINE TWO", "LINE THREE", "CITY", "ST", "54321");
    for (const address_rec &r : {sample_send(), five, sample_send()}) {
        send_address = r;
        print_piece(0, 0);
    }
    // With hint 0 and hint 13 the pages must come out the same, so the renderer finds the label
    // paper unasked.
    for (int hint : {0, 13}) {
        render::options opts;
        opts.paper = hint;
        render::document doc = render::render_bytes(printed(), opts);
        ASSERT_EQ(doc.pages.size(), 3u);
        // The first label's barcode moves the labels after it down. The five-line second label has
        // no bars, so the third keeps the same drift of 1 rather than adding more.
        double drift[3] = {0, 1, 1};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const render::page &p = doc.pages[i];
            EXPECT_NEAR(p.width, 3.5 * INCH, 0.01);
            EXPECT_NEAR(p.height, 15.0 / 16 * INCH, 0.01);
            EXPECT_EQ(p.paper, "dot-matrix label");
            ASSERT_FALSE(p.texts.empty());
            EXPECT_NEAR(p.texts[0].x, 0, DOT);
            EXPECT_NEAR(p.texts[0].baseline, BASELINE + drift[i], DOT);
            EXPECT_EQ(p.bitmaps.empty(), i == 1);  // 5 lines leave no room for bars
        }
    }
}

// Two dot-matrix envelopes, one laser envelope, then the same two again: three jobs and 2 + 1 + 2
// = 5 pages.
TEST_F(escp_render_test, BulkRunAndAppendedJobsOfTwoLanguages) {
    std::string dot = bulk_run('M', 10, 2);
    std::string laser = single_piece('H', 7);
    render::document doc = render::render_bytes(dot + laser + dot);
    EXPECT_EQ(doc.report.jobs, 3);
    ASSERT_EQ(doc.pages.size(), 5u);
    const render::language langs[] = {render::language::escp, render::language::escp, render::language::pcl,
                                      render::language::escp, render::language::escp};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(doc.pages[i].lang, langs[i]);
        EXPECT_NE(find_text(doc.pages[i], "JOHN Q PUBLIC"), nullptr);
    }
    // The laser page takes its own paper, and the dot-matrix pages after it are back on #10
    // envelopes.
    EXPECT_EQ(doc.pages[2].paper, "#7 3/4 envelope");
    EXPECT_EQ(doc.pages[4].paper, "#10 envelope");
}

// Hand-written bytes carry no job header, so ESC/P is named. An empty page is returned when none
// comes out, so the caller's checks fail without indexing out of range.
render::page escp_page(const std::string &bytes) {
    render::options opts;
    opts.lang = render::input_language::escp;
    render::document doc = render::render_bytes(bytes, opts);
    EXPECT_EQ(doc.pages.size(), 1u);
    return doc.pages.empty() ? render::page() : doc.pages[0];
}

TEST(escp_commands, SpacingPitchAndMoves) {
    struct {
        std::string bytes;
        double x, y, pitch;  // y: the line's position
    } cases[] = {
        {"\x1b" "2\r\n\r\nX", 0, 24, 7.2},
        {"\x1b" "A\x06\nX", 0, 6, 7.2},
        {"\x1b" "3\x24\nX", 0, 12, 7.2},  // 36/216
        {"\x1b" "J\x03X", 0, 1, 7.2},     // advance only
        {"\x0f" "AB\x12" "CD", 2 * 4.2, 0, 7.2},  // condensed, then pica
        {"\x1bMX", 0, 0, 6},                                     // elite
        {"\x1b" "W\x01X", 0, 0, 14.4},    // double width
        {std::string("\x1b$\x3c\x00X", 5), 72, 0, 7.2},          // absolute, 1/60 inch
        {"\x1b" "l\x05\rX", 36, 0, 7.2},  // left margin 5 columns
        {"\tX", 8 * 7.2, 0, 7.2},
    };
    // The last text run is checked: in the condensed case "AB" comes first, and "CD" starts 2 ×
    // 4.2 in.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        render::page p = escp_page(c.bytes);
        ASSERT_FALSE(p.texts.empty());
        const render::text_run &t = p.texts.back();
        EXPECT_NEAR(t.x, c.x, 0.001);
        EXPECT_NEAR(t.baseline, c.y + BASELINE, 0.001);
        EXPECT_NEAR(t.pitch, c.pitch, 0.001);
    }
}

TEST(escp_commands, BitImagesAtTheirDensity) {
    // ESC L: 120 per inch, 8 pins 1/72 inch apart, bit 7 the top pin.
    render::page p = escp_page("XX" + std::string("\x1bL\x03\x00\x80\x01\xff", 7) + "Y");
    ASSERT_EQ(p.bitmaps.size(), 1u);
    const render::bitmap &b = p.bitmaps[0];
    EXPECT_NEAR(b.x, 14.4, 0.001);
    EXPECT_NEAR(b.y, 0, 0.001);
    EXPECT_NEAR(b.dot_width, 0.6, 1e-9);
    EXPECT_NEAR(b.dot_height, 1, 1e-9);
    EXPECT_EQ(b.columns, 3);
    EXPECT_TRUE(b.at(0, 0));
    EXPECT_FALSE(b.at(0, 1));
    EXPECT_TRUE(b.at(1, 7));
    EXPECT_FALSE(b.at(1, 6));
    for (int r = 0; r < 8; ++r) EXPECT_TRUE(b.at(2, r));
    // The head moved past the image.
    ASSERT_EQ(p.texts.size(), 2u);
    EXPECT_NEAR(p.texts[1].x, 14.4 + 3 * 0.6, 0.001);
}

TEST(escp_commands, UnknownAndTruncatedInput) {
    render::options opts;
    opts.lang = render::input_language::escp;
    // ESC ~ (2 bytes) and control 0x01 (1 byte) are skipped: 3 bytes in 2 commands, while B still
    // prints between them.
    render::document d = render::render_bytes(std::string("A\x1b~B\x01" "C", 6), opts);
    EXPECT_EQ(d.report.skipped_bytes, 3);
    EXPECT_EQ(d.report.skipped_commands, 2);
    EXPECT_FALSE(d.report.truncated);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].texts.at(0).bytes, "ABC");  // nothing moved

    // Each input stops inside a command: ESC L announces 16 columns but gives one, ESC A lacks its
    // count, and ESC and ESC * end bare. The page with A is still produced.
    for (const std::string &bytes : {std::string("A\x1bL\x10\x00\xff", 6), std::string("A\x1b" "A", 3),
                                     std::string("A\x1b", 2), std::string("A\x1b*", 3)}) {
        d = render::render_bytes(bytes, opts);
        EXPECT_TRUE(d.report.truncated) << bytes.size();
        ASSERT_EQ(d.pages.size(), 1u);
    }
}

}  // namespace
