// The field editor: typing with the field types, insert and overwrite, the
// cursor keys, Backspace, Del, Ctrl+End, and wide fields.
#include "tests/screen/screen_fixture.h"

namespace {

using namespace plat;

// Extended keys carry the X bit so that feed sends them through mc.key with their scan code, while
// Backspace stays a plain byte sent through mc.byte.
const int INS = X | SC_INS, DEL = X | SC_DEL, LEFT = X | SC_LEFT, RIGHT = X | SC_RIGHT,
          END = X | SC_END, CEND = X | SC_CTRL_END, BS = KB_BACKSPACE, HOME = X | SC_HOME;

// One field case: a single field of the given length, flags and starting text is fed the script
// and then F10, and must end with the expected text and number of bells.
struct edit_case {
    const char *name;
    int length;
    uint8_t flags;
    const char *initial;
    std::vector<int> script;  // F10 follows
    const char *text;
    int bells;
};

class FieldEditorTest : public ScreenTest, public ::testing::WithParamInterface<edit_case> {};

// F10 must end the loop with 0 and with no input left over, so every key in the script was read.
TEST_P(FieldEditorTest, ScriptLeavesTextShownAndBells) {
    const edit_case &c = GetParam();
    test_form form({{c.length, c.flags, c.initial}});
    feed(mc, c.script);
    mc.key(SC_F10);
    EXPECT_EQ(scr_form_loop(form.f), 0);
    EXPECT_EQ(mc.pending_input(), 0u);
    EXPECT_EQ(form.text(1), c.text);
    // The field shows its text padded with spaces to its full length, so "abc" in a field of 10
    // cells is expected on screen as "abc" followed by seven spaces.
    std::string shown = std::string(c.text) + std::string(c.length - strlen(c.text), ' ');
    EXPECT_EQ(mc.text(5, 10, c.length), shown);
    EXPECT_EQ(mc.bells, c.bells);
    // Nothing is written past length + 1 bytes of the buffer.
    for (int i = c.length + 1; i < 100; ++i)
        if (form.buf[1][i] != '#') ADD_FAILURE() << "buffer written at " << i;
}

std::string case_name(const ::testing::TestParamInfo<edit_case> &info) { return info.param.name; }

// In clear_first_after_right_keeps, RIGHT before any typing cancels the clearing, so 'x'
// overwrites cell 1 of "hello" to give "hxllo". In clear_first_not_again_on_reentry, HOME
// re-enters the only field and 'y' overwrites cell 0 of "xz" with no second clearing. In
// last_cell_overwritten, the cursor stays on cell 2 of a 3-cell field, so 'd' replaces 'c'. In
// insert_full_ending_space, the trailing space of "ab " is pushed out and no bell rings.
INSTANTIATE_TEST_SUITE_P(
    Typing, FieldEditorTest,
    ::testing::Values(
        edit_case{"append", 10, 0, "", {'a', 'b', 'c'}, "abc", 0},
        edit_case{"overwrite", 10, 0, "abc", {RIGHT, 'x'}, "axc", 0},
        edit_case{"clear_first_retypes", 10, SCR_CLEAR_FIRST, "hello", {'x'}, "x", 0},
        edit_case{"clear_first_only_once", 10, SCR_CLEAR_FIRST, "hello", {'x', 'y'}, "xy", 0},
        edit_case{"clear_first_after_right_keeps", 10, SCR_CLEAR_FIRST, "hello", {RIGHT, 'x'}, "hxllo", 0},
        edit_case{"clear_first_not_again_on_reentry", 10, SCR_CLEAR_FIRST, "hello",
                  {'x', 'z', HOME, 'y'}, "yz", 0},
        edit_case{"upper", 10, SCR_UPPER, "", {'a', 'b', 'C', '1', 'z'}, "ABC1Z", 0},
        edit_case{"numeric_accepts", 12, SCR_NUMERIC, "", keys("(1) -2.+9"), "(1) -2.+9", 0},
        edit_case{"numeric_refuses_letter", 10, SCR_NUMERIC, "", {'1', 'a', '2'}, "12", 1},
        edit_case{"numeric_before_upper", 10, SCR_NUMERIC | SCR_UPPER, "", {'a', 'Z', '5'}, "5", 2},
        edit_case{"numeric_refuses_control", 10, SCR_NUMERIC, "", {1, 200, '3'}, "3", 2},
        edit_case{"control_dropped_silently", 10, 0, "", {1, 127, 31, 'k'}, "k", 0},
        edit_case{"code_page_437_letters_typed", 10, 0, "", {'C', 'a', 'f', 0x82, 0x81, 0xFF}, "Caf\x82\x81\xFF", 0},
        edit_case{"space_typed", 10, 0, "", {' ', 'a'}, " a", 0},
        edit_case{"insert_shifts_right", 10, 0, "abc", {INS, 'x'}, "xabc", 0},
        edit_case{"insert_drops_trailing_space", 10, 0, "abcd ", {RIGHT, INS, 'x'}, "axbcd", 0},
        edit_case{"insert_full_field_bells", 3, 0, "abc", {INS, 'x'}, "abc", 1},
        edit_case{"insert_full_ending_space", 3, 0, "ab ", {INS, 'x'}, "xab", 0},
        edit_case{"last_cell_overwritten", 3, 0, "", {'a', 'b', 'c', 'd'}, "abd", 0},
        edit_case{"last_cell_insert_bells", 3, 0, "", {INS, 'a', 'b', 'c', 'd'}, "abc", 1},
        edit_case{"length1_overwrite", 1, 0, "q", {'a', 'b', 'c'}, "c", 0},
        edit_case{"length1_insert_bells", 1, 0, "", {INS, 'a', 'b'}, "a", 1},
        edit_case{"length1_insert_over_space", 1, 0, " ", {INS, 'a'}, "a", 0}),
    case_name);

// In backspace, "abcd" with END puts the cursor on cell 4 and LEFT moves it to cell 3. BS then
// removes 'c' and leaves the cursor on cell 2, so 'x' overwrites 'd' to give "abx". In
// end_turns_insert_off, the 'x' after END and LEFT overwrites rather than inserts. In
// backspace_at_0_deletes, the character under the cursor goes instead.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldEditorTest,
    ::testing::Values(
        edit_case{"left_at_start_stays", 10, 0, "abc", {LEFT, 'x'}, "xbc", 0},
        edit_case{"left_after_typing", 10, 0, "", {'a', 'b', 'c', LEFT, LEFT, 'X'}, "aXc", 0},
        edit_case{"right_extends_with_space", 10, 0, "abc", {END, RIGHT}, "abc ", 0},
        edit_case{"right_walks_past_end", 10, 0, "ab", {RIGHT, RIGHT, RIGHT, 'x'}, "ab x", 0},
        edit_case{"right_stops_at_last_cell", 3, 0, "a", {RIGHT, RIGHT, RIGHT, RIGHT, 'x'}, "a x", 0},
        edit_case{"end_behind_text", 10, 0, "ab", {END, 'x'}, "abx", 0},
        edit_case{"end_on_full_text_last_char", 3, 0, "abc", {END, 'x'}, "abx", 0},
        edit_case{"end_turns_insert_off", 10, 0, "abc", {INS, END, LEFT, 'x'}, "abx", 0},
        edit_case{"backspace", 10, 0, "abcd", {END, LEFT, BS, 'x'}, "abx", 0},
        edit_case{"backspace_at_end", 10, 0, "abc", {END, BS}, "ab", 0},
        edit_case{"backspace_at_0_deletes", 10, 0, "abc", {BS}, "bc", 0},
        edit_case{"backspace_at_0_empty", 10, 0, "", {BS}, "", 0},
        edit_case{"del", 10, 0, "abc", {RIGHT, DEL}, "ac", 0},
        edit_case{"del_at_end_nothing", 10, 0, "abc", {END, DEL}, "abc", 0},
        edit_case{"ctrl_end_cuts", 10, 0, "abcdef", {RIGHT, RIGHT, CEND}, "ab", 0},
        edit_case{"ctrl_end_turns_insert_off", 10, 0, "abcdef", {INS, RIGHT, CEND, LEFT, 'x'}, "x", 0},
        edit_case{"ins_twice_overwrites", 10, 0, "abc", {INS, INS, 'x'}, "xbc", 0},
        edit_case{"tab_turns_insert_off", 10, 0, "abc", {INS, KB_TAB, 'x'}, "xbc", 0}),
    case_name);

