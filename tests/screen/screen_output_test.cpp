// Writing at a position, blanking, the message line, scr_ask and key reading.
#include "tests/screen/screen_fixture.h"

namespace {

using OutputTest = ScreenTest;

// A fresh fixture cell has attribute 7, so column 10 still holding 7 shows that only the five
// written cells took colour 14. The cursor ends on the last written cell, 5 + 5 - 1 = 9, not one
// column past it.
TEST_F(OutputTest, WriteAtPlacesEachCharacterWithItsColourAndLeavesCursorOnTheLast) {
    EXPECT_EQ(scr_write_at(3, 5, 14, "Hello"), 5);
    EXPECT_EQ(mc.text(3, 5, 5), "Hello");
    for (int c = 5; c <= 9; ++c) EXPECT_EQ(mc.attr_at(3, c), 14);
    EXPECT_EQ(mc.attr_at(3, 10), 7);
    EXPECT_EQ(mc.cursor_row, 3);
    EXPECT_EQ(mc.cursor_col, 9);

    // An empty text writes nothing and leaves the cursor where it was.
    EXPECT_EQ(scr_write_at(10, 10, 4, ""), 0);
    EXPECT_EQ(mc.cursor_row, 3);
    EXPECT_EQ(mc.cursor_col, 9);
}

// The return value counts the whole text (5), but only columns 78 to 80 receive "abc". Row 4
// staying blank shows that "de" is dropped rather than wrapped onto the next row.
TEST_F(OutputTest, WriteAtDoesNotWrapPastColumn80) {
    EXPECT_EQ(scr_write_at(3, 78, 15, "abcde"), 5);
    EXPECT_EQ(mc.text(3, 78, 3), "abc");
    EXPECT_EQ(mc.text(4, 1, 2), "  ");
}

// Only columns 1 to 77 are blanked, and with attribute 0 rather than the usual 7. The last three
// cells keep both their characters and their attribute 15.
TEST_F(OutputTest, ClearLineBlanksColumns1To77WithAttribute0AndKeepsTheRest) {
    scr_write_at(25, 1, 15, std::string(80, 'X').c_str());
    scr_clear_line(25);
    EXPECT_EQ(mc.text(25, 1, 77), std::string(77, ' '));
    EXPECT_EQ(mc.attr_at(25, 1), 0);
    EXPECT_EQ(mc.attr_at(25, 77), 0);
    EXPECT_EQ(mc.text(25, 78, 3), "XXX");
    EXPECT_EQ(mc.attr_at(25, 78), 15);
}

// The console counts clears, so exactly one clear here means scr_clear_screen clears the screen
// once rather than blanking row by row.
TEST_F(OutputTest, ClearScreenBlanksAllAndHomesTheCursor) {
    scr_write_at(12, 40, 15, "text");
    scr_clear_screen();
    EXPECT_EQ(mc.line(12), "");
    EXPECT_EQ(mc.cursor_row, 1);
    EXPECT_EQ(mc.cursor_col, 1);
    EXPECT_EQ(mc.clears, 1);
}

// With shape (6, 7) the info gives 7, and with (1, 5) it gives 5, so only the low byte of the
// shape comes back. The last row is reported as 25.
TEST_F(OutputTest, ScreenInfoGivesLowByteOfCursorShapeAndLastRow) {
    mc.set_cursor_shape(6, 7);
    int16_t cursor = -1, last = -1;
    scr_get_screen_info(&cursor, &last);
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(last, 25);
    mc.set_cursor_shape(1, 5);
    scr_get_screen_info(&cursor, &last);
    EXPECT_EQ(cursor, 5);
}

TEST_F(OutputTest, SetCursorPlacesTheCursor) {
    scr_set_cursor(7, 33);
    EXPECT_EQ(mc.cursor_row, 7);
    EXPECT_EQ(mc.cursor_col, 33);
}

// One message case: the text with its leading kind letter, the text expected on screen without
// that letter, the colour of the shown text, and the bells it should ring.
struct message_case {
    const char *message;
    const char *shown;
    int colour;
    int bells;
};

class MessageTest : public ScreenTest, public ::testing::WithParamInterface<message_case> {};

// For "eFile not found" the row should read the 14 shown characters, then 63 blanks, then the old
// "XXX" at 78 to 80. The shown text is red (4) and one bell rings. An upper-case 'E' behaves like
// 'i': white (15) and no bell.
TEST_P(MessageTest, KindLetterChoosesColourAndBellAndIsNeverShown) {
    const message_case &c = GetParam();
    scr_write_at(25, 1, 7, std::string(80, 'X').c_str());
    scr_show_message(25, c.message);
    // The message blanks the same 77 columns as scr_clear_line, so the padding is 77 minus the
    // shown length and the last three cells keep their X characters.
    std::string expected = std::string(c.shown) + std::string(77 - strlen(c.shown), ' ') + "XXX";
    EXPECT_EQ(mc.text(25), expected);
    if (*c.shown) {
        EXPECT_EQ(mc.attr_at(25, 1), c.colour);
        EXPECT_EQ(mc.attr_at(25, static_cast<int>(strlen(c.shown))), c.colour);
    }
    // The first cell after the shown text carries attribute 0. When the shown text is empty this
    // is column 1.
    EXPECT_EQ(mc.attr_at(25, static_cast<int>(strlen(c.shown)) + 1), 0);
    EXPECT_EQ(mc.bells, c.bells);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageTest,
                         ::testing::Values(message_case{"eFile not found", "File not found", 4, 1},
                                           message_case{"iEnvelope printed", "Envelope printed", 15, 0},
                                           message_case{"EUpper kind", "Upper kind", 15, 0},
                                           message_case{"e", "", 4, 1},
                                           message_case{"i", "", 15, 0}));

// The typed 'y' comes back upper-cased as 'Y', and the 'e' kind rings one bell. The second call
// finds no scripted key, so the console throws and the screen stays as it was mid-wait. strlen(q)
// is 19 including the kind letter, the shown text fills columns 1 to 18, and the cursor sits at
// 21.
TEST_F(OutputTest, AskShowsQuestionPlacesCursorAndBlanksRowAfterKey) {
    const char *q = "eDelete file (Y/N)?";
    mc.type("y");
    EXPECT_EQ(scr_ask(25, q), 'Y');
    EXPECT_EQ(mc.bells, 1);
    EXPECT_EQ(mc.line(25), "");

    // While waiting: the question in red and the cursor three columns
    // behind its last character.
    EXPECT_THROW(scr_ask(25, q), plat::script_exhausted);
    EXPECT_EQ(mc.line(25), "Delete file (Y/N)?");
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.cursor_row, 25);
    EXPECT_EQ(mc.cursor_col, static_cast<int>(strlen(q)) + 2);
    // Each scr_ask call with an 'e' question rings its own bell, so two calls give two.
    EXPECT_EQ(mc.bells, 2);
}

