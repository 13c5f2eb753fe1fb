// Making the target folder level by level, from typed paths with drives
// and both separators, and the reasons given when it cannot be made.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "install/make_directory.h"
#include "tests/install/install_fixture.h"

namespace {

// True only for an existing folder; a file or a missing path gives false.
bool is_folder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// HOME points at a fresh temporary folder, and the C and Q drive variables are unset for each
// test. why collects the reason for a refusal.
class MakeDirectoryTest : public ::testing::Test {
protected:
    temp_folder home;
    scoped_env home_env{"HOME", home.path.c_str()};
    scoped_env drive_c{"PELIM_DRIVE_C", nullptr};
    scoped_env drive_q{"PELIM_DRIVE_Q", nullptr};
    std::string why;
};

// With PELIM_DRIVE_C unset, drive C: stands for HOME, as the folder checks below show.
TEST_F(MakeDirectoryTest, DriveAndTwoNewLevelsAreBothMade) {
    ASSERT_FALSE(target_exists("C:\\PELIM\\MAIL"));
    ASSERT_TRUE(make_directory_levels("C:\\PELIM\\MAIL", why)) << why;
    EXPECT_TRUE(is_folder(home / "PELIM"));
    EXPECT_TRUE(is_folder(home / "PELIM/MAIL"));
    EXPECT_TRUE(target_exists("C:\\PELIM\\MAIL"));
    EXPECT_TRUE(target_exists("c:/pelim/mail"));  // case does not matter, as for every file
}

TEST_F(MakeDirectoryTest, AbsoluteAndRelativePathsWithSlashes) {
    ASSERT_TRUE(make_directory_levels(home / "a/b/c/", why)) << why;
    EXPECT_TRUE(is_folder(home / "a/b/c"));

    scoped_cwd here(home.path);
    ASSERT_TRUE(make_directory_levels("rel\\one", why)) << why;
    EXPECT_TRUE(is_folder(home / "rel/one"));
}

TEST_F(MakeDirectoryTest, LevelsThatExistInAnotherCaseAreUsedNotDoubled) {
    // An existing "Pelim" is reused for "PELIM": NEW is made inside it, and no second folder is
    // added.
    ASSERT_EQ(mkdir((home / "Pelim").c_str(), 0755), 0);
    ASSERT_TRUE(make_directory_levels("C:\\PELIM\\NEW", why)) << why;
    EXPECT_TRUE(is_folder(home / "Pelim/NEW"));
    EXPECT_FALSE(is_folder(home / "PELIM"));
}

TEST_F(MakeDirectoryTest, AnExistingFolderIsNoFailure) {
    ASSERT_EQ(mkdir((home / "there").c_str(), 0755), 0);
    // A folder that already exists counts as success.
    EXPECT_TRUE(make_directory_levels(home / "there", why)) << why;
}

// Each row expects a refusal with a reason naming what is in the way. The file is also not
// overwritten by the attempt.
TEST_F(MakeDirectoryTest, WhatStandsInTheWayIsNamed) {
    write_file(home / "afile", "user data");
    struct row {
        std::string typed;
        std::string reason;
    } rows[] = {
        {home / "afile", home / "afile is a file, not a folder"},
        {home / "afile/sub", home / "afile is a file, not a folder"},
        {"Q:\\PELIM", "drive Q: stands for no folder (set PELIM_DRIVE_Q)"},
        {"q:pelim", "drive Q: stands for no folder (set PELIM_DRIVE_Q)"},
        {"", "no folder was given"},
    };
    for (const row &r : rows) {
        why.clear();
        EXPECT_FALSE(target_exists(r.typed)) << r.typed;
        EXPECT_FALSE(make_directory_levels(r.typed, why)) << r.typed;
        EXPECT_EQ(why, r.reason) << r.typed;
    }
    EXPECT_EQ(read_file(home / "afile"), "user data");
}

TEST_F(MakeDirectoryTest, ADriveVariableNamesTheFolder) {
    temp_folder floppy;
    // Once the variable is set, drive Q: stands for the folder it names.
    scoped_env drive("PELIM_DRIVE_Q", floppy.path.c_str());
    ASSERT_TRUE(make_directory_levels("Q:\\PELIM", why)) << why;
    EXPECT_TRUE(is_folder(floppy / "PELIM"));
}

TEST_F(MakeDirectoryTest, AFolderWithoutWritePermissionRefusesTheLastLevel) {
    shared_folder top;
    // The top folder is read-only, so an ordinary user cannot make inner. The child returns 0 only
    // when the reason names inner with "Permission denied"; 1 means the folder was made and 2
    // means another reason was given.
    ASSERT_EQ(chmod(top.path.c_str(), 0555), 0);
    std::string typed = top / "inner/pelim";
    int result = as_ordinary_user([&] {
        std::string reason;
        if (make_directory_levels(typed, reason)) return 1;
        return reason == top / "inner: Permission denied" ? 0 : 2;
    });
    chmod(top.path.c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(is_folder(top / "inner"));
}

}  // namespace
