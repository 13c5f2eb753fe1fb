/*
 * Drives the label-number prompt through a scripted console. For each label paper it checks the
 * sheet picture drawn between two dashed borders. It also checks that out-of-range numbers ring
 * the bell and show a message, that Enter or F10 submits a number, and that Esc returns -1. When
 * the scripted input runs out, choose_label throws plat::script_exhausted, so a test can inspect
 * the screen mid-prompt.
 */
#include "print/ui/choose_label.h"

#include "platform/keys.h"
#include "tests/print/print_fixture.h"

namespace {

class choose_label_test : public print_screen_test {};

TEST_F(choose_label_test, SheetPictures) {
    const struct {
        int paper;
        std::vector<std::string> rows;
    } cases[] = {
        {60, {"               |  1    11    21 |", "               | 10    20    30 |"}},
        {61, {"               |    1      11   |", "               |   10      20   |"}},
        {62, {"               |    1       8   |", "               |    7      14   |"}},
        {63, {"               |    1       6   |", "               |    5      10   |"}},
        {64, {"               |    1       4   |", "               |    3       6   |"}},
    };
    for (const auto &c : cases) {
        use('H', c.paper);
        EXPECT_THROW(choose_label(), plat::script_exhausted);
        int last = 9 + label_rows;
        EXPECT_EQ(console.line(7), "    Enter Label Number To Print ===>");
        EXPECT_EQ(console.attr_at(7, 5), 10);
        EXPECT_EQ(console.attr_at(7, 38), 112);
        EXPECT_EQ(console.line(9), "               ------------------");
        EXPECT_EQ(console.line(10), c.rows.front()) << c.paper;
        EXPECT_EQ(console.line(last), c.rows.back()) << c.paper;
        EXPECT_EQ(console.line(last + 1), "               ------------------");
        EXPECT_EQ(console.line(last + 2), "");
        EXPECT_NE(console.line(3).find("Choose Label To Print"), std::string::npos);
    }
}

TEST_F(choose_label_test, OutOfRangeNumberIsRejected) {
    use('H', 62);
    console.type("15");
    console.key(plat::SC_F10);
    EXPECT_THROW(choose_label(), plat::script_exhausted);
    EXPECT_EQ(console.text(25, 1, 37), "Invalid option chosen, please reenter");
    EXPECT_EQ(console.bells, 1);
}

// Paper 62 numbers labels 1 to 14: 15 and then 0 each ring once before 14 is taken.
TEST_F(choose_label_test, ValidNumberAfterRejections) {
    use('H', 62);
    console.type("15\r");
    console.type(" 0\r");
    console.type("14\r");
    EXPECT_EQ(choose_label(), 14);
    EXPECT_EQ(console.bells, 2);
    EXPECT_EQ(console.line(7), "");  // the screen is cleared on the way out
}

// Esc discards the typed 3 and F1 changes nothing; the next call starts afresh and accepts 30, the
// last label of paper 60.
TEST_F(choose_label_test, EscCancelsAndOtherKeysAreIgnored) {
    use('H', 60);
    console.type("3");
    console.key(plat::SC_F1);
    console.byte(27);
    EXPECT_EQ(choose_label(), -1);
    console.type("30");
    console.key(plat::SC_F10);
    EXPECT_EQ(choose_label(), 30);
}

}  // namespace
