// The installer's screen on the memory console: the default target, the
// question before a folder is made, the length limit, Esc, and the keys
// that only run the field again.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "install/install_paths.h"
#include "install/ui/target_screen.h"
#include "platform/keys.h"
#include "platform/memory_console.h"
#include "platform/services.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;

const char QUESTION[] = "Directory specified does not exist, should it be created (Y/N)";
const char TOO_LONG[] = "Installation directory cannot be longer than 50 characters";
const char KEY_LINE[] = "Esc - Terminate Installation     F10 - Process Menu";

// Counts a path as a folder only when stat succeeds and reports a directory, so a plain file
// standing at the path counts as no folder.
bool is_folder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each test queues its keys on mc first and then calls run(), and the screen reads those queued
// keys as its input.
class TargetScreenTest : public ::testing::Test {
protected:
    // The screen draws to mc only while this test runs, and no console is left set afterwards.
    void SetUp() override { set_console(&mc); }
    void TearDown() override { set_console(nullptr); }

    // Empties the field (Ctrl+End at its start) and types the text.
    void retype(const std::string &text) {
        mc.key(SC_CTRL_END);
        mc.type(text);
    }
    target_answer run() { return ask_target_directory(target, why); }

    memory_console mc;
    temp_folder home;
    // HOME points at a fresh temporary folder, so C: resolves to home.path, as the line-6 message
    // shows, and the folders made can be checked there.
    scoped_env home_env{"HOME", home.path.c_str()};
    // Both drive variables are cleared, so C: falls back to HOME and Q: stands for no folder.
    scoped_env drive_c{"PELIM_DRIVE_C", nullptr};
    scoped_env drive_q{"PELIM_DRIVE_Q", nullptr};
    // Zero-filled; on TARGET_SETTLED it holds the accepted path with a separator at its end.
    char target[INSTALL_TEXT_SIZE] = {};
    // Receives the reason text when the answer is TARGET_NOT_MADE.
    std::string why;
};

TEST_F(TargetScreenTest, TheScreenAsItFirstAppears) {
    mc.byte(KB_ESC);
    EXPECT_EQ(run(), TARGET_ESCAPED);
    EXPECT_EQ(mc.line(1), "Enter the drive and path below where you want the Pelimar");
    EXPECT_EQ(mc.line(2), "System installed.");
    // The field is 60 columns wide: the 8-character default plus 52 spaces, all in attribute 112,
    // and column 61 is back to 7.
    EXPECT_EQ(mc.text(4, 1, 60), "C:\\PELIM" + std::string(52, ' '));
    for (int c = 1; c <= 60; ++c) ASSERT_EQ(mc.attr_at(4, c), 112) << c;
    EXPECT_EQ(mc.attr_at(4, 61), 7);
    EXPECT_EQ(mc.line(6), "C: is the folder " + home.path + "; both / and \\ separate folders.");
    EXPECT_EQ(mc.line(24), KEY_LINE);
    EXPECT_EQ(mc.attr_at(24, 1), 5);
    EXPECT_FALSE(is_folder(home / "PELIM"));  // Esc makes nothing
}

TEST_F(TargetScreenTest, F10AcceptsTheDefaultAndYesMakesIt) {
    mc.key(SC_F10);
    mc.type("y");
    EXPECT_EQ(run(), TARGET_SETTLED);
    EXPECT_STREQ(target, "C:\\PELIM\\");
    EXPECT_TRUE(is_folder(home / "PELIM"));
    EXPECT_EQ(mc.bells, 1);  // the question is asked with the bell
    EXPECT_EQ(mc.line(25), "");
}

TEST_F(TargetScreenTest, AnExistingFolderIsTakenWithoutAQuestion) {
    ASSERT_EQ(mkdir((home / "PELIM").c_str(), 0755), 0);
    mc.byte(KB_ENTER);  // Enter in the one field acts as F10
    EXPECT_EQ(run(), TARGET_SETTLED);
    EXPECT_STREQ(target, "C:\\PELIM\\");
    EXPECT_EQ(mc.bells, 0);
}

TEST_F(TargetScreenTest, AnyAnswerButYesRunsTheFieldAgainWithTheTextKept) {
    // Each F10 on a folder that does not exist asks the question with the bell, which gives three
    // bells. Esc and "n" both go back to the field with the typed text kept, and only "Y" makes
    // both levels.
    retype("C:\\MAIL\\SUB");
    mc.key(SC_F10);
    mc.byte(KB_ESC);  // Esc answers no here
    mc.key(SC_F10);
    mc.type("n");
    mc.key(SC_F10);
    mc.type("Y");
    EXPECT_EQ(run(), TARGET_SETTLED);
    EXPECT_STREQ(target, "C:\\MAIL\\SUB\\");
    EXPECT_TRUE(is_folder(home / "MAIL/SUB"));
    EXPECT_EQ(mc.bells, 3);
}

