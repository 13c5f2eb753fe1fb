// The highlight-bar pick list.
#include "tests/screen/screen_fixture.h"

namespace {

using namespace plat;

// A pick case: a key script and the index or key value scr_pick_list is expected to return.
struct pick_case {
    const char *name;
    std::vector<int> script;
    int result;
};

class PickListTest : public ScreenTest, public ::testing::WithParamInterface<pick_case> {
protected:
    // Five zero-filled 80-byte slots get "Name 0" to "Name 4", one per screen row.
    void fill() {
        std::memset(lines, 0, sizeof lines);
        for (int k = 0; k < 5; ++k) std::snprintf(lines[k], 80, "Name %d", k);
    }
    char lines[5][80];
};

// Rows 5 to 9.
TEST_P(PickListTest, KeysGiveIndexOrKeyResult) {
    // The list is drawn on rows 5 to 9, one slot per row.
    fill();
    feed(mc, GetParam().script);
    EXPECT_EQ(scr_pick_list(lines, 5, 9), GetParam().result);
    EXPECT_EQ(mc.pending_input(), 0u);
}

const int UP = X | SC_UP, DOWN = X | SC_DOWN;

// Enter and F10 return the highlighted index, and UP and DOWN wrap around the five rows. F2, PgDn
// and ESC return 60, 81 and 27. Other keys are ignored, so in others_ignored only the DOWN counts
// and the result is 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickListTest,
    ::testing::Values(pick_case{"enter_first", {KB_ENTER}, 0},
                      pick_case{"enter_row_7", {DOWN, DOWN, KB_ENTER}, 2},
                      pick_case{"up_wraps_to_last", {UP, KB_ENTER}, 4},
                      pick_case{"down_wraps_to_first", {DOWN, DOWN, DOWN, DOWN, DOWN, KB_ENTER}, 0},
                      pick_case{"down_up", {DOWN, DOWN, UP, KB_ENTER}, 1},
                      pick_case{"f10_as_enter", {DOWN, X | SC_F10}, 1},
                      pick_case{"f2", {DOWN, X | SC_F2}, 60},
                      pick_case{"pgdn", {X | SC_PGDN}, 81},
                      pick_case{"esc", {DOWN, KB_ESC}, 27},
                      pick_case{"prefix_224", {224, SC_DOWN, 224, SC_DOWN, KB_ENTER}, 2},
                      pick_case{"others_ignored", {'x', KB_TAB, X | SC_PGUP, X | SC_F1, DOWN, KB_ENTER}, 1}),
    [](const ::testing::TestParamInfo<pick_case> &info) { return std::string(info.param.name); });

// After two DOWNs, row 7 (index 2) alone has colour 112, and rows outside 5 to 9 stay blank.
TEST_F(PickListTest, HighlightBarFollowsCurrentRow) {
    fill();
    feed(mc, {DOWN, DOWN});
    EXPECT_THROW(scr_pick_list(lines, 5, 9), script_exhausted);
    for (int row = 5; row <= 9; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(mc.line(row), "Name " + std::to_string(row - 5));
        EXPECT_EQ(mc.attr_at(row, 1), row == 7 ? 112 : 7);
    }
    EXPECT_EQ(mc.line(4), "");
    EXPECT_EQ(mc.line(10), "");
}

// A slot with no NUL is shown as exactly its 80 bytes. Row 7, beyond the list's last row 6, stays
// blank.
TEST_F(PickListTest, FullSlotShowsItsEightyCharactersOnly) {
    fill();
    std::memset(lines[1], 'w', 80);  // no NUL inside the slot
    mc.type("\r");
    EXPECT_EQ(scr_pick_list(lines, 5, 6), 0);
    EXPECT_EQ(mc.text(6), std::string(80, 'w'));
    EXPECT_EQ(mc.line(7), "");
}

}  // namespace
