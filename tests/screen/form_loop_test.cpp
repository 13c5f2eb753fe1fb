// The form loop: showing the fields, moving among them, and the results.
#include "tests/screen/screen_fixture.h"

namespace {

using namespace plat;

// Three empty fields of 5 cells, placed by test_form on rows 5, 6 and 7.
const std::vector<field_spec> three = {{5, 0, ""}, {5, 0, ""}, {5, 0, ""}};

// One case of the whole form loop: the fields, a script, the expected return value, the texts, and
// the marks as bitmasks. For example, changed = 4 means that only field 3 carries SCR_CHANGED.
struct loop_case {
    const char *name;
    std::vector<field_spec> fields;
    std::vector<int> script;
    int result;
    std::vector<std::string> texts;
    unsigned exited;   // bit i-1 set: field i marked SCR_EXITED
    unsigned changed;  // bit i-1 set: field i marked SCR_CHANGED
};

// gtest prints a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const loop_case &c, std::ostream *os) { *os << c.name; }

class FormLoopTest : public ScreenTest, public ::testing::WithParamInterface<loop_case> {};

TEST_P(FormLoopTest, ScriptGivesResultTextsAndMarks) {
    const loop_case &c = GetParam();
    test_form form(c.fields);
    // Marks left from an earlier run are cleared when the run starts.
    for (size_t i = 1; i <= c.fields.size(); ++i) form.f[i].flags |= SCR_EXITED | SCR_CHANGED;
    feed(mc, c.script);
    EXPECT_EQ(scr_form_loop(form.f), c.result);
    EXPECT_EQ(mc.pending_input(), 0u);
    for (size_t i = 1; i <= c.fields.size(); ++i) {
        SCOPED_TRACE("field " + std::to_string(i));
        EXPECT_EQ(form.text(static_cast<int>(i)), c.texts[i - 1]);
        EXPECT_EQ((form.f[i].flags & SCR_EXITED) != 0, ((c.exited >> (i - 1)) & 1) != 0);
        EXPECT_EQ((form.f[i].flags & SCR_CHANGED) != 0, ((c.changed >> (i - 1)) & 1) != 0);
    }
}

const int TAB = KB_TAB, ENTER = KB_ENTER, ESC = KB_ESC;
// JUMP is Shift+F1, which moves to a field flagged SCR_JUMP.
const int STAB = X | SC_SHIFT_TAB, F10 = X | SC_F10, HOME = X | SC_HOME, JUMP = X | SC_SHIFT_F1;

std::string case_name(const ::testing::TestParamInfo<loop_case> &info) { return info.param.name; }

// In backtab_from_1_to_n, Shift+Tab from field 1 wraps to field 3, hence changed = 4. In
// backtab_inside_returns_to_start, typing "ab" puts the cursor on cell 2 and Shift+Tab returns it
// to cell 0 of the same field, so 'x' gives "xb". In prefix_224, the byte 224 followed by a scan
// code acts as the extended key. In zero_length_skipped_and_emptied, field 2 is never entered and
// its "zz" is emptied.
INSTANTIATE_TEST_SUITE_P(
    Moves, FormLoopTest,
    ::testing::Values(
        loop_case{"starts_in_field_1", three, {'x', F10}, 0, {"x", "", ""}, 0, 1},
        loop_case{"tab_next", three, {TAB, 'x', F10}, 0, {"", "x", ""}, 0, 2},
        loop_case{"tab_wraps_to_1", three, {TAB, TAB, TAB, 'x', F10}, 0, {"x", "", ""}, 0, 1},
        loop_case{"enter_outside_last_is_next", three, {ENTER, 'x', F10}, 0, {"", "x", ""}, 0, 2},
        loop_case{"backtab_from_1_to_n", three, {STAB, 'x', F10}, 0, {"", "", "x"}, 0, 4},
        loop_case{"backtab_to_previous", three, {TAB, STAB, 'x', F10}, 0, {"x", "", ""}, 0, 1},
        loop_case{"backtab_inside_returns_to_start", three, {'a', 'b', STAB, 'x', F10}, 0,
                  {"xb", "", ""}, 0, 1},
        loop_case{"home_first_field", three, {TAB, TAB, HOME, 'x', F10}, 0, {"x", "", ""}, 0, 1},
        loop_case{"cursor_keys_ignored", three,
                  {TAB, X | SC_UP, X | SC_DOWN, X | SC_PGUP, X | SC_PGDN, 'x', F10}, 0,
                  {"", "x", ""}, 0, 2},
        loop_case{"prefix_224", three, {224, SC_SHIFT_TAB, 'x', 224, SC_F10}, 0, {"", "", "x"}, 0, 4},
        loop_case{"jump_without_target_is_tab", three, {JUMP, 'x', F10}, 0, {"", "x", ""}, 0, 2},
        loop_case{"jump_forward", {{5, 0, ""}, {5, 0, ""}, {5, SCR_JUMP, ""}, {5, 0, ""}},
                  {JUMP, 'x', F10}, 0, {"", "", "x", ""}, 0, 4},
        loop_case{"jump_wraps_back", {{5, 0, ""}, {5, SCR_JUMP, ""}, {5, 0, ""}, {5, 0, ""}},
                  {TAB, TAB, TAB, JUMP, 'x', F10}, 0, {"", "x", "", ""}, 0, 2},
        loop_case{"jump_from_only_target_is_next", {{5, 0, ""}, {5, SCR_JUMP, ""}, {5, 0, ""}},
                  {TAB, JUMP, 'x', F10}, 0, {"", "", "x"}, 0, 4},
        loop_case{"start_field", {{5, 0, ""}, {5, SCR_START, ""}, {5, 0, ""}}, {'x', F10}, 0,
                  {"", "x", ""}, 0, 2},
        loop_case{"last_start_wins", {{5, 0, ""}, {5, SCR_START, ""}, {5, SCR_START, ""}},
                  {'x', F10}, 0, {"", "", "x"}, 0, 4},
        loop_case{"zero_length_skipped_and_emptied", {{5, 0, ""}, {0, 0, "zz"}, {5, 0, ""}},
                  {TAB, 'x', F10}, 0, {"", "", "x"}, 0, 4},
        loop_case{"backtab_cannot_pass_zero_length", {{5, 0, ""}, {0, 0, ""}, {5, 0, ""}},
                  {TAB, STAB, 'x', F10}, 0, {"", "", "x"}, 0, 4},
        loop_case{"zero_length_first_field", {{0, 0, ""}, {5, 0, ""}}, {'x', F10}, 0, {"", "x"}, 0, 2},
        loop_case{"zero_length_last_wraps", {{5, 0, ""}, {5, 0, ""}, {0, 0, ""}},
                  {TAB, TAB, 'x', F10}, 0, {"x", "", ""}, 0, 1}),
    case_name);

// F10 returns 0 and marks no field exited. Enter in the last field returns 0 and marks that field
// exited. ESC returns 27 and keeps the texts. Function keys return their code and mark the current
// field exited, and Alt+C gives the same 134 as F12.
INSTANTIATE_TEST_SUITE_P(
    Results, FormLoopTest,
    ::testing::Values(
        loop_case{"f10_not_marked", three, {TAB, F10}, 0, {"", "", ""}, 0, 0},
        loop_case{"enter_in_last_marks_exited", three, {TAB, TAB, 'z', ENTER}, 0, {"", "", "z"}, 4, 4},
        loop_case{"esc_keeps_texts", three, {'a', 'b', TAB, 'c', ESC}, 27, {"ab", "c", ""}, 0, 3},
        loop_case{"f1", three, {TAB, X | SC_F1}, 59, {"", "", ""}, 2, 0},
        loop_case{"f5", three, {X | SC_F5}, 63, {"", "", ""}, 1, 0},
        loop_case{"f9", three, {TAB, TAB, X | SC_F9}, 67, {"", "", ""}, 4, 0},
        loop_case{"f11", three, {X | SC_F11}, 133, {"", "", ""}, 1, 0},
        loop_case{"f12", three, {TAB, X | SC_F12}, 134, {"", "", ""}, 2, 0},
        loop_case{"alt_c_as_f12", three, {TAB, X | SC_ALT_C}, 134, {"", "", ""}, 2, 0}),
    case_name);

// Each of F1 to F9 ends the loop with its own scan code, and field 1, where the run starts, is
// marked exited.
TEST_F(ScreenTest, EveryFunctionKeyF1ToF9GivesItsScanCode) {
    for (int scan = SC_F1; scan <= SC_F9; ++scan) {
        test_form form(three);
        mc.key(scan);
        EXPECT_EQ(scr_form_loop(form.f), scan);
        EXPECT_TRUE(form.f[1].flags & SCR_EXITED);
    }
}

// An empty form returns 16 at once and leaves all 25 screen rows blank.
TEST_F(ScreenTest, FormWithoutFieldsReturns16AndShowsNothing) {
    test_form form({});
    EXPECT_EQ(scr_form_loop(form.f), 16);
    EXPECT_EQ(mc.dump(), std::string(25, '\n'));
}

// With no field that can hold the cursor, the loop returns 16 and still empties every field's
// text.
TEST_F(ScreenTest, FormWhoseFieldsAllHaveLengthZeroReturnsInsteadOfHanging) {
    test_form form({{0, 0, "a"}, {0, 0, "b"}});
    EXPECT_EQ(scr_form_loop(form.f), 16);
    EXPECT_EQ(form.text(1), "");
    EXPECT_EQ(form.text(2), "");
}

// The field colour covers only the field's own cells, columns 20 to 25, while columns 19 and 26
// stay 7. The cursor starts on the SCR_START field as an underline.
TEST_F(ScreenTest, FieldsShownPaddedInFormColourAndCursorOnStartField) {
    test_form form({{6, 0, "ab"}, {4, SCR_START, "wxyz"}});
    form.f[1].row = 8;
    form.f[1].col = 20;
    form.f[2].row = 9;
    form.f[2].col = 30;
    EXPECT_THROW(scr_form_loop(form.f), script_exhausted);
    EXPECT_EQ(mc.text(8, 19, 8), " ab     ");
    EXPECT_EQ(mc.attr_at(8, 19), 7);
    for (int c = 20; c <= 25; ++c) EXPECT_EQ(mc.attr_at(8, c), 112);
    EXPECT_EQ(mc.attr_at(8, 26), 7);
    EXPECT_EQ(mc.text(9, 30, 4), "wxyz");
    EXPECT_EQ(mc.cursor_row, 9);
    EXPECT_EQ(mc.cursor_col, 30);
    EXPECT_EQ(mc.shape_start, 6);
    EXPECT_EQ(mc.shape_end, 7);
}

// The second argument becomes the f[0].row colour; a value of 0 is shown as attribute 32.
TEST_F(ScreenTest, HeaderColourZeroMeans32) {
    test_form form({{3, 0, "a"}}, 0);
    mc.key(SC_F10);
    scr_form_loop(form.f);
    EXPECT_EQ(mc.attr_at(5, 10), 32);
    EXPECT_EQ(mc.attr_at(5, 12), 32);
}

// Cutting writes a NUL only at index 5, giving "abcde". Byte 6 keeps its 'g', which shows that
// nothing further is touched.
TEST_F(ScreenTest, TextLongerThanFieldIsCutAtLengthWithoutTouchingBeyond) {
    test_form form({{5, 0, ""}});
    // Eight characters and no NUL inside the field's length + 1 bytes.
    std::memcpy(form.buf[1], "abcdefgh", 8);
    mc.key(SC_F10);
    EXPECT_EQ(scr_form_loop(form.f), 0);
    EXPECT_EQ(form.text(1), "abcde");
    EXPECT_EQ(form.buf[1][6], 'g');
    EXPECT_EQ(mc.text(5, 10, 6), "abcde ");
}

// A message starting with 'e' is shown in red on the given row with a bell, without its first
// character. The buffer is emptied as the form starts.
TEST_F(ScreenTest, RunFormShowsPendingMessageThenEmptiesAndBlanksIt) {
    test_form form(three);
    char message[80] = "eName not found";
    EXPECT_THROW(scr_run_form(form.f, message, 25), script_exhausted);
    EXPECT_EQ(mc.line(25), "Name not found");
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.bells, 1);
    EXPECT_EQ(message[0], '\0');

