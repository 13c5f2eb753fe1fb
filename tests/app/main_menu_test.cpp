// The main program on the memory console: title screen, start-up, the main
// menu and its options, help, and exit.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "addrbook/ui/address_book.h"
#include "app/pelim.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "shell/settings.h"
#include "shell/ui/state.h"
#include "tests/shell/recording_console.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::SC_F1;
using plat::SC_F10;
using shell_test::recording_console;
using shell_test::screen_shot;

// The key line expected on row 24 of every main menu screen; INVALID is the message for an unknown
// option.
const char MENU_KEYS[] = "Esc - Terminate Program   F1 - Help   F10 - Process Option";
const char INVALID[] = "Invalid option chosen, please reenter";

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        unsetenv("PELIM_PRINTER");
        plat::set_clock(&clock);
        plat::printer_set_test_status(0x10);
        settings.clear();
        // No test may start with an address file marked open from an earlier test.
        address_file_open = false;
    }
    void TearDown() override {
        plat::set_console(nullptr);
        plat::set_clock(nullptr);
        plat::printer_set_test_status(-1);
        unsetenv("PELIM_PRINTER");
    }

    // Every queued key must be used by the time the program ends, so a screen that returns early
    // leaves input and fails the test.
    int run() {
        int status = pelim_run_on(mc);
        EXPECT_EQ(mc.pending_input(), 0u);
        return status;
    }

    // Checks a snapshot against the main menu layout by row, column and length. The attribute
    // values are compared exactly as the drawing code sets them.
    static void expect_menu(const screen_shot &s) {
        EXPECT_EQ(s.text(3, 35, 9), "Main Menu");
        EXPECT_EQ(s.text(5, 5, 17), "Enter Option ===>");
        EXPECT_EQ(s.attr(5, 5), 10);
        EXPECT_EQ(s.line(7), "1 - Print a Single Envelope/Maintain Address File");
        EXPECT_EQ(s.line(9), "2 - Generate a Bulk Mailing");
        EXPECT_EQ(s.line(11), "3 - List an Address File");
        EXPECT_EQ(s.line(13), "4 - Merge Two Address Files");
        EXPECT_EQ(s.line(15), "5 - Delete an Address File");
        EXPECT_EQ(s.line(17), "6 - Import/Export Files");
        EXPECT_EQ(s.line(21), "S - Setup the Printer and Paper");
        EXPECT_EQ(s.attr(21, 1), 7);
        EXPECT_EQ(s.line(24), MENU_KEYS);
        EXPECT_EQ(s.attr(24, 1), 5);
        // The option field: one cell in the field colour right of the arrow.
        EXPECT_EQ(s.attr(5, 23), 112);
    }

    working_folder folder;
    recording_console mc;
    plat::fake_clock_source clock;
};

TEST_F(MainMenuTest, TitleScreen) {
    // The title is drawn straight onto the installed console, without running the program.
    plat::set_console(&mc);
    show_title_screen();
    EXPECT_EQ(mc.text(8, 14, 13), "P e l i m a r");
    EXPECT_EQ(mc.attr_at(8, 14), 14);
    EXPECT_EQ(mc.text(8, 56, 4), "(tm)");
    EXPECT_EQ(mc.attr_at(8, 56), 7);
    EXPECT_EQ(mc.text(10, 30, 13), "Version  5.30");
    EXPECT_EQ(mc.attr_at(10, 30), 14);
}

TEST_F(MainMenuTest, StartsAfterTwoSecondsShowsMenuAndEndsWithZero) {
    // Esc alone is queued, so the program shows the title, pauses, draws the menu once and ends.
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    // The pause is counted on the fake clock and must fall between one and two seconds.
    EXPECT_GE(clock.slept_ms, 1000);
    EXPECT_LE(clock.slept_ms, 2000);
    ASSERT_EQ(mc.shots.size(), 1u);
    expect_menu(mc.shots[0]);
    // Defaults without a settings file.
    EXPECT_EQ(mc.shots[0].line(2).substr(57), "Printer - HP Laser");
    EXPECT_EQ(mc.shots[0].line(3).substr(57), "Paper   - #10 Envelope");
    EXPECT_EQ(mc.shots[0].line(4).substr(57), "Feed    - Manual");
    // The cursor waits in the option field.
    EXPECT_EQ(mc.shots[0].line(25), "");
    // Exit clears the screen and closes the printer, which was opened.
    EXPECT_EQ(mc.dump(), std::string(25, '\n'));
    // With PELIM_PRINTER unset, printer output goes to pelim.prn in the working folder.
    EXPECT_TRUE(std::filesystem::exists("pelim.prn"));
    EXPECT_EQ(printer_stream, nullptr);
}

