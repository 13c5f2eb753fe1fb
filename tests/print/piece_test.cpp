/*
 * Checks the full byte stream print_piece sends for one envelope on each printer family: opening
 * commands, the return block, spacing lines, the indented delivery block and the POSTNET bars,
 * then the closing from send_single_job_closing or send_bulk_run_closing. Expected streams are
 * built from fixture helpers (esc, blanks, laser_bars, dot_pass, postnet_bars), so any extra,
 * missing or reordered byte fails. Piece 0 is a single job, and later pieces of a bulk run omit
 * the opening job commands and end with a form feed. The printer-status tests drive the fixture's
 * console and the platform printer stub instead of a real device.
 */
#include "print/piece.h"

#include "platform/keys.h"
#include "print/address_block.h"
#include "print/permit.h"
#include "print/postnet.h"
#include "tests/print/print_fixture.h"

namespace {

// The sample return block (3 lines, padded to 5) and delivery block.
const std::string RETURN_BLOCK = "\rACME SUPPLY\r\nPO BOX 678\r\nSPRINGFIELD, IL 62701\r\n\r\n\r\n";
// Each of the three sample lines is prefixed by indent blanks, the paper's delivery_indent, which
// is 40 on paper 10.
std::string delivery_block(int indent) {
    std::string in = blanks(indent);
    return in + "JOHN Q PUBLIC\r\n" + in + "123 MAIN ST\r\n" + in + "ANYTOWN, NY 12345-6789\r\n";
}
// Spacing between return and delivery blocks on paper 10; papers 7 and 9 use four and five lines,
// as LaserPageSizeAndSpacingPerEnvelope shows.
const std::string SIX_LINES = "\r\n\r\n\r\n\r\n\r\n\r\n";
// 12345-6789 with delivery point 23 (123 MAIN ST).
const std::string BARS = postnet_bars("12345678923");

class piece_test : public print_test {};

TEST_F(piece_test, No10EnvelopeOnHpCompressedReturn) {
    settings.return_size() = 'C';
    EXPECT_EQ(print_piece(0, 0), 0);
    send_single_job_closing();
    // The compressed return size puts ESC&k2S before the return block; the ESC&k0S after it is
    // sent with either size.
    std::string expected = esc("ESCE" "ESC&l6H" "ESC&l81A" "ESC&l1O" "ESC&l1EESC&a0L" "ESC&k2S") +
                           RETURN_BLOCK + esc("ESC&k0S") + SIX_LINES + delivery_block(40) +
                           laser_bars(BARS, 2892) + esc("ESCE");
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(address_lines, 3);
}

TEST_F(piece_test, No10EnvelopeOnHpNormalReturnManualFeed) {
    settings.feed() = 'M';
    EXPECT_EQ(print_piece(0, 0), 0);
    send_single_job_closing();
    // Manual feed sends ESC&l3H where the default sends ESC&l6H, and the normal return size omits
    // ESC&k2S but still sends ESC&k0S.
    std::string expected = esc("ESCE" "ESC&l3H" "ESC&l81A" "ESC&l1O" "ESC&l1EESC&a0L") + RETURN_BLOCK +
                           esc("ESC&k0S") + SIX_LINES + delivery_block(40) + laser_bars(BARS, 2892) +
                           esc("ESCE");
    EXPECT_EQ(printed(), expected);
}

TEST_F(piece_test, LexmarkDiffersOnlyInStartAndEnd) {
    use('L', 10);
    EXPECT_EQ(print_piece(0, 0), 0);
    send_single_job_closing();
    // The start and end are given with an explicit length of 8 because they hold zero bytes; they
    // take the place of the two ESCE resets in the HP stream.
    std::string start("\x1b[K\x03\x00\x00" "1\x02", 8);
    std::string end("\x1b[K\x03\x00\x00" "1\x00", 8);
    std::string expected = start + esc("ESC&l6H" "ESC&l81A" "ESC&l1O" "ESC&l1EESC&a0L") + RETURN_BLOCK +
                           esc("ESC&k0S") + SIX_LINES + delivery_block(40) + laser_bars(BARS, 2892) + end;
    EXPECT_EQ(printed(), expected);
}

TEST_F(piece_test, LaserPageSizeAndSpacingPerEnvelope) {
    struct {
        int paper;
        const char *size;
        int extra_lines, indent, x;
    } cases[] = {{7, "ESC&l80A", 0, 25, 1814}, {9, "ESC&l89A", 1, 38, 2750}, {10, "ESC&l81A", 2, 40, 2892}};
    for (const auto &c : cases) {
        use('H', c.paper);
        clear_printed();
        print_piece(0, 0);
        std::string lines = "\r\n\r\n\r\n\r\n";
        for (int i = 0; i < c.extra_lines; ++i) lines += "\r\n";
        std::string expected = esc("ESCE" "ESC&l6H") + esc(c.size) + esc("ESC&l1O" "ESC&l1EESC&a0L") +
                               RETURN_BLOCK + esc("ESC&k0S") + lines + delivery_block(c.indent) +
                               laser_bars(BARS, c.x);
        EXPECT_EQ(printed(), expected) << c.paper;
    }
}

TEST_F(piece_test, SecondPieceOfBulkRunStartsWithReturnBlockAndEndsWithFormFeed) {
    // Without a permit, the second piece sends only the return block onward with no opening
    // commands, and ends with a form feed.
    permit_number = 0;
    print_piece(1, 0);
    clear_printed();
    EXPECT_EQ(print_piece(2, 0), 0);
    EXPECT_EQ(printed(), RETURN_BLOCK + esc("ESC&k0S") + SIX_LINES + delivery_block(40) +
                             laser_bars(BARS, 2892) + "\f");
}

TEST_F(piece_test, BulkRunClosing) {
    const struct {
        char family;
        std::string bytes;
    } cases[] = {{'H', esc("ESCE")}, {'L', std::string("\x1b[K\x03\x00\x00" "1\x00", 8)}, {'D', esc("ESCE")}, {'M', ""}};
    for (const auto &c : cases) {
        use(c.family, 10);
        clear_printed();
        send_bulk_run_closing();
        EXPECT_EQ(printed(), c.bytes) << c.family;
        clear_printed();
        send_single_job_closing();
        // A single job on 'D' closes with nothing because its piece already ends with ESC9 and a
        // form feed; the other families close a single job as they close a bulk run, and 'M' sends
        // nothing for either.
        EXPECT_EQ(printed(), c.family == 'D' ? "" : c.bytes) << c.family;
    }
}

TEST_F(piece_test, No10EnvelopeOnDeskjet) {
    use('D', 10);
    EXPECT_EQ(print_piece(0, 0), 0);
    send_single_job_closing();
    // Each raster row is five data bytes; explicit lengths keep the zero bytes of the short and
    // blank rows.
    std::string tall = esc("ESC*b0m5W") + std::string("\xff\xff\xff\xff\xf8", 5);
    std::string shrt = esc("ESC*b0m5W") + std::string("\x00\x00\x07\xff\xf8", 5);
    std::string blank = esc("ESC*b0m5W") + std::string(5, '\0');
    std::string rows;
    // Bars go from the last, index 61, back to the first, each as 7 rows of its pattern and 7
    // blank rows, 868 rows in all.
    for (int i = 61; i >= 0; --i) {
        for (int k = 0; k < 7; ++k) rows += BARS[i] == '1' ? tall : shrt;
        for (int k = 0; k < 7; ++k) rows += blank;
    }
    std::string expected = esc("ESCE" "ESC*p4N" "ESC&l1O" "ESC&a15L" "ESC&a0c0R") + RETURN_BLOCK +
                           esc("ESC&k0S") + SIX_LINES + delivery_block(40) +
                           esc("ESC*r0UESC*t300RESC&a0v10080HESC*p2515x0700YESC*o1d1QESC*r1A") + rows +
                           esc("ESC*rC") + esc("ESC9") + "\f";
    EXPECT_EQ(printed(), expected);
}

TEST_F(piece_test, DeskjetCompressedReturnAndMargins) {
    settings.return_size() = 'C';
    const struct {
        int paper;
        const char *margin;
    } cases[] = {{7, "ESC&a34L"}, {9, "ESC&a20L"}, {10, "ESC&a15L"}};
    // The left margin depends on the paper (34, 20, 15), and the compressed size adds ESC&k2S
    // after ESC&a0c0R.
    for (const auto &c : cases) {
        use('D', c.paper);
        clear_printed();
        print_piece(0, 0);
        std::string head = esc("ESCE" "ESC*p4N" "ESC&l1O") + esc(c.margin) + esc("ESC&a0c0R" "ESC&k2S") +
                           RETURN_BLOCK + esc("ESC&k0S");
        EXPECT_EQ(printed().substr(0, head.size()), head) << c.paper;
    }
}

TEST_F(piece_test, No10EnvelopeOnDotMatrix) {
    for (char size : {'C', 'N'}) {
        use('M', 10);
        settings.return_size() = static_cast<unsigned char>(size);
        clear_printed();
        EXPECT_EQ(print_piece(0, 0), 0);
        send_single_job_closing();
        // The bars take four graphics passes: two with the tall and short patterns, an ESCJ
        // advance of 3, then two with the low pattern, each pass after a carriage return and the
        // 40-blank indent.
        const char *tall = "\xff\xff\0\0\0\0", *shrt = "\x07\x07\0\0\0\0", *low = "\x01\x01\0\0\0\0";
        std::string in = blanks(40);
        std::string bars = in + dot_pass(BARS, tall, shrt) + "\r" + in + dot_pass(BARS, tall, shrt) + esc("ESCJ") +
                           "\x03\r" + in + dot_pass(BARS, low, low) + "\r" + in + dot_pass(BARS, low, low) +
                           esc("ESC2") + "\r\n";
        // The compressed size adds \x0f before the return block; \x12 follows the block with
        // either size.
        std::string expected = esc("ESC2ESCA") + "\x0c" + esc("ESCG") + (size == 'C' ? "\x0f" : "") +
                               RETURN_BLOCK + "\x12" + SIX_LINES + delivery_block(40) + bars + "\f";
        EXPECT_EQ(printed(), expected) << size;
    }
}

TEST_F(piece_test, MonarchOnDotMatrixNormalSizeStillSendsDc2) {
    use('M', 7);
    print_piece(0, 0);
    // On paper 7 the dot-matrix stream has four spacing lines and a 25-blank indent, and still
    // sends \x12 after the normal-size return block.
    std::string head = esc("ESC2ESCA") + "\x0c" + esc("ESCG") + RETURN_BLOCK + "\x12\r\n\r\n\r\n\r\n" + blanks(25) + "JOHN";
    EXPECT_EQ(printed().substr(0, head.size()), head);
    EXPECT_EQ(printed().find('\x0f'), std::string::npos);
}

TEST_F(piece_test, DotMatrixLaterPiecesSendNoStart) {
    use('M', 9);
    print_piece(2, 0);
    // A later piece starts straight with ESCG and the carriage return of the return block, without
    // ESC2ESCA and \x0c.
    EXPECT_EQ(printed().substr(0, 3), esc("ESCG") + "\r");
}

TEST_F(piece_test, EscAtPrinterPromptReturns4AndSendsNothing) {
    // With this status print_piece prompts; Escape at the prompt cancels before any byte is sent
    // and rings one bell.
    plat::printer_set_test_status(0x00);  // not selected
    console.byte(27);
    EXPECT_EQ(print_piece(0, 0), PRINT_CANCELLED);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(console.bells, 1);
}

TEST_F(piece_test, OtherKeyAtPrinterPromptTestsAgain) {
    plat::printer_set_test_status(0x20);  // out of paper
    // The typed x makes the code test the printer again instead of cancelling; the Escape after it
    // cancels, and no input is left, so both keys were read.
    console.type("x");
    console.byte(27);
    EXPECT_EQ(print_piece(0, 0), PRINT_CANCELLED);
    EXPECT_EQ(console.pending_input(), 0u);
    EXPECT_EQ(printed(), "");
}

TEST_F(piece_test, PositionCursor) {
    // The row is written with two digits and the column with three; 115 and 1234 keep only their
    // leading 11 and 123.
    position_cursor(7, 43);
    position_cursor(115, 1234);
    EXPECT_EQ(printed(), esc("ESC&a07RESC&a043C" "ESC&a11RESC&a123C"));
}

TEST_F(piece_test, LineFeedsReachPrinterAsCrLf) {
    print_piece(0, 0);
    const std::string &out = printed();
    size_t lf = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\n') continue;
        ++lf;
        EXPECT_EQ(out[i - 1], '\r') << "at " << i;
    }
    // Five return-block lines, six spacing lines and three delivery lines; the laser bars add no
    // line feed.
    EXPECT_EQ(lf, 5u + 6u + 3u);
}