TEST_F(TargetScreenTest, FunctionKeysOnlyRunTheFieldAgain) {
    // F1 to F9, F11 and F12 each rerun the field without a bell; the Esc after them ends the
    // dialogue, and an empty queue shows every key was consumed.
    for (int scan = SC_F1; scan <= SC_F9; ++scan) mc.key(scan);
    mc.key(SC_F11);
    mc.key(SC_F12);
    mc.byte(KB_ESC);
    EXPECT_EQ(run(), TARGET_ESCAPED);
    EXPECT_EQ(mc.bells, 0);
    EXPECT_EQ(mc.pending_input(), 0u);
}

TEST_F(TargetScreenTest, FiftyCharactersAreAcceptedFiftyOneRefused) {
    // "C:\" and 47 more: two levels, 50 characters in all.
    std::string fifty = "C:\\" + std::string(20, 'a') + "\\" + std::string(26, 'b');
    ASSERT_EQ(fifty.size(), 50u);
    // The F10 on 51 characters is refused; End then Backspace drops the trailing 'c', leaving the
    // 50 characters that the second F10 takes.
    retype(fifty + "c");
    mc.key(SC_F10);
    mc.key(SC_END);  // behind the 51st character: Backspace removes it
    mc.byte(KB_BACKSPACE);
    mc.key(SC_F10);
    mc.type("Y");
    EXPECT_EQ(run(), TARGET_SETTLED);
    // The 51-character text made nothing; the 50-character one both levels.
    EXPECT_FALSE(is_folder(home / (std::string(20, 'a') + "/" + std::string(26, 'b') + "c")));
    EXPECT_EQ(std::string(target), fifty + "\\");
    EXPECT_TRUE(is_folder(home / (std::string(20, 'a') + "/" + std::string(26, 'b'))));
}

TEST_F(TargetScreenTest, TheLengthMessageStaysOnTheMessageRowWithoutTheBell) {
    // "C:\" is 3 characters, and 48 more make 51, one over the limit.
    retype("C:\\" + std::string(48, 'x'));  // 51 characters
    mc.key(SC_F10);
    mc.byte(KB_ESC);
    EXPECT_EQ(run(), TARGET_ESCAPED);
    EXPECT_EQ(mc.line(25), TOO_LONG);
    // The length message appears in attribute 4 without a bell, and nothing is created.
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.bells, 0);
    EXPECT_FALSE(is_folder(home / std::string(48, 'x')));
}

TEST_F(TargetScreenTest, ATrailingSeparatorGetsNoSecondOne) {
    ASSERT_EQ(mkdir((home / "ready").c_str(), 0755), 0);
    // The typed text is kept in its own form, whether it is a drive path or a home path. A
    // separator is added only when the last character is not already one, so "C:\ready\" stays as
    // typed and "…/ready" gains a '/'.
    for (const std::string &typed : {std::string("C:\\ready\\"), home / "ready/", home / "ready"}) {
        retype(typed);
        mc.key(SC_F10);
        EXPECT_EQ(run(), TARGET_SETTLED) << typed;
        std::string expected = typed;
        if (!is_separator(expected.back())) expected += '/';
        EXPECT_EQ(std::string(target), expected);
    }
}

TEST_F(TargetScreenTest, AFolderThatCannotBeMadeEndsTheDialogue) {
    // A plain file named PELIM blocks the folder at that level and below it.
    write_file(home / "PELIM", "a file where the folder should be");
    struct row {
        std::string typed;
        std::string why;
    } rows[] = {
        {"C:\\PELIM", home / "PELIM is a file, not a folder"},
        {"C:\\PELIM\\SUB", home / "PELIM is a file, not a folder"},
        {"Q:\\PELIM", "drive Q: stands for no folder (set PELIM_DRIVE_Q)"},
    };
    for (const row &r : rows) {
        retype(r.typed);
        mc.key(SC_F10);
        mc.type("Y");
        // Cleared before each row, so each reason is checked fresh rather than left over from the
        // previous row.
        why.clear();
        EXPECT_EQ(run(), TARGET_NOT_MADE) << r.typed;
        EXPECT_EQ(why, r.why);
    }
    // The failed attempts leave the blocking file unchanged.
    EXPECT_EQ(read_file(home / "PELIM"), "a file where the folder should be");
}

}  // namespace
