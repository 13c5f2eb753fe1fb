/*
 * Tests the permit imprint: a ruled box, then lines of class, discount, postage-paid, city and
 * permit number at a text column chosen from the envelope size. print_permit_imprint is called
 * directly to check its text and centring, and through print_piece to check which pieces carry it.
 * choose_permit_text_column must run after the paper and permit fields are set, and the column it
 * picks stays in force for later pieces. The fixture's printed() and clear_printed() capture and
 * reset what would go to the printer.
 */
#include "print/permit.h"

#include "print/piece.h"
#include "tests/print/print_fixture.h"

namespace {

class permit_test : public print_test {
protected:
    // Fills the permit fields before choosing the column, so each test starts with permit 1234 in
    // DALLAS, TX on the fixture's default paper, whose expected column is 131.
    void SetUp() override {
        print_test::SetUp();
        permit_number = 1234;
        std::strcpy(permit_city, "DALLAS");
        std::strcpy(permit_state, "TX");
        choose_permit_text_column();
    }
};

// Expected box on paper 10: the cursor goes to column 78 and row 0, then the rule commands draw
// the edges. Tests search for this string to find where the imprint starts.
const std::string BOX_10 = esc(
    "ESC&a78CESC&a0R"
    "ESC*c920HESC*c10VESC*c0P"
    "ESC*c10HESC*c745VESC*c0P"
    "ESC&a+735V"
    "ESC*c920HESC*c10VESC*c0P"
    "ESC&a+910HESC&a0R"
    "ESC*c10HESC*c745VESC*c0P");

TEST_F(permit_test, EveryClassAndDiscount) {
    const std::string col = esc("ESC&a131C");
    const std::string city = col + "     DALLAS, TX\r\n";
    const std::string permit = col + "  PERMIT NO. #1234\r\n";
    const std::string paid = col + " U.S. POSTAGE PAID\r\n";
    const std::string zip4 = col + "   ZIP+4 BARCODED\r\n";
    // For classes B and N without the discount, a blank line stands in for the ZIP+4 line, so
    // three lines stay above the city; class F uses two class lines and has four lines when
    // discounted.
    const struct {
        char cls, discount;
        std::string lines;
    } cases[] = {
        {'B', 'N', "\r\n" + col + "     BULK RATE\r\n" + paid},
        {'B', 'Y', col + "     BULK RATE\r\n" + zip4 + paid},
        {'N', 'N', "\r\n" + col + "   NONPROFIT ORG\r\n" + paid},
        {'N', 'Y', col + "   NONPROFIT ORG\r\n" + zip4 + paid},
        {'F', 'N', col + "     PRESORTED\r\n" + col + "    FIRST CLASS\r\n" + paid},
        {'F', 'Y', col + "     PRESORTED\r\n" + col + "    FIRST CLASS\r\n" + zip4 + paid},
    };
    for (const auto &c : cases) {
        mail_class = c.cls;
        zip4_discount = c.discount;
        clear_printed();
        print_permit_imprint();
        // Whole imprint: the box, a line end, then between ESC&k2S and ESC&k0S the class lines,
        // the city line and the permit line, in that order.
        std::string expected = BOX_10 + "\r\n" + esc("ESC&k2S") + c.lines + city + permit + esc("ESC&k0S");
        EXPECT_EQ(printed(), expected) << c.cls << c.discount;
    }
}

TEST_F(permit_test, CityAndPermitCentring) {
    struct {
        const char *city;
        long number;
        const char *city_line, *permit_line;
    } cases[] = {
        {"DALLAS", 1, "     DALLAS, TX", "   PERMIT NO. #1"},
        {"ABCDEFGHIJKLMNOP", 99999, "ABCDEFGHIJKLMNOP, TX", " PERMIT NO. #99999"},
        {"", 12, "        , TX", "   PERMIT NO. #12"},
        // A number longer than the five typed digits gets no blanks.
        {"X", 2000000000L, "       X, TX", "PERMIT NO. #2000000000"},
    };
    // The city is padded with (16 - length) / 2 blanks: DALLAS (6) gets 5, X gets 7, the empty
    // city 8 and a 16-letter city none. Permit numbers with one or two digits get three blanks,
    // four digits two and five digits one.
    for (const auto &c : cases) {
        std::strcpy(permit_city, c.city);
        permit_number = static_cast<int32_t>(c.number);
        clear_printed();
        print_permit_imprint();
        EXPECT_NE(printed().find(esc("ESC&a131C") + c.city_line + "\r\n" + esc("ESC&a131C") + c.permit_line +
                                 "\r\n" + esc("ESC&k0S")),
                  std::string::npos)
            << c.city;
    }
}

TEST_F(permit_test, BoxAndTextColumnPerEnvelope) {
    struct {
        int paper;
        const char *box, *text;
    } cases[] = {{7, "ESC&a58C", "ESC&a098C"}, {9, "ESC&a72C", "ESC&a121C"}, {10, "ESC&a78C", "ESC&a131C"}};
    for (const auto &c : cases) {
        use('H', c.paper);
        choose_permit_text_column();
        clear_printed();
        print_permit_imprint();
        // The first six bytes are the box's column command, which differs per envelope; the text
        // column is checked on the postage-paid line.
        EXPECT_EQ(printed().substr(0, 6), esc(c.box)) << c.paper;
        EXPECT_NE(printed().find(esc(c.text) + " U.S. POSTAGE PAID"), std::string::npos) << c.paper;
    }
}

TEST_F(permit_test, NothingOnLabelPaper) {
    use('H', 61);
    print_permit_imprint();
    EXPECT_EQ(printed(), "");
}

TEST_F(permit_test, BulkRunOnNo10CarriesImprintOnEveryEnvelope) {
    for (int piece = 1; piece <= 3; ++piece) {
        clear_printed();
        EXPECT_EQ(print_piece(piece, 0), 0);
        const std::string &out = printed();
        size_t box = out.find(BOX_10);
        ASSERT_NE(box, std::string::npos) << piece;
        // After the barcode, before the form feed that ends the envelope.
        EXPECT_GT(box, out.find(esc("ESC&a-70V")));
        EXPECT_EQ(out.back(), '\f');
        size_t columns = 0;
        for (size_t p = 0; (p = out.find(esc("ESC&a131C"), p)) != std::string::npos; ++p) ++columns;
        // Every piece must carry exactly four lines at column 131, so an imprint that is repeated
        // or dropped on the second or third piece fails here.
        EXPECT_EQ(columns, 4u) << piece;
    }
}

TEST_F(permit_test, TextColumnChosenAtFirstPieceStaysForTheRun) {
    use('H', 7);
    print_piece(1, 0);
    settings.paper_number() = 10;  // not possible within a run; shows the column is kept
    clear_printed();
    print_piece(2, 0);
    EXPECT_NE(printed().find(esc("ESC&a098C")), std::string::npos);
}

TEST_F(permit_test, NoImprintWithoutPermitOrOnSinglePiecesOrOtherFamilies) {
    // Piece 0 is a single piece and gets no imprint; ESC*c920H, the first box rule, is the marker
    // searched for.
    print_piece(0, 0);
    EXPECT_EQ(printed().find(esc("ESC*c920H")), std::string::npos);
    permit_number = 0;
    clear_printed();
    print_piece(2, 0);
    EXPECT_EQ(printed().find(esc("ESC*c920H")), std::string::npos);
    permit_number = 1234;
    // Families 'D' and 'M' print no imprint even on paper 10 with a permit, unlike the family used
    // in the bulk-run test.
    for (char family : {'D', 'M'}) {
        use(family, 10);
        clear_printed();
        print_piece(2, 0);
        EXPECT_EQ(printed().find(esc("ESC*c920H")), std::string::npos) << family;
    }
}

}  // namespace
