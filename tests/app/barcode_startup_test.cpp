// Start-up reads the barcode settings file: a malformed value is reported
// on the main menu's message line and the run prints POSTNET; good
// settings choose the Intelligent Mail barcode quietly.
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "app/pelim.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "shell/settings.h"
#include "shell/ui/state.h"
#include "tests/shell/recording_console.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test starts with no PELIM_PRINTER, a fake clock and no loaded settings. TearDown resets
// barcode_choice and the platform hooks, so a chosen barcode or installed console cannot leak into
// the next test.
class BarcodeStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        unsetenv("PELIM_PRINTER");
        plat::set_clock(&clock);
        plat::printer_set_test_status(0x10);
        settings.clear();
    }
    void TearDown() override {
        barcode_choice = barcode_settings();
        plat::set_console(nullptr);
        plat::set_clock(nullptr);
        plat::printer_set_test_status(-1);
    }

    working_folder folder;
    shell_test::recording_console mc;
    plat::fake_clock_source clock;
};

TEST_F(BarcodeStartupTest, MalformedValueIsShownOnTheMenuAndPostnetIsUsed) {
    write_file("pelimar.cfg", "barcode = imb\nservice_type = 040\nmailer_id = 12345\n");
    mc.byte(27);
    EXPECT_EQ(pelim_run_on(mc), 0);
    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].line(25), "pelimar.cfg line 3: mailer_id must be 6 or 9 digits - using POSTNET");
    EXPECT_EQ(mc.shots[0].attr(25, 1), 4);  // an error, with the bell
    EXPECT_EQ(barcode_choice.kind, barcode_kind::postnet);
}

TEST_F(BarcodeStartupTest, GoodSettingsChooseTheImbQuietly) {
    // A six-digit mailer_id is accepted, and next_serial is read as given.
    write_file("pelimar.cfg", "barcode = imb\nservice_type = 040\nmailer_id = 123456\nnext_serial = 7\n");
    mc.byte(27);
    EXPECT_EQ(pelim_run_on(mc), 0);
    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].line(25), "");
    EXPECT_EQ(barcode_choice.kind, barcode_kind::imb);
    EXPECT_EQ(barcode_choice.next_serial, 7u);
}

TEST_F(BarcodeStartupTest, NoSettingsFileMeansPostnet) {
    // With no pelimar.cfg in the fresh folder, start-up shows no message and keeps POSTNET.
    mc.byte(27);
    EXPECT_EQ(pelim_run_on(mc), 0);
    EXPECT_EQ(mc.shots[0].line(25), "");
    EXPECT_EQ(barcode_choice.kind, barcode_kind::postnet);
}

}  // namespace
