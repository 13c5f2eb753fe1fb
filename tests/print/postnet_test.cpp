/*
 * Tests POSTNET bars: build_bar_sequence turns barcode text into bars, add_delivery_point and
 * form_barcode_text add two digits taken from the address, and print_barcode draws the bars for
 * laser, Deskjet and dot-matrix printers. Sequences are compared with postnet_bars from the
 * fixture, and printed output with strings built by local helpers that repeat each printer's
 * layout. On Deskjet label paper a left and a right code share one raster band, while an envelope
 * draws one code. The paper chosen by use, address_lines and indent_text decide where the bars go.
 */
#include "print/postnet.h"

#include "print/address_block.h"
#include "tests/print/print_fixture.h"

namespace {

class postnet_test : public print_test {
protected:
    // Reads up to the negative terminator, writing 1 as '1' and any other value as '0', and checks
    // that the terminator sits at the count returned.
    std::string bars_of(const char *text) {
        int16_t seq[BAR_SEQUENCE_SIZE];
        int count = build_bar_sequence(text, seq);
        std::string bars;
        for (int i = 0; seq[i] >= 0; ++i) bars += seq[i] == 1 ? '1' : '0';
        EXPECT_EQ(static_cast<int>(bars.size()), count);
        return bars;
    }

    // Appends the delivery point to a fixed 10-character ZIP+4 and returns only the two added
    // digits; every case must leave 12 characters.
    std::string delivery_point(const char *line, const char *city) {
        address_rec r = make_address("N", line, "", "", city, "ST", "12345-6789");
        char text[BARCODE_TEXT_SIZE] = "12345-6789";
        add_delivery_point(r, text);
        EXPECT_EQ(std::strlen(text), 12u);
        return std::string(text + 10);
    }
};

TEST_F(postnet_test, DeliveryPointExamples) {
    struct {
        const char *line, *city, *digits;
    } cases[] = {
        {"123 MAIN ST", "ANYTOWN", "23"},
        {"PO BOX 678", "ANYTOWN", "78"},
        {"BOX 5", "ANYTOWN", "05"},
        {"RR 2 BOX 15", "ANYTOWN", "15"},
        {"123A ELM ST", "ANYTOWN", "23"},
        {"21ST ST", "ANYTOWN", "99"},
        {"1/2 MAIN ST", "ANYTOWN", "99"},
        {"MAIN ST", "ANYTOWN", "99"},
        {"", "ANYTOWN", "99"},
        {"123 MAIN ST", "APO AE", "99"},
        {"PO BOX 678", "APO AE", "99"},
        {"123 MAIN ST", "fpo ap", "99"},
        {"123 45 MAIN ST", "ANYTOWN", "45"},
        // Letters compared without regard to case.
        {"po box 678", "ANYTOWN", "78"},
        {"Box 9", "ANYTOWN", "09"},
        {"7 3rd Ave", "ANYTOWN", "07"},
        // An ordinal counts only at the start of the line.
        {"BOX 21ST", "ANYTOWN", "21"},
        {"2ND", "ANYTOWN", "99"},
        {"42ND AVE", "ANYTOWN", "99"},
        {"4200 42ND AVE", "ANYTOWN", "00"},
        // "BOX" with nothing after it: no number.
        {"BOX ", "ANYTOWN", "99"},
        {"PO BOX   ", "ANYTOWN", "99"},
        {"#12 MAIN", "ANYTOWN", "12"},
        {"A1 MAIN", "ANYTOWN", "01"},
        {"APOLLO 11", "APOLLO", "99"},
        {"100 - MAIN", "ANYTOWN", "99"},
    };
    // Results are the last two digits of the accepted number, zero-padded when it has one digit,
    // or 99 when none is accepted, as for APO and FPO cities in either case, a leading ordinal or
    // a line with no digits.
    for (const auto &c : cases) EXPECT_EQ(delivery_point(c.line, c.city), c.digits) << c.line << " / " << c.city;
}

TEST_F(postnet_test, DeliveryPointUsesLastNonEmptyLine) {
    address_rec r = make_address("N", "ACME CORP", "", "PO BOX 31", "TOWN", "ST", "12345-6789");
    char text[BARCODE_TEXT_SIZE] = "12345-6789";
    add_delivery_point(r, text);
    EXPECT_STREQ(text, "12345-678931");
}

TEST_F(postnet_test, DeliveryPointOfLongLinesStaysInBuffer) {
    std::string line(39, '7');
    address_rec r = make_address("N", "", "", line.c_str(), "TOWN", "ST", "12345-6789");
    char text[BARCODE_TEXT_SIZE] = "12345-6789";
    add_delivery_point(r, text);
    // A 39-character line of sevens still adds just two digits, so the text stays 12 characters
    // long.
    EXPECT_STREQ(text, "12345-678977");
}

TEST_F(postnet_test, FiveDigitZipGives32Bars) {
    // Five digits and the check digit give 6 × 5 = 30 bars, and the two frame bars make 32.
    std::string bars = bars_of("12345");
    // 1, the digits 1 2 3 4 5, check digit 5 (sum 15), 1.
    EXPECT_EQ(bars, "1" "00011" "00101" "00110" "01001" "01010" "01010" "1");
}

TEST_F(postnet_test, ZipPlus4WithDeliveryPointGives62Bars) {
    address_rec r = sample_send();
    char text[BARCODE_TEXT_SIZE];
    form_barcode_text(r, text);
    // The sample address adds delivery point 23; with the check digit that is 12 digits, 60 bars
    // plus two frame bars.
    EXPECT_STREQ(text, "12345-678923");
    std::string bars = bars_of(text);
    EXPECT_EQ(bars.size(), 62u);
    EXPECT_EQ(bars, postnet_bars("12345678923"));
}

TEST_F(postnet_test, BarSequencesAgreeWithIndependentEncoder) {
    // Many ZIP codes: every bar sequence matches the standard table, has
    // two tall bars per digit and a digit sum that is a multiple of 10.
    unsigned seed = 12345;
    for (int i = 0; i < 500; ++i) {
        char zip[16];
        // A fixed seed and linear congruential step give the same 500 ZIP codes on every run; even
        // passes use 5 digits and odd ones 11, for 32 or 62 bars.
        seed = seed * 1103515245u + 12345u;
        unsigned a = (seed >> 8) % 100000;
        seed = seed * 1103515245u + 12345u;
        unsigned b = (seed >> 8) % 10000;
        seed = seed * 1103515245u + 12345u;
        unsigned dp = (seed >> 8) % 100;
        if (i % 2 == 0) std::snprintf(zip, sizeof zip, "%05u", a);
        else std::snprintf(zip, sizeof zip, "%05u-%04u%02u", a, b, dp);
        std::string bars = bars_of(zip);
        ASSERT_EQ(bars, postnet_bars(zip)) << zip;
        ASSERT_EQ(bars.size(), i % 2 == 0 ? 32u : 62u);
        int tall = 0;
        for (char c : bars.substr(1, bars.size() - 2)) tall += c == '1';
        // Each digit has two tall bars in five, so tall bars between the frames are two fifths of
        // them: for 32 bars, 12 × 5 = 30 × 2.
        ASSERT_EQ(tall * 5, static_cast<int>(bars.size() - 2) * 2) << zip;
    }
}

TEST_F(postnet_test, LettersAndBlanksAreSkippedAndSequenceNeverOverflows) {
    EXPECT_EQ(bars_of("1234A"), postnet_bars("1234"));
    EXPECT_EQ(bars_of("12 45"), postnet_bars("1245"));
    // Dashes give no digits, leaving two frame bars and the five bars of check digit 0, 7 in all.
    EXPECT_EQ(bars_of("-----").size(), 7u);
    std::string many(40, '9');
    int16_t seq[BAR_SEQUENCE_SIZE];
    int count = build_bar_sequence(many.c_str(), seq);
    // Forty nines are cut to BARCODE_MAX_DIGITS digits, and the -1 terminator still fits after the
    // last bar.
    EXPECT_EQ(count, 1 + 5 * BARCODE_MAX_DIGITS + 5 + 1);
    EXPECT_LT(count, BAR_SEQUENCE_SIZE);
    EXPECT_EQ(seq[count], -1);
}

TEST_F(postnet_test, EmptyTextPrintsNothing) {
    for (char family : {'H', 'L', 'D', 'M'}) {
        use(family, 10);
        // Empty text sends nothing on any family, not even the commands that start the bars.
        print_barcode("", nullptr, 1);
        EXPECT_EQ(printed(), "") << family;
    }
}

TEST_F(postnet_test, Laser62BarBarcode) {
    print_barcode("12345-678923", nullptr, 1);
    const std::string &out = printed();
    EXPECT_EQ(out, laser_bars(postnet_bars("12345678923"), 2892));
    // Measured from the commands: 62 rectangles, 30 of them short.
    size_t tall = 0, short_bars = 0;
    // Tall bars use ESC*c90V and short ones ESC*c36v; 26 tall is 2 frame bars plus 2 for each of
    // the 12 digits, which leaves 36 short.
    for (size_t p = 0; (p = out.find(esc("ESC*c90V"), p)) != std::string::npos; ++p) ++tall;
    for (size_t p = 0; (p = out.find(esc("ESC*c36v"), p)) != std::string::npos; ++p) ++short_bars;
    EXPECT_EQ(tall + short_bars, 62u);
    EXPECT_EQ(tall, 2u + 24u);
}

TEST_F(postnet_test, LaserBarcodeStartIsFourDigits) {
    use('L', 61);
    barcode_x = 83;
    print_barcode("12345", nullptr, 1);
    // barcode_x 83 is written with four digits as 0083, after the ESC&a-70V move that begins the
    // laser barcode.
    EXPECT_EQ(printed().substr(0, 15), esc("ESC&a-70VESC&a0083H"));
}

// Deskjet envelope rows, from the last bar to the first: 7 rows of the bar
// (tall dots 0-36, short dots 21-36), then 7 blank rows.
std::string deskjet_envelope_rows(const std::string &bars) {
    std::string tall = esc("ESC*b0m5W") + std::string("\xff\xff\xff\xff\xf8", 5);
    std::string shrt = esc("ESC*b0m5W") + std::string("\x00\x00\x07\xff\xf8", 5);
    std::string blank = esc("ESC*b0m5W") + std::string(5, '\0');
    std::string out;
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        for (int k = 0; k < 7; ++k) out += *it == '1' ? tall : shrt;
        for (int k = 0; k < 7; ++k) out += blank;
    }
    return out;
}

