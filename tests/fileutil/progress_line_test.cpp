// The count of a long run on the message row: shown a few times a second,
// never more often, and not at all for a run shorter than that.
#include <gtest/gtest.h>

#include "fileutil/ui/progress_line.h"
#include "platform/clock.h"
#include "tests/fileutil/fileutil_fixture.h"

namespace {

class ProgressLineTest : public FileutilScreenTest {
protected:
    void SetUp() override {
        FileutilScreenTest::SetUp();
        plat::set_clock(&clock);
    }
    void TearDown() override {
        plat::set_clock(nullptr);
        FileutilScreenTest::TearDown();
    }
    plat::fake_clock_source clock;
};

TEST_F(ProgressLineTest, ShowsTheCountAQuarterOfASecondApart) {
    progress_line line("iExporting, %lld records written");
    progress_fn report = line.fn();
    for (int64_t n = 1; n <= 1000; ++n) report(n);  // no time has passed
    EXPECT_EQ(rc.line(25), "");

    clock.now_ms += 300;
    for (int64_t n = 1001; n <= 2000; ++n) report(n);
    EXPECT_EQ(rc.line(25), "Exporting, 1024 records written");
    EXPECT_EQ(rc.attr_at(25, 1), 15);

    clock.now_ms += 100;  // too soon for the next showing
    for (int64_t n = 2001; n <= 3000; ++n) report(n);
    EXPECT_EQ(rc.line(25), "Exporting, 1024 records written");

    clock.now_ms += 200;
    report(3008);
    EXPECT_EQ(rc.line(25), "Exporting, 3008 records written");
    // Counts past 32,767 and past 2^31 show whole.
    clock.now_ms += 300;
    report(int64_t(3) << 31);
    EXPECT_EQ(rc.line(25), "Exporting, 6442450944 records written");
    EXPECT_EQ(rc.bells, 0);
}

}  // namespace