// With no question the row is still blanked before waiting and no bell rings. The F1 key answers
// with its scan code, 59.
TEST_F(OutputTest, AskWithoutTextWaitsOnBlankedRow) {
    scr_write_at(25, 1, 15, "old message");
    mc.key(plat::SC_F1);
    EXPECT_EQ(scr_ask(25, nullptr), 59);
    EXPECT_EQ(mc.line(25), "");
    EXPECT_EQ(mc.bells, 0);
    EXPECT_THROW(scr_ask(25, nullptr), plat::script_exhausted);
    EXPECT_EQ(mc.line(25), "");
}

// Bytes fed to the console in order, and the key value they should produce.
struct key_case {
    std::vector<int> bytes;
    int key;
};

class ReadKeyTest : public ScreenTest, public ::testing::WithParamInterface<key_case> {};

// The same bytes are queued a second time because the first read consumes them.
TEST_P(ReadKeyTest, ConvertsToKeyConvention) {
    for (int b : GetParam().bytes) mc.byte(b);
    EXPECT_EQ(scr_read_key(), GetParam().key);
    // scr_ask answers with the same conversion.
    for (int b : GetParam().bytes) mc.byte(b);
    EXPECT_EQ(scr_ask(25, "iPress a key"), GetParam().key);
}

// Only 'a' to 'z' are upper-cased; the neighbours '`' and '{' and the byte 0xE4 pass unchanged. A
// 0 prefix yields the byte after it, so ';' and the pair {0, 59} both give 59.
INSTANTIATE_TEST_SUITE_P(Keys, ReadKeyTest,
                         ::testing::Values(key_case{{'y'}, 'Y'}, key_case{{'a'}, 'A'},
                                           key_case{{'z'}, 'Z'}, key_case{{'Q'}, 'Q'},
                                           key_case{{'{'}, '{'}, key_case{{'`'}, '`'},
                                           key_case{{';'}, 59}, key_case{{0, 59}, 59},
                                           key_case{{0, 133}, 133}, key_case{{0, 81}, 81},
                                           key_case{{27}, 27}, key_case{{13}, 13},
                                           key_case{{0xE4}, 0xE4}));

// Unlike 0, the byte 224 is not taken as a prefix: it comes back as a key of its own, and 72 is
// read separately.
TEST_F(OutputTest, ReadKeyReturnsPrefix224AsAKey) {
    mc.byte(224);
    mc.byte(72);
    EXPECT_EQ(scr_read_key(), 224);
    EXPECT_EQ(scr_read_key(), 72);
}

}  // namespace