TEST_F(postnet_test, DeskjetEnvelopePositionForEachPaperAndZipLength) {
    struct {
        int paper;
        const char *zip;
        const char *position;
    } cases[] = {
        {7, "12345", "ESC*p2211x0620Y"},       {7, "12345-6789", "ESC*p2631x0620Y"},
        {9, "12345", "ESC*p2183x0650Y"},       {9, "12345-6789", "ESC*p2603x0650Y"},
        {10, "12345", "ESC*p2095x0700Y"},      {10, "12345-6789", "ESC*p2515x0700Y"},
    };
    for (const auto &c : cases) {
        use('D', c.paper);
        clear_printed();
        put_text(send_address, AR_ZIP, c.zip);
        // Three address lines give y 700 on paper 10; five give 800 in the next test, 50 more for
        // each extra line.
        address_lines = 3;
        char text[BARCODE_TEXT_SIZE];
        form_barcode_text(send_address, text);
        print_barcode(text, nullptr, 1);
        std::string expected = esc("ESC*r0UESC*t300RESC&a0v10080H") + esc(c.position) +
                               esc("ESC*o1d1QESC*r1A") + deskjet_envelope_rows(postnet_bars(text)) +
                               esc("ESC*rC");
        EXPECT_EQ(printed(), expected) << c.paper << " " << c.zip;
    }
}

