// The help viewer on a small help file: layout of a page, paging both ways,
// the end of a section, and the failures.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/keys.h"
#include "platform/services.h"
#include "shell/ui/state.h"
#include "tests/shell/recording_console.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::SC_PGDN;
using plat::SC_PGUP;
using shell_test::recording_console;
using shell_test::screen_shot;

const char KEY_LINE[] = "Esc - Return to Menu      Pg_Dn - Next Page      Pg_Up - Prev Page";

std::string numbered(const char *prefix, int from, int to) {
    std::string out;
    char line[40];
    for (int i = from; i <= to; ++i) {
        std::snprintf(line, sizeof line, "%s%02d\r\n", prefix, i);
        out += line;
    }
    return out;
}

// Section 1: one short page with every kind of line.
// Section 2: three pages (21 lines on a full page below the title or row 1).
// Section 3: exactly one full page.
// Section 4: a line longer than a piece.
// Section 9 (written "$9 "): the last of the file, no line after it.
std::string fixture() {
    std::string f;
    f += "Text before the first section\r\n";
    f += "$01Main Menu\r\n";
    f += "Plain line one\r\n";
    f += "#Heading line\r\n";
    f += "%Spaced line\r\n";
    f += "@Other heading\r\n";
    f += "last line\r\n";
    f += "$02Long Section\r\n";
    f += numbered("Long ", 1, 50);
    f += "$03Full Page\r\n";
    f += numbered("Full ", 1, 21);
    f += "$04Wide\r\n";
    f += std::string(84, 'a') + "bcdef\r\n";
    f += "$9 Last of All\r\n";
    f += "Final line one\r\n";
    f += "Final line two\r\n";
    return f;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        plat::set_console(&mc);
        init_screen_state();
        write_file("pelim.hlp", fixture());
    }
    void TearDown() override { plat::set_console(nullptr); }

    // Runs the viewer and checks that it read every key it was given.
    void run(int section) {
        show_help(section);
        EXPECT_EQ(mc.pending_input(), 0u);
    }

    working_folder folder;
    recording_console mc;
};

TEST_F(HelpViewerTest, ShortSectionLayoutAndEndMessage) {
    mc.byte(27);

    run(1);

    ASSERT_EQ(mc.shots.size(), 1u);
    const screen_shot &s = mc.shots[0];
    // Title: (81 - 12) / 2 = 34, yellow.
    EXPECT_EQ(s.text(1, 33, 11), " Main Menu ");
    EXPECT_EQ(s.attr(1, 34), 14);
    EXPECT_EQ(s.line(2), "Plain line one");
    EXPECT_EQ(s.attr(2, 1), 7);
    EXPECT_EQ(s.line(3), "");
    EXPECT_EQ(s.line(4), "Heading line");
    EXPECT_EQ(s.attr(4, 1), 10);
    EXPECT_EQ(s.line(6), "Spaced line");
    EXPECT_EQ(s.attr(6, 1), 7);
    EXPECT_EQ(s.line(8), "Other heading");
    EXPECT_EQ(s.attr(8, 1), 10);
    EXPECT_EQ(s.line(9), "last line");
    EXPECT_EQ(s.line(10), "");
    EXPECT_EQ(s.line(23), "Help Complete for this menu.");
    EXPECT_EQ(s.attr(23, 1), 15);
    // The page never filled, so there is no key line.
    EXPECT_EQ(s.line(24), "");
    EXPECT_EQ(mc.bells, 0);
}

TEST_F(HelpViewerTest, PagesForwardAndBackWithKeysAndLetters) {
    mc.key(SC_PGDN);  // page 0 -> 1
    mc.type("q");     // acts as PgDn: page 1 -> 2, the section ends there
    mc.key(SC_PGDN);  // ignored after the end
    mc.type("i");     // acts as PgUp: back to page 1
    mc.key(SC_PGUP);  // page 0
    mc.key(SC_PGUP);  // ignored on page 0
    mc.byte(27);

    run(2);

    ASSERT_EQ(mc.shots.size(), 7u);
    // Page 0: title, then lines on rows 2 to 22, key line on row 24.
    const screen_shot &p0 = mc.shots[0];
    EXPECT_EQ(p0.text(1, 32, 14), " Long Section ");  // (81 - 15) / 2 = 33
    EXPECT_EQ(p0.attr(1, 33), 14);
    EXPECT_EQ(p0.line(2), "Long 01");
    EXPECT_EQ(p0.line(22), "Long 21");
    EXPECT_EQ(p0.line(23), "");
    EXPECT_EQ(p0.line(24), KEY_LINE);
    EXPECT_EQ(p0.attr(24, 1), 5);
    // Page 1 starts on row 2.
    const screen_shot &p1 = mc.shots[1];
    EXPECT_EQ(p1.line(1), "");
    EXPECT_EQ(p1.line(2), "Long 22");
    EXPECT_EQ(p1.line(22), "Long 42");
    EXPECT_EQ(p1.line(24), KEY_LINE);
    // Page 2: the rest, then the end message; no key line on a page that
    // did not fill.
    const screen_shot &p2 = mc.shots[2];
    EXPECT_EQ(p2.line(2), "Long 43");
    EXPECT_EQ(p2.line(9), "Long 50");
    EXPECT_EQ(p2.line(10), "");
    EXPECT_EQ(p2.line(23), "Help Complete for this menu.");
    EXPECT_EQ(p2.line(24), "");
    // PgDn after the end changes nothing (the message row was blanked by the key).
    const screen_shot &still = mc.shots[3];
    EXPECT_EQ(still.line(2), "Long 43");
    EXPECT_EQ(still.line(23), "");
    // Back on page 1, then page 0 with its title again.
    EXPECT_EQ(mc.shots[4].line(2), "Long 22");
    EXPECT_EQ(mc.shots[4].line(22), "Long 42");
    EXPECT_EQ(mc.shots[5].text(1, 33, 12), "Long Section");
    EXPECT_EQ(mc.shots[5].line(2), "Long 01");
    EXPECT_EQ(mc.shots[6].line(2), "Long 01");
}