// A refused key in a numeric field puts a red error on row 25 and rings the bell. The next
// accepted key blanks the row.
TEST_F(ScreenTest, NumericErrorShownOnLastRowAndBlankedByNextKey) {
    test_form form({{5, SCR_NUMERIC, ""}});
    // The 21 'M's fill columns 60 to 80 of row 25, so the test can see exactly how far the error
    // text and the blanking reach.
    scr_write_at(25, 60, 15, std::string(21, 'M').c_str());
    mc.type("a");
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.text(25, 1, 28), "ERROR, FIELD MUST BE NUMERIC");
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.attr_at(25, 28), 4);
    EXPECT_EQ(mc.bells, 1);
    // The cursor stays in the field.
    EXPECT_EQ(mc.cursor_row, 5);
    EXPECT_EQ(mc.cursor_col, 10);

    // This second run refuses 'a' again and then accepts '1'. The blanking covers columns 1 to 66
    // in colour 4, overwriting 'M's from column 60 to 66 and leaving columns 67 to 80 untouched.
    mc.type("a1");
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.text(25, 1, 66), std::string(66, ' '));
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.attr_at(25, 66), 4);
    EXPECT_EQ(mc.text(25, 67, 14), std::string(14, 'M'));
    EXPECT_EQ(form.text(1), "1");
}

