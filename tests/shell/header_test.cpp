// The heading every screen draws, the menus' option field and the shared
// screen state.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/memory_console.h"
#include "platform/services.h"
#include "shell/settings.h"
#include "shell/ui/state.h"

namespace {

// Each test starts with a memory console installed, fresh screen state and cleared settings. The
// console is detached afterwards so later tests do not write to it.
class HeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::set_console(&mc);
        init_screen_state();
        settings.clear();
    }
    void TearDown() override { plat::set_console(nullptr); }

    plat::memory_console mc;
};

struct header_case {
    char printer;
    int paper;
    char feed;
    const char *printer_line;
    const char *paper_line;
    const char *feed_line;
};

class HeaderLinesTest : public HeaderTest, public ::testing::WithParamInterface<header_case> {};

// The printer text is checked with its padding across columns 58 to 80; substr(57) reads rows 3
// and 4 from column 58 onward. All three lines use attribute 15.
TEST_P(HeaderLinesTest, PrinterPaperAndFeed) {
    const header_case &c = GetParam();
    settings.printer_type() = static_cast<unsigned char>(c.printer);
    settings.paper_number() = static_cast<unsigned char>(c.paper);
    settings.feed() = static_cast<unsigned char>(c.feed);

    draw_header("Main Menu");

    EXPECT_EQ(mc.text(2, 58, 23), std::string(c.printer_line) + std::string(23 - std::strlen(c.printer_line), ' '));
    EXPECT_EQ(mc.line(3).substr(57), c.paper_line);
    EXPECT_EQ(mc.line(4).substr(57), c.feed_line);
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(mc.attr_at(row, 58), 15) << "row " << row;
}

// 'X' shows as Dot Matrix yet still gets a real feed line, while 'D' and 'M' show asterisks
// whatever the feed letter. HP Laser with 'Z' reads Manual. Papers 8, 13, 60 and 64 show as Label
// and 7, 9 and 10 as Envelope. Single digits are padded as "# 7".
INSTANTIATE_TEST_SUITE_P(
    Settings, HeaderLinesTest,
    ::testing::Values(
        header_case{'H', 10, 'M', "Printer - HP Laser", "Paper   - #10 Envelope", "Feed    - Manual"},
        header_case{'L', 7, 'A', "Printer - IBM Laser", "Paper   - # 7 Envelope", "Feed    - Automatic"},
        header_case{'D', 9, 'A', "Printer - Deskjet", "Paper   - # 9 Envelope", "Feed    - *********"},
        header_case{'M', 13, 'A', "Printer - Dot Matrix", "Paper   - #13 Label", "Feed    - *********"},
        header_case{'M', 10, 'M', "Printer - Dot Matrix", "Paper   - #10 Envelope", "Feed    - *********"},
        header_case{'X', 60, 'A', "Printer - Dot Matrix", "Paper   - #60 Label", "Feed    - Automatic"},
        header_case{'H', 64, 'Z', "Printer - HP Laser", "Paper   - #64 Label", "Feed    - Manual"},
        header_case{'L', 8, 'M', "Printer - IBM Laser", "Paper   - # 8 Label", "Feed    - Manual"}));

// The title is written with one blank on each side, so the cell just before the centred start
// holds a space. For 11 characters the start is (80 - 11) / 2 = 34, and the padded text begins at
// 33.
TEST_F(HeaderTest, NameAndCentredTitle) {
    draw_header("Main Menu");
    EXPECT_EQ(mc.text(1, 30, 7), "Pelimar");
    EXPECT_EQ(mc.attr_at(1, 30), 9);
    // (80 - 9) / 2 = 35
    EXPECT_EQ(mc.text(3, 34, 11), " Main Menu ");
    EXPECT_EQ(mc.attr_at(3, 35), 14);

    mc.clear();
    draw_header("Eleven Char");
    EXPECT_EQ(mc.text(3, 33, 13), " Eleven Char ");  // (80 - 11) / 2 = 34
}

// draw_header touches only its own cells, so earlier text on row 2 and on row 20 survives.
TEST_F(HeaderTest, HeaderClearsNothing) {
    scr_write_at(2, 1, 7, "kept");
    scr_write_at(20, 1, 7, "also kept");
    draw_header("T");
    EXPECT_EQ(mc.text(2, 1, 4), "kept");
    EXPECT_EQ(mc.line(20), "also kept");
}

// Stale length, text and flags are planted first to show that define_option_form resets them. Slot
// 0 gets length 1 and keeps row 112, and field 1 ends up with exactly SCR_UPPER and no other flag.
TEST_F(HeaderTest, OptionFormIsOneUpperCaseCellAtRow5Column23) {
    main_form[0].length = 7;
    std::strcpy(main_form[1].text, "junk");
    main_form[1].flags = SCR_CHANGED | SCR_EXITED | SCR_NUMERIC;

    define_option_form();

    EXPECT_EQ(main_form[0].length, 1);
    EXPECT_EQ(main_form[0].row, 112);
    EXPECT_EQ(main_form[1].row, 5);
    EXPECT_EQ(main_form[1].col, 23);
    EXPECT_EQ(main_form[1].length, 1);
    EXPECT_EQ(main_form[1].flags, SCR_UPPER);
    EXPECT_STREQ(main_form[1].text, "");
}

// Values from an earlier screen are planted first to show that init_screen_state overwrites them.
TEST_F(HeaderTest, ScreenStateStartsFromAKnownState) {
    std::strcpy(pending_message, "eold");
    main_form[3].row = 9;
    main_form[0].row = 1;

    init_screen_state();

    EXPECT_STREQ(pending_message, "");
    EXPECT_EQ(message_row, 25);
    EXPECT_EQ(main_form[0].row, 112);
    EXPECT_EQ(main_form[0].length, 0);
    EXPECT_EQ(main_form[0].text, nullptr);
    // Slot 0's column holds the low byte of the console's cursor shape.
    EXPECT_EQ(main_form[0].col, mc.cursor_shape() & 0xFF);
    for (int i = 1; i <= MAIN_FORM_FIELDS; ++i) {
        EXPECT_EQ(main_form[i].row, 0);
        EXPECT_EQ(main_form[i].length, 0);
        ASSERT_NE(main_form[i].text, nullptr);
        EXPECT_STREQ(main_form[i].text, "");
        if (i > 1) {
            // Buffers lie at least FIELD_BUFFER_SIZE apart in ascending order, so each field has
            // room for its full text.
            EXPECT_GE(main_form[i].text - main_form[i - 1].text, FIELD_BUFFER_SIZE);
        }
    }
    // Every field holds 64 characters without touching its neighbour.
    std::memset(main_form[1].text, 'x', FIELD_BUFFER_SIZE - 1);
    main_form[1].text[FIELD_BUFFER_SIZE - 1] = '\0';
    EXPECT_STREQ(main_form[2].text, "");

    // The lookup form is set up by the same call, with length 1 in its slot 0 and a field-1 buffer
    // shared with no main_form field.
    EXPECT_EQ(lookup_form[0].row, 112);
    EXPECT_EQ(lookup_form[0].length, 1);
    ASSERT_NE(lookup_form[1].text, nullptr);
    for (int i = 1; i <= MAIN_FORM_FIELDS; ++i) EXPECT_NE(lookup_form[1].text, main_form[i].text);
}

}  // namespace