    // After F3 returns 61, the message row is blank and the buffer is empty.
    std::strcpy(message, "iSaved");
    mc.key(SC_F3);
    EXPECT_EQ(scr_run_form(form.f, message, 25), 61);
    EXPECT_EQ(mc.line(25), "");
    EXPECT_EQ(message[0], '\0');

    // An empty buffer leaves the row as it is until the run ends.
    scr_write_at(25, 1, 15, "keep");
    EXPECT_THROW(scr_run_form(form.f, message, 25), script_exhausted);
    EXPECT_EQ(mc.line(25), "keep");
}

// Clearing with a count of 3 handles entries 1 and 2. Their texts are emptied and their flags
// reduced to SCR_KEEP when it was set, while length, row and column stay.
TEST_F(ScreenTest, ClearFieldsEmptiesTextsAndKeepsOnlyKeepFlag) {
    test_form form({{5, SCR_UPPER | SCR_KEEP | SCR_START, "abc"}, {7, SCR_NUMERIC | SCR_CHANGED, "12"},
                    {5, SCR_UPPER, "zz"}});
    scr_clear_fields(form.f, 3);
    EXPECT_EQ(form.text(1), "");
    EXPECT_EQ(form.f[1].flags, SCR_KEEP);
    EXPECT_EQ(form.text(2), "");
    EXPECT_EQ(form.f[2].flags, 0);
    EXPECT_EQ(form.f[2].length, 7);
    EXPECT_EQ(form.f[2].row, 6);
    EXPECT_EQ(form.f[2].col, 10);
    // Entry 3 lies beyond e - 1 and stays.
    EXPECT_EQ(form.text(3), "zz");
    EXPECT_EQ(form.f[3].flags, SCR_UPPER);
}

}  // namespace
