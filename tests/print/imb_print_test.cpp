// The Intelligent Mail barcode as printed: the bars read back from the bytes
// of every printer family equal those of the tests' own encoder for
// hundreds of codes and for the Postal Service's published examples, with
// the Postal Service's geometry; serial numbers advance piece by piece;
// POSTNET stays byte for byte when it is chosen.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "print/address_block.h"
#include "print/barcode.h"
#include "print/imb.h"
#include "print/imb_graphics.h"
#include "print/labels.h"
#include "print/piece.h"
#include "tests/print/imb_readback.h"
#include "tests/print/imb_reference.h"
#include "tests/print/print_fixture.h"

namespace {

using imb_readback::bar;
using imb_readback::bar_states;
using imb_readback::expect_imb_geometry;

// The Postal Service's published examples: one tracking code with the four
// lengths of routing code.
const char EXAMPLE_TRACKING[] = "01234567094987654321";
struct published {
    const char *routing, *bars;
};
const published EXAMPLES[] = {
    {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};

barcode_settings imb_settings(const std::string &id, const std::string &service, const std::string &mailer,
                              uint32_t serial) {
    barcode_settings bs;
    bs.kind = barcode_kind::imb;
    bs.barcode_id = id;
    bs.service_type = service;
    bs.mailer_id = mailer;
    bs.next_serial = serial;
    return bs;
}

// The tracking code written out here: the serial number zero-filled to the
// 15 digits that the mailer ID leaves.
std::string tracking(const barcode_settings &bs, uint32_t serial) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*u", static_cast<int>(15 - bs.mailer_id.size()), serial);
    return bs.barcode_id + bs.service_type + bs.mailer_id + digits;
}

// The routing code of a barcode text: its digits.
std::string routing(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != '-') out += c;
    return out;
}

// A repeatable stream of test codes.
struct code_source {
    uint64_t state = 88172645463325252ULL;
    uint32_t next(uint32_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state % n);
    }
    std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + next(10));
        return s;
    }
    // Settings with any valid fields: a 6-digit mailer ID (not beginning
    // with 9) or a 9-digit one (beginning with 9).
    barcode_settings settings() {
        std::string id = digits(1) + static_cast<char>('0' + next(5));
        std::string mailer = next(2) ? static_cast<char>('0' + next(9)) + digits(5) : "9" + digits(8);
        uint32_t limit = mailer.size() == 6 ? 1000000000u : 1000000u;
        return imb_settings(id, digits(3), mailer, next(limit));
    }
    // A barcode text: a 5-digit ZIP or a ZIP+4 with delivery-point digits.
    std::string barcode_text() { return next(2) ? digits(5) : digits(5) + "-" + digits(6); }
};

// Where the bars of each family are read from the bytes.
struct family {
    const char *name;
    char printer;
    int paper;
    int column;
    std::function<std::vector<bar>(const std::string &)> read;
};

std::vector<bar> laser(const std::string &b) { return imb_readback::laser_bars(b); }
std::vector<bar> deskjet_envelope(const std::string &b) { return imb_readback::deskjet_envelope_bars(b); }
std::vector<bar> deskjet_left(const std::string &b) { return imb_readback::deskjet_label_bars(b, 0, 8 * 158); }
std::vector<bar> deskjet_right(const std::string &b) { return imb_readback::deskjet_label_bars(b, 8 * 158, 2304); }
std::vector<bar> dot_matrix(const std::string &b) { return imb_readback::dot_matrix_bars(b); }

const std::vector<family> FAMILIES = {
    {"HP laser #10 envelope", 'H', 10, 1, laser},
    {"IBM laser #7 3/4 envelope", 'L', 7, 1, laser},
    {"HP laser label, right column", 'H', 62, 43, laser},
    {"Deskjet #10 envelope", 'D', 10, 1, deskjet_envelope},
    {"Deskjet #9 envelope", 'D', 9, 1, deskjet_envelope},
    {"Deskjet label, left", 'D', 61, 1, deskjet_left},
    {"Deskjet label, right column", 'D', 63, 43, deskjet_right},
    {"dot matrix #10 envelope", 'M', 10, 1, dot_matrix},
    {"dot matrix label", 'M', 13, 1, dot_matrix},
};

class imb_print_test : public print_test {
protected:
    void use_family(const family &f) {
        use(f.printer, f.paper);
        barcode_x = f.column == 1 ? 83 : 3096;
        address_lines = 3;
        std::memset(indent_text, 0, sizeof indent_text);
        clear_printed();
    }
};