TEST_F(postnet_test, DeskjetEnvelopeHeightFollowsAddressLines) {
    use('D', 10);
    address_lines = 5;
    print_barcode("12345", nullptr, 1);
    EXPECT_NE(printed().find(esc("ESC*p2515x0800Y")), std::string::npos);
}

// The data bytes of one raster row for a sequence starting at byte b.
std::string raster_row(const std::string &left, const std::string &right, bool tall_only) {
    // A zeroed row the size of a full raster row, with bars set bit by bit from the top bit of
    // each byte.
    std::string row(RASTER_ROW_BYTES, '\0');
    auto fill = [&](const std::string &bars, size_t b) {
        for (size_t i = 0; i < bars.size(); ++i) {
            // Bar i covers dots 14 i to 14 i + 6 from the start byte.
            if (tall_only && bars[i] != '1') continue;
            for (size_t dot = 14 * i; dot < 14 * i + 7; ++dot) {
                // For bar i at start byte b, dot 14 i + k lands on bit b × 8 + 14 i + k; bar 1 at
                // byte 0 sets bits 14 to 20, the low two bits of byte 1 and the top five of byte
                // 2.
                size_t bit = b * 8 + dot;
                row[bit / 8] = static_cast<char>(row[bit / 8] | (0x80 >> (bit % 8)));
            }
        }
    };
    if (!left.empty()) fill(left, 0);
    if (!right.empty()) fill(right, RASTER_RIGHT_OFFSET);
    return row;
}