TEST_F(piece_test, UnknownPaperPrintsAsNo10Envelope) {
    // Paper 12 is unknown, so apply_paper_layout returns 1 and switches to paper 10; the piece
    // then matches the No. 10 stream, without a closing.
    settings.paper_number() = 12;
    EXPECT_EQ(apply_paper_layout(), 1);
    print_piece(0, 0);
    std::string expected = esc("ESCE" "ESC&l6H" "ESC&l81A" "ESC&l1O" "ESC&l1EESC&a0L") + RETURN_BLOCK +
                           esc("ESC&k0S") + SIX_LINES + delivery_block(40) + laser_bars(BARS, 2892);
    EXPECT_EQ(printed(), expected);
}

TEST_F(piece_test, BadAddressTextsPrintWithoutStrayBytes) {
    // Empty name, city and ZIP; a ZIP with a blank or letters; address lines
    // without digits.
    send_address = make_address("", "MAIN STREET", "", "", "", "NY", "");
    print_piece(0, 0);
    // The empty name and city still give indented lines, NY keeps a trailing blank, and with no
    // ZIP no bars follow the block.
    std::string expected = esc("ESCE" "ESC&l6H" "ESC&l81A" "ESC&l1O" "ESC&l1EESC&a0L") + RETURN_BLOCK +
                           esc("ESC&k0S") + SIX_LINES + blanks(40) + "\r\n" + blanks(40) + "MAIN STREET\r\n" +
                           blanks(40) + "NY \r\n";
    EXPECT_EQ(printed(), expected);

    clear_printed();
    send_address = make_address("X", "MAIN STREET", "", "", "TOWN", "NY", "12A45-67 9");
    print_piece(2, 0);
    // Ten characters: the delivery point is added (99: no number); the
    // letter and the blank are skipped in the bars.
    std::string tail = laser_bars(postnet_bars("124567999"), 2892) + "\f";
    // Only the tail is compared, since the text before it follows the layout checked above.
    EXPECT_EQ(printed().substr(printed().size() - tail.size()), tail);
}

}  // namespace