// The tests' encoder gives the bars the Postal Service publishes.
TEST(imb_reference_test, ReproducesThePublishedExamples) {
    for (const published &e : EXAMPLES) EXPECT_EQ(imb_ref::encode(EXAMPLE_TRACKING, e.routing), e.bars) << e.routing;
}

// Hundreds of codes through the printing path of every family: each piece
// takes the next serial number, and the bars read back from the bytes are
// those of the tests' encoder, in the Postal Service's geometry.
TEST_F(imb_print_test, BarsReadBackFromEveryFamilyMatchTheReference) {
    code_source codes;
    for (const family &f : FAMILIES) {
        for (int n = 0; n < 150; ++n) {
            use_family(f);
            barcode_settings bs = codes.settings();
            uint32_t serial = bs.next_serial;
            std::string text = codes.barcode_text();
            ASSERT_TRUE(print_piece_barcode(text.c_str(), nullptr, f.column, &bs)) << f.name;
            const std::string &out = printed();
            std::string what = std::string(f.name) + ", " + tracking(bs, serial) + " " + text;
            std::vector<bar> bars = f.read(out);
            ASSERT_EQ(bar_states(bars), imb_ref::encode(tracking(bs, serial), routing(text))) << what;
            if (n < 5) expect_imb_geometry(bars, what);
            // No graphics byte is a line feed, which the text-mode printer
            // stream would turn into two bytes.
            ASSERT_EQ(out.find('\n'), std::string::npos) << what;
            EXPECT_EQ(bs.next_serial, (serial + 1) % (bs.mailer_id.size() == 6 ? 1000000000u : 1000000u));
            EXPECT_TRUE(bs.serial_unsaved);
        }
    }
}

// The published examples through the bytes of every family, with each
// length of routing code.
TEST_F(imb_print_test, PublishedExamplesReadBackFromEveryFamily) {
    for (const family &f : FAMILIES) {
        for (const published &e : EXAMPLES) {
            use_family(f);
            imb_bars bars;
            std::string error;
            ASSERT_TRUE(imb_encode(EXAMPLE_TRACKING, e.routing, &bars, &error)) << error;
            print_imb_bars(&bars, nullptr, f.column);
            EXPECT_EQ(bar_states(f.read(printed())), e.bars) << f.name << " " << e.routing;
        }
    }
    // The routing codes a piece can have, from its ZIP code: 5 digits, or a
    // ZIP+4 with delivery-point digits.
    barcode_settings bs = imb_settings("01", "234", "567094", 987654321);
    use('H', 10);
    clear_printed();
    print_piece_barcode("01234", nullptr, 1, &bs);
    EXPECT_EQ(bar_states(laser(printed())), EXAMPLES[1].bars);
    bs.next_serial = 987654321;
    clear_printed();
    print_piece_barcode("01234-567891", nullptr, 1, &bs);
    EXPECT_EQ(bar_states(laser(printed())), EXAMPLES[3].bars);
}

// A Deskjet label row: the left label's bars from byte 0 and the right
// label's from byte 158 in one raster band, numbered left then right.
TEST_F(imb_print_test, DeskjetLabelRowCarriesTwoCodesInOrder) {
    code_source codes;
    for (int n = 0; n < 100; ++n) {
        use('D', 61);
        clear_printed();
        barcode_settings bs = codes.settings();
        uint32_t serial = bs.next_serial;
        std::string left = codes.barcode_text(), right = codes.barcode_text();
        print_piece_barcode(left.c_str(), right.c_str(), 1, &bs);
        const std::string &out = printed();
        EXPECT_EQ(bar_states(deskjet_left(out)), imb_ref::encode(tracking(bs, serial), routing(left)));
        uint32_t second = (serial + 1) % (bs.mailer_id.size() == 6 ? 1000000000u : 1000000u);
        EXPECT_EQ(bar_states(deskjet_right(out)), imb_ref::encode(tracking(bs, second), routing(right)));
    }
    // A right slot without a usable ZIP code: only the left code.
    use('D', 61);
    clear_printed();
    barcode_settings bs = imb_settings("00", "040", "123456", 7);
    print_piece_barcode("12345", "", 1, &bs);
    EXPECT_EQ(deskjet_right(printed()).size(), 0u);
    EXPECT_EQ(bs.next_serial, 8u);
}

// How far the paper moves for a dot-matrix label (in 1/216 inch), read from
// the bytes.
int label_advance(const std::string &bytes) {
    int advance = 0;
    imb_readback::dot_matrix_bars(bytes, &advance);
    return advance;
}