TEST_F(HelpViewerTest, SectionFillingItsLastPageEndsOnAnEmptyPage) {
    mc.key(SC_PGDN);
    mc.key(SC_PGUP);
    mc.byte(27);

    run(3);

    ASSERT_EQ(mc.shots.size(), 3u);
    EXPECT_EQ(mc.shots[0].line(22), "Full 21");
    EXPECT_EQ(mc.shots[0].line(24), KEY_LINE);
    // PgDn clears the screen and shows only the end message on row 23.
    EXPECT_EQ(mc.shots[1].line(23), "Help Complete for this menu.");
    EXPECT_TRUE(mc.shots[1].blank_except(23));
    // PgUp shows the page again.
    EXPECT_EQ(mc.shots[2].text(1, 34, 9), "Full Page");
    EXPECT_EQ(mc.shots[2].line(22), "Full 21");
}

TEST_F(HelpViewerTest, LastSectionEndsAtTheEndOfTheFile) {
    mc.key(SC_PGUP);  // ignored: page 0
    mc.byte(27);

    run(9);

    ASSERT_EQ(mc.shots.size(), 2u);
    const screen_shot &s = mc.shots[0];
    EXPECT_EQ(s.text(1, 32, 13), " Last of All ");  // (81 - 14) / 2 = 33
    EXPECT_EQ(s.line(2), "Final line one");
    EXPECT_EQ(s.line(3), "Final line two");
    EXPECT_EQ(s.line(4), "");
    EXPECT_EQ(s.line(23), "Help Complete for this menu.");
    EXPECT_EQ(mc.shots[1].line(3), "Final line two");
}

TEST_F(HelpViewerTest, LongLineIsReadInPiecesOf84Characters) {
    mc.byte(27);

    run(4);

    ASSERT_EQ(mc.shots.size(), 1u);
    // The first piece loses its 84th character; the rest is a line of its own.
    EXPECT_EQ(mc.shots[0].line(2), std::string(80, 'a'));
    EXPECT_EQ(mc.shots[0].line(3), "bcdef");
}

TEST_F(HelpViewerTest, EscOnAFullPageReturnsAtOnce) {
    mc.byte(27);

    run(2);

    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].line(24), KEY_LINE);
    EXPECT_EQ(mc.shots[0].line(23), "");
}

TEST_F(HelpViewerTest, MissingSectionAsksAfterReadingTheWholeFile) {
    mc.byte(' ');

    run(7);

    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].line(25), "No Help Available for this menu.");
    EXPECT_EQ(mc.shots[0].attr(25, 1), 4);
    EXPECT_TRUE(mc.shots[0].blank_except(25));
    EXPECT_EQ(mc.bells, 1);
    EXPECT_EQ(mc.line(25), "");
}

TEST_F(HelpViewerTest, MissingFileLeavesMessageForTheNextFormRun) {
    std::remove("pelim.hlp");

    run(1);

    EXPECT_STREQ(pending_message, "eUnable to open the help file. Help not available.");
    EXPECT_TRUE(mc.shots.empty());
    EXPECT_EQ(mc.bells, 0);
}

TEST_F(HelpViewerTest, FifoAsTheHelpFileIsTakenAsMissing) {
    std::remove("pelim.hlp");
    ASSERT_EQ(mkfifo("pelim.hlp", 0600), 0);  // would wait for a writer if opened

    run(1);

    EXPECT_STREQ(pending_message, "eUnable to open the help file. Help not available.");
}

TEST_F(HelpViewerTest, HelpFileNameInOtherCaseIsFound) {
    std::rename("pelim.hlp", "PELIM.HLP");
    mc.byte(27);

    run(1);

    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].line(2), "Plain line one");
}

TEST_F(HelpViewerTest, FileWithLfLineEndsAndLastLineWithoutEnd) {
    write_file("pelim.hlp", "$05Unix\nfirst\n#second\nthird");
    mc.byte(27);

    run(5);

    ASSERT_EQ(mc.shots.size(), 1u);
    EXPECT_EQ(mc.shots[0].text(1, 37, 4), "Unix");  // (81 - 7) / 2 = 37
    EXPECT_EQ(mc.shots[0].line(2), "first");
    EXPECT_EQ(mc.shots[0].line(4), "second");
    EXPECT_EQ(mc.shots[0].line(5), "third");
}

// A section longer than the 20 kept page positions: paging forward stops on
// the last page that has a position, the viewer stays sound.
TEST_F(HelpViewerTest, PagingForwardStopsAtTheLastKeptPage) {
    std::string f = "$06Huge\r\n" + numbered("Huge ", 1, 21);  // page 0
    for (int page = 1; page <= 21; ++page) f += numbered("Page line ", page * 100 + 1, page * 100 + 21);
    write_file("pelim.hlp", f);
    for (int i = 0; i < 19; ++i) mc.key(SC_PGDN);  // to page 19, the last kept
    mc.key(SC_PGDN);                               // ignored
    mc.key(SC_PGUP);                               // back to page 18
    mc.byte(27);

    run(6);

    ASSERT_EQ(mc.shots.size(), 22u);
    EXPECT_EQ(mc.shots[19].line(2), "Page line 1901");
    EXPECT_EQ(mc.shots[19].line(22), "Page line 1921");
    EXPECT_EQ(mc.shots[20].line(2), "Page line 1901");
    EXPECT_EQ(mc.shots[21].line(2), "Page line 1801");
}

}  // namespace
