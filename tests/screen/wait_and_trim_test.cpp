// Waiting whole seconds on the clock, and trimming trailing spaces.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/services.h"
#include "screen/scr.h"

namespace {

// A start time on the fake clock in milliseconds, the seconds to wait, and the range the total
// time slept must fall in.
struct wait_case {
    int64_t start_ms;
    int seconds;
    int64_t min_slept_ms;
    int64_t max_slept_ms;
};

class WaitTest : public ::testing::TestWithParam<wait_case> {
protected:
    void SetUp() override { plat::set_clock(&clk); }
    void TearDown() override { plat::set_clock(nullptr); }
    plat::fake_clock_source clk;
};

TEST_P(WaitTest, ReturnsWhenWholeSecondsReachStartPlusN) {
    const wait_case &c = GetParam();
    clk.now_ms = c.start_ms;
    int64_t t0 = clk.now_seconds();
    scr_wait_seconds(c.seconds);
    EXPECT_GE(clk.now_seconds(), t0 + c.seconds);
    EXPECT_GE(clk.slept_ms, c.min_slept_ms);
    EXPECT_LE(clk.slept_ms, c.max_slept_ms);
}

// From 1000500 ms the whole second is 1000, so reaching 1002 needs 1500 ms. From 1000999 ms it
// needs at least 1001 ms, and the upper bound of 1050 allows a coarser sleep step. Zero seconds
// sleeps nothing.
INSTANTIATE_TEST_SUITE_P(Starts, WaitTest,
                         ::testing::Values(wait_case{1000000, 2, 2000, 2000},
                                           wait_case{1000500, 2, 1500, 1500},
                                           wait_case{1000999, 2, 1001, 1050},
                                           wait_case{1000000, 0, 0, 0},
                                           wait_case{1000000, 1, 1000, 1000}));

struct trim_case {
    const char *in;
    const char *out;
};

class TrimTest : public ::testing::TestWithParam<trim_case> {};

TEST_P(TrimTest, RemovesOnlyTrailingSpaces) {
    char buf[32];
    // The input is copied into a writable buffer because scr_trim_right changes its argument in
    // place.
    std::snprintf(buf, sizeof buf, "%s", GetParam().in);
    scr_trim_right(buf);
    EXPECT_STREQ(buf, GetParam().out);
}

// Leading and inner spaces stay, and a trailing tab is not trimmed, so only the space character
// counts.
INSTANTIATE_TEST_SUITE_P(Texts, TrimTest,
                         ::testing::Values(trim_case{"   ", ""}, trim_case{"", ""},
                                           trim_case{"abc  ", "abc"}, trim_case{"a b  c ", "a b  c"},
                                           trim_case{"  lead", "  lead"}, trim_case{"tab\t", "tab\t"}));

}  // namespace