TEST_F(MainMenuTest, InvalidOptionShowsRedMessageOverTheUnchangedMenu) {
    // Three snapshots are taken: the menu, the field after typing "x", and the menu after F10. The
    // message on row 25 uses attribute 4 and rings the bell once.
    mc.type("x");
    mc.key(SC_F10);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 3u);
    const screen_shot &s = mc.shots[2];
    EXPECT_EQ(s.line(25), INVALID);
    EXPECT_EQ(s.attr(25, 1), 4);
    EXPECT_EQ(mc.bells, 1);
    // The wrong character stays in the field; the menu was not drawn again.
    EXPECT_EQ(s.text(5, 23, 1), "X");
    expect_menu(s);
    EXPECT_EQ(mc.clears, 3);  // title, menu, exit
}

TEST_F(MainMenuTest, EmptyOptionIsInvalid) {
    // F10 with an empty option field gives the same invalid message.
    mc.key(SC_F10);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 2u);
    EXPECT_EQ(mc.shots[1].line(25), INVALID);
    EXPECT_EQ(mc.bells, 1);
}

TEST_F(MainMenuTest, EnterInTheOptionFieldProcessesIt) {
    // Enter in the field acts as F10, and 7 is not a menu option.
    mc.type("7\r");
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 3u);
    EXPECT_EQ(mc.shots[2].line(25), INVALID);
}

TEST_F(MainMenuTest, HelpForTheMainMenuThenTheMenuAgain) {
    // The help file text is headed by markers; $01 holds the main menu's text, which F1 shows.
    write_file("pelim.hlp", "$01Main Menu\r\nChoose an option.\r\n$02Other\r\nx\r\n");
    mc.key(SC_F1);
    mc.byte(27);  // leaves the help viewer
    mc.byte(27);  // leaves the program

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 3u);
    EXPECT_EQ(mc.shots[1].text(1, 34, 9), "Main Menu");  // (81 - 12) / 2 = 34
    EXPECT_EQ(mc.shots[1].line(2), "Choose an option.");
    EXPECT_EQ(mc.shots[1].line(23), "Help Complete for this menu.");
    // After Esc leaves help, the menu is drawn again with an empty message line.
    expect_menu(mc.shots[2]);
    EXPECT_EQ(mc.shots[2].line(25), "");
}

TEST_F(MainMenuTest, HelpWithoutTheFileLeavesItsMessageOnTheMenu) {
    // The fresh folder has no pelim.hlp, so F1 only leaves an error message on the menu.
    mc.key(SC_F1);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 2u);
    expect_menu(mc.shots[1]);
    EXPECT_EQ(mc.shots[1].line(25), "Unable to open the help file. Help not available.");
    EXPECT_EQ(mc.shots[1].attr(25, 1), 4);
}

// Function keys the menu does not use only draw the menu again.
TEST_F(MainMenuTest, OtherKeysRedrawTheMenu) {
    // F2 and F12 are not menu keys, so each one only draws the menu again, with no bell.
    mc.key(plat::SC_F2);
    mc.key(plat::SC_F12);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 3u);
    // Shots 1 and 2 wait for the key after a function key.
    for (size_t i : {1u, 2u}) {
        expect_menu(mc.shots[i]);
        EXPECT_EQ(mc.shots[i].line(25), "") << "shot " << i;
        EXPECT_EQ(mc.shots[i].text(5, 23, 1), " ") << "shot " << i;
    }
    EXPECT_EQ(mc.bells, 0);
    EXPECT_EQ(mc.clears, 5);  // title, menu three times, exit
}

// Options 3 to 6 open the address file utilities; Esc comes back.
TEST_F(MainMenuTest, OptionsThreeToSixOpenTheFileUtilities) {
    // Each option is chosen with F10 and left with Esc; the last Esc ends the program. That gives
    // three snapshots per option plus the first menu, 13 in all: the utility screen is at 3i+2 and
    // the menu after it at 3i+3.
    for (const char *option : {"3", "4", "5", "6"}) {
        mc.type(option);
        mc.key(SC_F10);
        mc.byte(27);
    }
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 13u);
    const char *titles[] = {"List Address File", "Merge Two Address Files", "Delete Address File",
                            "Import/Export Files"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(mc.shots[3 * i + 2].line(3).find(titles[i]), std::string::npos) << titles[i];
        expect_menu(mc.shots[3 * i + 3]);
    }
}