// Continuous labels: a label with an IMb moves the paper exactly as far as
// one with POSTNET, so labels after it do not creep.
TEST_F(imb_print_test, DotMatrixLabelKeepsTheLabelPitch) {
    use('M', 13);
    print_piece(0, 0);
    int postnet = label_advance(printed());
    barcode_settings bs = imb_settings("00", "040", "123456", 1);
    clear_printed();
    print_piece(0, 0, &bs);
    EXPECT_EQ(label_advance(printed()), postnet);
    EXPECT_EQ(postnet, 6 * 36 + 3);  // six lines and the one-dot advance of the bars
    EXPECT_EQ(bs.next_serial, 2u);
}

// A whole #10 envelope on the HP laser: everything but the barcode as with
// POSTNET, and the IMb where POSTNET would be.
TEST_F(imb_print_test, EnvelopeDiffersFromPostnetOnlyInTheBars) {
    print_piece(0, 0);
    std::string postnet = printed();
    barcode_settings bs = imb_settings("00", "700", "901234567", 42);
    clear_printed();
    ASSERT_EQ(print_piece(0, 0, &bs), 0);
    std::string imb = printed();
    size_t start = postnet.find(esc("ESC&a-70VESC&a2892H"));
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(imb.substr(0, start + 15), postnet.substr(0, start + 15));
    // 123 MAIN ST, 12345-6789: delivery point 23.
    EXPECT_EQ(bar_states(laser(imb.substr(start))), imb_ref::encode("00700901234567000042", "12345678923"));
    expect_imb_geometry(laser(imb.substr(start)), "envelope");
}

// The pieces of a bulk run take serial numbers one after another.
TEST_F(imb_print_test, BulkPiecesTakeConsecutiveSerialNumbers) {
    struct {
        char printer;
        int paper;
        std::function<std::vector<bar>(const std::string &)> read;
    } runs[] = {{'H', 9, laser},     {'D', 10, deskjet_envelope}, {'M', 7, dot_matrix},
                {'L', 61, laser},    {'D', 62, deskjet_left},     {'M', 13, dot_matrix}};
    const char *zips[] = {"10001", "20002-3333", "30003"};
    for (const auto &run : runs) {
        use(run.printer, run.paper);
        barcode_settings bs = imb_settings("00", "300", "555555", 999999998);
        for (int piece = 1; piece <= 3; ++piece) {
            send_address = make_address("ANN", "9 ELM ST", "", "", "TOWN", "ST", zips[piece - 1]);
            clear_printed();
            ASSERT_EQ(print_piece(piece, piece, &bs), 0);
            const std::string &out = printed();
            // The laser bars start with the move up to their top.
            size_t bars_start = run.printer == 'H' || run.printer == 'L' ? out.find(esc("ESC&a-70V")) : 0;
            ASSERT_NE(bars_start, std::string::npos);
            std::string expected_routing = routing(zips[piece - 1]);
            if (expected_routing.size() == 9) expected_routing += "09";  // 9 ELM ST
            // 999999998, 999999999, then 0 again.
            uint32_t serial = static_cast<uint32_t>((999999998u + static_cast<unsigned>(piece) - 1) % 1000000000u);
            EXPECT_EQ(bar_states(run.read(out.substr(bars_start))),
                      imb_ref::encode(tracking(bs, serial), expected_routing))
                << run.printer << " piece " << piece;
        }
        EXPECT_EQ(bs.next_serial, 1u);
    }
}

// Pieces that carry no barcode use no serial number.
TEST_F(imb_print_test, PiecesWithoutBarcodeUseNoSerialNumber) {
    barcode_settings bs = imb_settings("00", "040", "123456", 10);
    use('H', 60);  // labels of paper 60 carry no barcode
    print_piece(0, 1, &bs);
    EXPECT_EQ(bs.next_serial, 10u);

    use('M', 13);  // a 5-line address leaves no room on a dot-matrix label
    send_address = make_address("ANN", "LINE 1", "LINE 2", "LINE 3", "TOWN", "ST", "12345");
    print_piece(0, 0, &bs);
    EXPECT_EQ(bs.next_serial, 10u);

    use('H', 10);  // no ZIP code: no barcode, as with POSTNET
    send_address = make_address("ANN", "9 ELM ST", "", "", "TOWN", "ST", "");
    print_piece(0, 0, &bs);
    EXPECT_EQ(bs.next_serial, 10u);
    EXPECT_FALSE(bs.serial_unsaved);
    EXPECT_EQ(bs.pieces_without_imb, 0u);
}

