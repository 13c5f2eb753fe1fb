/*
 * Tests the address printing helpers on a print_test fixture: each case builds a record, prints it
 * and compares the captured output. The cases show that empty address lines are skipped, a return
 * block is padded to five lines, and an indent replaces the leading carriage return. They also
 * check that dot-matrix labels cut texts to fit without changing the record, and that fields with
 * no terminator end at their field. They cover the count last_address_line reports and the label
 * centring offsets for papers 60 to 63.
 */
#include "print/address_block.h"

#include "tests/print/print_fixture.h"

namespace {

class address_block_test : public print_test {};

TEST_F(address_block_test, DeliveryBlockSkipsEmptyLinesAndIsNotPadded) {
    // The two empty address lines are left out, so the count is 3: name, "APT 4" and the city
    // line.
    send_address = make_address("MARY SMITH", "", "APT 4", "", "DOVER", "DE", "19901");
    EXPECT_EQ(print_address_block(send_address, 0), 3);
    EXPECT_EQ(printed(), "\rMARY SMITH\r\nAPT 4\r\nDOVER, DE 19901\r\n");
    EXPECT_EQ(indent_text[0], '\0');
}

TEST_F(address_block_test, ReturnBlockIsPaddedToFiveLines) {
    return_address = make_address("ACME", "", "", "", "", "IL", "62701");
    // The count is 2 even though three blank lines are added after the block, so padding is not
    // included in the returned count.
    EXPECT_EQ(print_address_block(return_address, 0), 2);
    // An empty city: no comma, state, blank and ZIP only.
    EXPECT_EQ(printed(), "\rACME\r\nIL 62701\r\n\r\n\r\n\r\n");
}

TEST_F(address_block_test, FullReturnBlockGetsNoPadding) {
    return_address = make_address("A", "L1", "L2", "L3", "C", "ST", "12345");
    EXPECT_EQ(print_address_block(return_address, 0), 5);
    EXPECT_EQ(printed(), "\rA\r\nL1\r\nL2\r\nL3\r\nC, ST 12345\r\n");
}

TEST_F(address_block_test, IndentPrefixesEveryLineWithoutCarriageReturn) {
    // With indent 40, each line starts with 40 blanks instead of a carriage return, and
    // indent_text keeps those blanks afterwards.
    EXPECT_EQ(print_address_block(send_address, 40), 3);
    std::string in = blanks(40);
    EXPECT_EQ(printed(), in + "JOHN Q PUBLIC\r\n" + in + "123 MAIN ST\r\n" + in + "ANYTOWN, NY 12345-6789\r\n");
    EXPECT_EQ(std::string(indent_text), in);
}

TEST_F(address_block_test, EmptyNameStillTakesFirstLine) {
    send_address = make_address("", "", "", "", "", "", "");
    // Even with every field empty, the name line and the city line print: the city line is just
    // the blank between an empty state and an empty ZIP.
    EXPECT_EQ(print_address_block(send_address, 0), 2);
    EXPECT_EQ(printed(), "\r\r\n \r\n");
}

TEST_F(address_block_test, DotMatrixLabelsCutTextsOfACopy) {
    use('M', 13);
    std::string name39(39, 'N');
    std::string city25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    send_address = make_address(name39.c_str(), std::string(39, '1').c_str(), "", "",
                                city25.c_str(), "NY", "12345-6789");
    print_address_block(send_address, 0);
    EXPECT_EQ(printed(), "\r" + std::string(32, 'N') + "\r\n" + std::string(32, '1') + "\r\n" +
                             city25.substr(0, 17) + ", NY 12345-6789\r\n");
    // The cuts apply only to what is printed; the texts in the record stay whole.
    EXPECT_EQ(std::string(send_address.name()), name39);
    EXPECT_EQ(std::string(send_address.city()), city25);

    clear_printed();
    // With a 5-digit ZIP the city may keep 22 characters: 22 + 5 + 5 = 32, and a 23rd must not
    // appear.
    put_text(send_address, AR_ZIP, "12345");
    print_address_block(send_address, 0);
    EXPECT_NE(printed().find(city25.substr(0, 22) + ", NY 12345\r\n"), std::string::npos);
    EXPECT_EQ(printed().find(city25.substr(0, 23)), std::string::npos);
}

TEST_F(address_block_test, FullFieldsPrintWithoutRunningIntoTheNextField) {
    // Texts that fill their fields to the last byte, and fields without a
    // terminator (a damaged record): each text ends at its field.
    address_rec r;
    // Filling the whole record with 'X' first means no field has a terminator, so each printed
    // text must stop at its own field.
    std::memset(r.raw, 'X', sizeof r.raw);
    std::memset(r.raw + AR_NAME, 'N', AR_NAME_LEN);
    std::memset(r.raw + AR_LINE1, '1', AR_LINE_LEN);
    std::memset(r.raw + AR_LINE2, '2', AR_LINE_LEN);
    std::memset(r.raw + AR_LINE3, '3', AR_LINE_LEN);
    std::memset(r.raw + AR_CITY, 'C', AR_CITY_LEN);
    std::memset(r.raw + AR_STATE, 'S', AR_STATE_LEN);
    std::memset(r.raw + AR_ZIP, '9', AR_ZIP_LEN);
    EXPECT_EQ(print_address_block(r, 0), 5);
    EXPECT_EQ(printed(), "\r" + std::string(39, 'N') + "\r\n" + std::string(39, '1') + "\r\n" +
                             std::string(39, '2') + "\r\n" + std::string(39, '3') + "\r\n" +
                             std::string(25, 'C') + ", SS " + std::string(11, '9') + "\r\n");
}

TEST_F(address_block_test, OversizedIndentIsCapped) {
    print_address_block(send_address, 200);
    // An indent of 200 is cut to INDENT_TEXT_SIZE - 1 blanks; the output shows 69 of them before
    // the name's first letter.
    EXPECT_EQ(std::strlen(indent_text), size_t(INDENT_TEXT_SIZE - 1));
    EXPECT_EQ(printed().substr(0, 70), blanks(69) + "J");
}

TEST_F(address_block_test, LastAddressLine) {
    struct {
        const char *l1, *l2, *l3;
        int n;
        const char *line;
    } cases[] = {
        {"", "", "", 2, ""},
        {"A", "", "", 3, "A"},
        {"", "B", "", 4, "B"},
        {"A", "B", "", 4, "B"},
        {"", "", "C", 5, "C"},
        {"A", "", "C", 5, "C"},
    };
    for (const auto &c : cases) {
        address_rec r = make_address("N", c.l1, c.l2, c.l3, "CITY", "ST", "12345");
        // Starting with "junk" shows that the line is overwritten with an empty text when no
        // address line is filled.
        char line[AR_LINE_LEN] = "junk";
        EXPECT_EQ(last_address_line(r, line), c.n);
        EXPECT_STREQ(line, c.line);
        // A null buffer is allowed and still returns the count.
        EXPECT_EQ(last_address_line(r, nullptr), c.n);
    }
}

TEST_F(address_block_test, LabelCentringOffsets) {
    const int papers[] = {60, 61, 62, 63};
    // Rows: papers; columns: n = 2, 3, 4, 5.
    const int expected[4][4] = {{2, 1, 1, 0}, {1, 1, 0, 0}, {2, 2, 1, 1}, {4, 4, 3, 3}};
    const char *lines[4][3] = {{"", "", ""}, {"A", "", ""}, {"", "B", ""}, {"", "", "C"}};
    for (int p = 0; p < 4; ++p) {
        // use is called for each paper before its records are built, so the offset is worked out
        // from that paper's label layout.
        use('H', papers[p]);
        for (int n = 0; n < 4; ++n) {
            address_rec r = make_address("N", lines[n][0], lines[n][1], lines[n][2], "C", "ST", "12345");
            // The message names the paper and line count of any failing case, e.g. paper 60 with n
            // 2 expects 2.
            EXPECT_EQ(label_centring_offset(r), expected[p][n]) << "paper " << papers[p] << " n " << n + 2;
        }
    }
}

}  // namespace