TEST_F(MainMenuTest, LowerCaseSOpensTheSetupScreen) {
    // Lower case s is accepted for the S option.
    mc.type("s");
    mc.key(SC_F10);
    mc.byte(27);  // leaves the setup screen
    mc.byte(27);  // leaves the program

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 4u);
    EXPECT_NE(mc.shots[2].line(3).find("Printer/Paper Setup"), std::string::npos);
    expect_menu(mc.shots[3]);
}

TEST_F(MainMenuTest, OptionOneOpensTheEnvelopeScreen) {
    mc.type("1");
    mc.key(SC_F10);
    mc.byte(27);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 4u);
    EXPECT_NE(mc.shots[2].line(3).find("Print Single Envelope or Label"), std::string::npos);
    expect_menu(mc.shots[3]);
}

TEST_F(MainMenuTest, SettingsAreLoadedAndThePaperCheckedBeforeTheMenu) {
    // Byte 60 holds a paper number the program does not know, and bytes 76 and 77 hold 530 with
    // the low byte first. The menu shows what start-up made of the file, and the paper number is
    // set to 10, shown as #10 Envelope.
    std::string file(SETTINGS_FILE_SIZE, '\0');
    file[60] = 12;  // not a paper the program knows
    file[61] = 'L';
    file[62] = 'A';
    file[63] = 'N';
    file[76] = static_cast<char>(530 & 0xFF);
    file[77] = static_cast<char>(530 >> 8);
    write_file("pelim.ini", file);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].line(2).substr(57), "Printer - IBM Laser");
    EXPECT_EQ(mc.shots[0].line(3).substr(57), "Paper   - #10 Envelope");
    EXPECT_EQ(mc.shots[0].line(4).substr(57), "Feed    - Automatic");
    EXPECT_EQ(settings.paper_number(), 10);
}

TEST_F(MainMenuTest, PrinterThatCannotBeOpenedEndsWithFourAtTheTitle) {
    // PELIM_PRINTER points into a folder that does not exist, so the printer cannot be opened. The
    // run ends with 4 after the title, before the pause, the menu and the settings load.
    setenv("PELIM_PRINTER", (folder.path + "/no/such/folder/printer.out").c_str(), 1);
    write_file("pelim.ini", std::string(SETTINGS_FILE_SIZE, 'x'));
    // The paper number is set by hand; since the settings file is never read, 61 must survive.
    settings.paper_number() = 61;

    EXPECT_EQ(run(), 4);

    EXPECT_TRUE(mc.shots.empty());
    EXPECT_EQ(mc.text(8, 14, 13), "P e l i m a r");
    EXPECT_EQ(clock.slept_ms, 0);
    EXPECT_EQ(settings.paper_number(), 61);  // the settings were not loaded
}

TEST_F(MainMenuTest, PrinterFileIsAppendedToNotReplaced) {
    // The printer file is opened for appending: text written earlier stays, and an Esc-only run
    // adds nothing.
    write_file("pelim.prn", "earlier");
    mc.byte(27);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(read_file("pelim.prn"), "earlier");
}

TEST_F(MainMenuTest, RunUsesAConsoleInstalledBefore) {
    // pelim_run without a console argument uses the console installed beforehand and leaves it in
    // place.
    plat::set_console(&mc);
    mc.byte(27);

    EXPECT_EQ(pelim_run(), 0);

    EXPECT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(&plat::con(), &mc);
}

TEST_F(MainMenuTest, OpenAddressFileIsClosedAtExit) {
    // The pair is created and opened on address_handle directly, and the flag is set by hand, so
    // exit must close the file and clear the flag.
    ASSERT_EQ(create_pair(address_handle, "names.dat", ADDRESS_FILE_SHAPE), IX_OK);
    address_file_open = true;
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    EXPECT_FALSE(address_file_open);
    EXPECT_EQ(address_handle.status, IX_OK);
    EXPECT_TRUE(std::filesystem::exists("names.dat"));
}

}  // namespace

// Option 2 opens the Bulk Mailing screen; Esc there returns to the menu.
TEST_F(MainMenuTest, OptionTwoOpensBulkMailing) {
    mc.type("2");
    mc.key(SC_F10);
    mc.byte(27);
    mc.byte(27);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(mc.shots.size(), 4u);
    // Row 24 of the Bulk Mailing screen shows its own keys.
    EXPECT_NE(mc.shots[2].line(3).find("Bulk Mailing"), std::string::npos);
    EXPECT_EQ(mc.shots[2].line(24),
              "Esc - Terminate Mailing  F9  - Print Statistics  F10 - Print Bulk Mailing");
    expect_menu(mc.shots[3]);
}