TEST_F(ScreenTest, InsModeShowsBlockCursorAndLeavingFieldRestoresUnderline) {
    test_form form({{5, 0, ""}, {5, 0, ""}});
    mc.key(SC_INS);
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.shape_start, 2);
    EXPECT_EQ(mc.shape_end, 7);
    // Each run starts in overwrite mode, so this INS turns insert on again before Tab leaves the
    // field.
    mc.key(SC_INS);
    mc.type("\t");
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.shape_start, 6);
    EXPECT_EQ(mc.shape_end, 7);
    // A new run starts with the underline.
    mc.set_cursor_shape(2, 7);
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.shape_start, 6);
}

// A cursor case gives only a script and the expected cursor position; with no F10 the run ends
// when the script runs out.
struct cursor_case {
    const char *name;
    const char *initial;
    std::vector<int> script;
    int row, col;
};

class CursorTest : public ScreenTest, public ::testing::WithParamInterface<cursor_case> {};

// A field of 6 cells from row 5 column 78: cells 0-2 on row 5, 3-5 on row 6.
TEST_P(CursorTest, WideFieldCursorCrossesRows) {
    const cursor_case &c = GetParam();
    test_form form({{6, 0, c.initial}});
    form.f[1].col = 78;
    feed(mc, c.script);
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.cursor_row, c.row);
    EXPECT_EQ(mc.cursor_col, c.col);
}

// Cell n maps to column 78 + n on row 5 for n up to 2, and to column n - 2 on row 6 otherwise. For
// example, "abcd" leaves the cursor on cell 4, which is row 6 column 2. Eight letters stop on the
// last cell, 5, at column 3. END on full text lands on that same last cell.
INSTANTIATE_TEST_SUITE_P(
    Wide, CursorTest,
    ::testing::Values(cursor_case{"enter", "", {}, 5, 78},
                      cursor_case{"typing", "", keys("abcd"), 6, 2},
                      cursor_case{"typing_to_last_cell", "", keys("abcdefgh"), 6, 3},
                      cursor_case{"left_back_over_row", "", keys("abcd", {LEFT, LEFT}), 5, 80},
                      cursor_case{"right", "abc", {RIGHT, RIGHT, RIGHT, RIGHT}, 6, 2},
                      cursor_case{"end_short", "abcd", {END}, 6, 2},
                      cursor_case{"end_full", "abcdef", {END}, 6, 3},
                      cursor_case{"ctrl_end", "abcdef", {RIGHT, RIGHT, RIGHT, CEND}, 6, 1},
                      cursor_case{"backspace", "abcdef", {END, BS, BS}, 6, 1}),
    [](const ::testing::TestParamInfo<cursor_case> &info) { return std::string(info.param.name); });

// Only the six field cells get colour 112. Row 6 column 4, just past the last cell, keeps the
// plain colour 7.
TEST_F(ScreenTest, WideFieldIsShownOnTwoRows) {
    test_form form({{6, 0, "abcd"}});
    form.f[1].col = 78;
    mc.type("XY");
    mc.key(SC_F10);
    EXPECT_EQ(scr_form_loop(form.f), 0);
    EXPECT_EQ(form.text(1), "XYcd");
    EXPECT_EQ(mc.text(5, 78, 3), "XYc");
    EXPECT_EQ(mc.text(6, 1, 3), "d  ");
    EXPECT_EQ(mc.attr_at(6, 3), 112);
    EXPECT_EQ(mc.attr_at(6, 4), 7);
}

// The cursor moves one column per typed character, so "ab" from column 10 ends at column 12.
TEST_F(ScreenTest, CursorFollowsTypingInNarrowField) {
    test_form form({{5, 0, ""}});
    mc.type("ab");
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.cursor_row, 5);
    EXPECT_EQ(mc.cursor_col, 12);
    // In a field of length 1 the cursor never moves.
    test_form one({{1, 0, ""}});
    // With one cell, 'b' overwrites 'a' and RIGHT cannot move past the only cell.
    mc.type("ab");
    mc.key(SC_RIGHT);
    EXPECT_THROW(scr_form_loop(one.f), script_exhausted);
    EXPECT_EQ(mc.cursor_col, 10);
    EXPECT_EQ(one.text(1), "b");
}

}  // namespace