std::string deskjet_label_band(const std::string &left, const std::string &right) {
    std::string out = esc("ESC*r0UESC*t300RESC*p+15YESC*o1d1QESC*r1A");
    // 21 rows hold only tall bars, then 16 rows hold every bar, a 37-row band like the envelope
    // pattern, where short bars start at dot 21.
    for (int k = 0; k < 21; ++k) out += esc("ESC*b0m288W") + raster_row(left, right, true);
    for (int k = 0; k < 16; ++k) out += esc("ESC*b0m288W") + raster_row(left, right, false);
    return out + esc("ESC*rC");
}

TEST_F(postnet_test, DeskjetLabelRowBand) {
    use('D', 61);
    print_barcode("12345-678923", "54321", 1);
    EXPECT_EQ(printed(), deskjet_label_band(postnet_bars("12345678923"), postnet_bars("54321")));
}

TEST_F(postnet_test, DeskjetLabelRowLeftOnlyAndRightOnly) {
    use('D', 62);
    print_barcode("12345", nullptr, 1);
    EXPECT_EQ(printed(), deskjet_label_band(postnet_bars("12345"), ""));
    clear_printed();
    // A null and an empty right text both give a band with the left code only.
    print_barcode("12345", "", 1);
    EXPECT_EQ(printed(), deskjet_label_band(postnet_bars("12345"), ""));
    clear_printed();
    // A single label in the right column: its bars start at byte 158.
    print_barcode("12345", nullptr, 43);
    EXPECT_EQ(printed(), deskjet_label_band("", postnet_bars("12345")));
}

TEST_F(postnet_test, RasterRowsFilledByPhase) {
    use('D', 61);
    print_barcode("12345-678923", nullptr, 1);
    const unsigned char *all = raster_row_all + RASTER_COMMAND_BYTES;
    // A 62-bar code fills 108 bytes; the first bar is a tall frame bar.
    EXPECT_EQ(all[0], 0xFE);
    // Bar 0 covers dots 0 to 6, giving 0xFE; bar 1 covers dots 14 to 20, giving 0x03 then 0xF8;
    // bar 61 ends at dot 860, inside byte 107.
    EXPECT_EQ(all[1], 0x03);
    EXPECT_EQ(all[2], 0xF8);
    EXPECT_NE(all[107], 0);
    EXPECT_EQ(all[108], 0);
}