// A ZIP code that gives no routing code prints no IMb rather than a wrong
// one; the piece is counted and the job's end says so.
TEST_F(imb_print_test, UnusableZipCodePrintsNoImbAndIsReported) {
    const char *bad[] = {"1234A", "1234", "12345-67", "12345 6789", "ABCDE-FGHI"};
    barcode_settings bs = imb_settings("00", "040", "123456", 10);
    for (const char *zip : bad) {
        send_address = make_address("ANN", "9 ELM ST", "", "", "TOWN", "ST", zip);
        clear_printed();
        print_piece(0, 0, &bs);
        EXPECT_EQ(printed().find(esc("ESC*c0P")), std::string::npos) << zip;
    }
    EXPECT_EQ(bs.next_serial, 10u);
    EXPECT_EQ(bs.pieces_without_imb, 5u);
    EXPECT_EQ(end_barcode_job(&bs), "e5 pieces printed without IMb: ZIP code not 5 or 9 digits");
    EXPECT_EQ(bs.pieces_without_imb, 0u);

    // On a dot-matrix label the missing barcode takes no line.
    use('M', 13);
    send_address = make_address("ANN", "9 ELM ST", "", "", "TOWN", "ST", "1234A");
    clear_printed();
    print_piece(0, 0, &bs);
    EXPECT_EQ(label_advance(printed()), 6 * 36);
    EXPECT_EQ(end_barcode_job(&bs), "e1 piece printed without IMb: ZIP code not 5 or 9 digits");
}

// Settings that do not form a tracking code never print an IMb; a second
// code is printed (and numbered) only on a Deskjet label row.
TEST_F(imb_print_test, OnlyWellFormedSettingsAndPlacesGetAnImb) {
    barcode_settings bad[] = {imb_settings("05", "040", "123456", 1), imb_settings("00", "40", "123456", 1),
                              imb_settings("00", "040", "912345", 1), imb_settings("00", "040", "12345678", 1),
                              imb_settings("00", "040", "912345678", 1000000)};
    for (barcode_settings &bs : bad) {
        clear_printed();
        EXPECT_FALSE(print_piece_barcode("12345", nullptr, 1, &bs)) << bs.barcode_id << bs.service_type << bs.mailer_id;
        EXPECT_EQ(printed(), "");
        EXPECT_EQ(bs.pieces_without_imb, 1u);
    }
    barcode_settings bs = imb_settings("00", "040", "123456", 1);
    for (char printer : {'H', 'M'}) {
        use(printer, 10);
        clear_printed();
        print_piece_barcode("12345", "67890", 1, &bs);
        EXPECT_EQ(bar_states(printer == 'H' ? laser(printed()) : dot_matrix(printed())).size(), 65u);
    }
    EXPECT_EQ(bs.next_serial, 3u);
}

// With POSTNET chosen in the settings every family prints exactly what it
// prints without settings.
TEST_F(imb_print_test, PostnetSettingsPrintTheSameBytes) {
    struct {
        char printer;
        int paper, label;
    } cases[] = {{'H', 10, 0}, {'L', 7, 0}, {'H', 61, 12}, {'D', 9, 0}, {'D', 64, 4}, {'M', 10, 0}, {'M', 13, 0}};
    barcode_settings postnet;  // kind postnet, with IMb fields that must not matter
    postnet.service_type = "040";
    postnet.mailer_id = "123456";
    for (const auto &c : cases) {
        use(c.printer, c.paper);
        clear_printed();
        print_piece(1, c.label);
        std::string plain = printed();
        clear_printed();
        print_piece(1, c.label, &postnet);
        EXPECT_EQ(printed(), plain) << c.printer << c.paper;
    }
    use('D', 61);
    address_rec slots[LABEL_ROW_SLOTS] = {sample_send(), sample_return(), {}};
    slots[2].clear();
    clear_printed();
    print_deskjet_label_row(slots, 0, 1);
    std::string plain = printed();
    clear_printed();
    print_deskjet_label_row(slots, 0, 1, &postnet);
    EXPECT_EQ(printed(), plain);
    EXPECT_FALSE(postnet.serial_unsaved);
}

// The serial number starts again at 0 after its largest value.
TEST_F(imb_print_test, SerialNumberWraps) {
    barcode_settings bs = imb_settings("00", "040", "912345678", 999999);
    clear_printed();
    print_piece_barcode("12345", nullptr, 1, &bs);
    EXPECT_EQ(bar_states(laser(printed())), imb_ref::encode("00040912345678999999", "12345"));
    EXPECT_EQ(bs.next_serial, 0u);
    clear_printed();
    print_piece_barcode("12345", nullptr, 1, &bs);
    EXPECT_EQ(bar_states(laser(printed())), imb_ref::encode("00040912345678000000", "12345"));
}

}  // namespace
