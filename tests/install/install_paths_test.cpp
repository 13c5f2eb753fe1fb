// The installer's paths: the source folder taken from the program path, the
// final separator, the levels of a folder to make, and joined paths that
// must fit their buffers.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/install_paths.h"

namespace {

// The result keeps the program path up to and including its last separator, either '/' or '\\'. A
// bare drive gets a backslash added, and a name with no separator gives an empty folder.
TEST(SourceDirTest, FolderOfTheProgramPath) {
    struct row {
        const char *program;
        const char *folder;
    } rows[] = {
        {"/opt/pelimar/disk/pelcopy", "/opt/pelimar/disk/"},
        {"A:\\PELCOPY.EXE", "A:\\"},
        {"A:PELCOPY.EXE", "A:\\"},  // a drive without a separator: its root
        {"C:\\DIST\\SUB\\PELCOPY.EXE", "C:\\DIST\\SUB\\"},
        {"disk/pelcopy", "disk/"},
        {"pelcopy", ""},  // the current folder
        {"/pelcopy", "/"},
        {"C:\\A/B\\pelcopy", "C:\\A/B\\"},
    };
    for (const row &r : rows) {
        char dir[80];
        // The buffer is filled with '#' first, so a missing terminator would show up in the
        // comparison.
        std::memset(dir, '#', sizeof dir);
        ASSERT_TRUE(source_dir_from_program(r.program, dir, sizeof dir)) << r.program;
        EXPECT_STREQ(dir, r.folder) << r.program;
    }
}

TEST(SourceDirTest, AFolderThatDoesNotFitIsRefusedNotCut) {
    char dir[10];
    // Worked: "/abcdefg/" is 9 characters and fits in 10 bytes with its NUL. "/abcdefgh/" would
    // need 11, so it is refused and dir is left empty rather than cut.
    EXPECT_TRUE(source_dir_from_program("/abcdefg/p", dir, sizeof dir));  // 9 characters and the NUL
    EXPECT_STREQ(dir, "/abcdefg/");
    EXPECT_FALSE(source_dir_from_program("/abcdefgh/p", dir, sizeof dir));
    EXPECT_STREQ(dir, "");
    // The separator added behind a drive needs its room too.
    char small[3];
    // "A:\\" needs 4 bytes, so 3 bytes are refused and 4 are enough.
    EXPECT_FALSE(source_dir_from_program("A:P.EXE", small, sizeof small));
    char fits[4];
    EXPECT_TRUE(source_dir_from_program("A:P.EXE", fits, sizeof fits));
    EXPECT_STREQ(fits, "A:\\");
}

// A separator is added only when the path does not already end in one. The rows show '/' for
// "/tmp/pelim" and '\\' for "pelim" and "C:\\a/b". without_final_separator removes it again for
// display.
TEST(FinalSeparatorTest, AddedOnceInTheStyleOfThePath) {
    struct row {
        const char *typed;
        const char *settled;
        const char *shown;
    } rows[] = {
        {"C:\\PELIM", "C:\\PELIM\\", "C:\\PELIM"},
        {"C:\\PELIM\\", "C:\\PELIM\\", "C:\\PELIM"},
        {"/tmp/pelim", "/tmp/pelim/", "/tmp/pelim"},
        {"/tmp/pelim/", "/tmp/pelim/", "/tmp/pelim"},
        {"pelim", "pelim\\", "pelim"},
        {"C:\\a/b", "C:\\a/b\\", "C:\\a/b"},
    };
    for (const row &r : rows) {
        char dir[80];
        std::strcpy(dir, r.typed);
        ASSERT_TRUE(add_final_separator(dir, sizeof dir));
        EXPECT_STREQ(dir, r.settled) << r.typed;
        EXPECT_EQ(without_final_separator(dir), r.shown) << r.typed;
    }
}

TEST(FinalSeparatorTest, NoRoomLeavesTheTextAsItWas) {
    char dir[4] = "abc";
    // "abc" already fills the 4-byte buffer, so the call fails and the text is left unchanged.
    EXPECT_FALSE(add_final_separator(dir, sizeof dir));
    EXPECT_STREQ(dir, "abc");
    // Fifty characters and the separator fit the target buffer.
    char target[INSTALL_TEXT_SIZE];
    std::string fifty(TARGET_MAX_LENGTH, 'x');
    std::strcpy(target, fifty.c_str());
    EXPECT_TRUE(add_final_separator(target, sizeof target));
    EXPECT_EQ(std::strlen(target), TARGET_MAX_LENGTH + 1);
}

// Lists each folder to make, outermost first. A trailing separator adds no level, and a bare
// drive, a root or an empty path gives no levels at all.
TEST(DirectoryLevelsTest, OuterLevelFirstWithoutDrivesOrRoots) {
    using levels = std::vector<std::string>;
    struct row {
        const char *typed;
        levels expected;
    } rows[] = {
        {"C:\\PELIM", {"C:\\PELIM"}},
        {"C:\\PELIM\\SUB", {"C:\\PELIM", "C:\\PELIM\\SUB"}},
        {"C:\\PELIM\\SUB\\", {"C:\\PELIM", "C:\\PELIM\\SUB"}},
        {"A:PELIM", {"A:PELIM"}},
        {"/tmp/a/b", {"/tmp", "/tmp/a", "/tmp/a/b"}},
        {"\\PELIM", {"\\PELIM"}},
        {"pelim", {"pelim"}},  // a relative folder is made too
        {"one/two", {"one", "one/two"}},
        {"a//b", {"a", "a//b"}},
        {"C:", {}},
        {"C:\\", {}},
        {"/", {}},
        {"", {}},
    };
    for (const row &r : rows) EXPECT_EQ(directory_levels(r.typed), r.expected) << r.typed;
}

TEST(JoinPathTest, FitsOrIsRefused) {
    char out[12];
    // Worked: 9 + 2 = 11 characters plus the NUL fill 12 bytes. With "pel" the path would need 13,
    // so it is refused and out is left empty.
    EXPECT_TRUE(join_path(out, sizeof out, "C:\\PELIM\\", "pe"));  // 11 characters
    EXPECT_STREQ(out, "C:\\PELIM\\pe");
    EXPECT_FALSE(join_path(out, sizeof out, "C:\\PELIM\\", "pel"));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(join_path(out, sizeof out, "", "pelim.hlp"));
    EXPECT_STREQ(out, "pelim.hlp");
}

}  // namespace