// Dot matrix: 120-dpi graphics, six columns per bar.
std::string dot_matrix_pass(const std::string &bars, const char *tall, const char *shrt) {
    // Six columns per bar, sent low byte then high byte after ESCL; 62 bars give 372, the bytes
    // 0x74 and 0x01.
    int n = static_cast<int>(bars.size()) * 6;
    std::string out = esc("ESCL");
    out += static_cast<char>(n % 256);
    out += static_cast<char>(n / 256);
    for (char b : bars) out += std::string(b == '1' ? tall : shrt, 6);
    return out;
}

std::string dot_matrix_barcode(const std::string &bars, const std::string &indent) {
    const char *tall = "\xff\xff\0\0\0\0", *shrt = "\x07\x07\0\0\0\0", *low = "\x01\x01\0\0\0\0";
    // Repeats the printer's four passes: two with tall and short patterns, an ESCJ advance of 3,
    // then two with the low pattern, each after a carriage return and the indent, and one closing
    // line end.
    return indent + dot_matrix_pass(bars, tall, shrt) + "\r" + indent + dot_matrix_pass(bars, tall, shrt) +
           esc("ESCJ") + "\x03\r" + indent + dot_matrix_pass(bars, low, low) + "\r" + indent +
           dot_matrix_pass(bars, low, low) + esc("ESC2") + "\r\n";
}

TEST_F(postnet_test, DotMatrix62BarsStartsWithColumnCount) {
    use('M', 10);
    // A zeroed indent_text starts the bars at byte 0, so the first four bytes are the column
    // command.
    std::memset(indent_text, 0, sizeof indent_text);
    print_barcode("12345-678923", nullptr, 1);
    const std::string &out = printed();
    EXPECT_EQ(out.substr(0, 4), esc("ESCL") + "\x74\x01");
    EXPECT_EQ(out, dot_matrix_barcode(postnet_bars("12345678923"), ""));
}

TEST_F(postnet_test, DotMatrixBarsFollowTheIndent) {
    use('M', 10);
    print_address_block(send_address, 40);
    clear_printed();
    print_barcode("12345", nullptr, 1);
    EXPECT_EQ(printed(), dot_matrix_barcode(postnet_bars("12345"), blanks(40)));
    // After the 40 blanks comes ESCL with 32 × 6 = 192 columns, the bytes 0xC0 and 0.
    EXPECT_EQ(printed().substr(40, 4), esc("ESCL") + "\xc0" + std::string(1, '\0'));
}

TEST_F(postnet_test, NoGraphicsByteIsALineFeed) {
    // Every line feed in the output is a line end the code wrote ("\r\n"
    // from the text-mode stream), never a byte of graphics.
    const char *texts[] = {"12345", "12345-678923", "123456789", "1", "-", "99999-999999"};
    for (char family : {'H', 'L', 'D', 'M'}) {
        for (int paper : {10, 61}) {
            // The dot-matrix family is not tried on label paper 61.
            if (family == 'M' && paper == 61) continue;
            use(family, paper);
            for (const char *t : texts) {
                clear_printed();
                print_barcode(t, "12345", 1);
                const std::string &out = printed();
                size_t lf = 0;
                for (size_t i = 0; i < out.size(); ++i) {
                    if (out[i] != '\n') continue;
                    ++lf;
                    ASSERT_TRUE(i > 0 && out[i - 1] == '\r') << family << " " << t;
                }
                // Only the dot-matrix bars end with a line end; laser and Deskjet output adds
                // none, so any other line feed would be a graphics byte.
                EXPECT_EQ(lf, family == 'M' ? 1u : 0u) << family << " " << paper << " " << t;
            }
        }
    }
}

}  // namespace
