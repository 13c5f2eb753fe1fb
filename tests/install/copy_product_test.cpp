// Copying the product files: a new installation byte for byte, missing
// files, reinstalling over an earlier one, copies that fail, and the lines
// the installer prints.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "install/copy_product.h"
#include "tests/install/install_fixture.h"

namespace {

// Runs install_product and returns what it printed.
std::string installed(const std::string &source_dir, const std::string &target_dir, int &status) {
    // Sends install_product's messages to a temporary file, then reads that file back byte by byte
    // into a string. status receives the installer's result.
    FILE *out = std::tmpfile();
    status = install_product(source_dir.c_str(), target_dir.c_str(), out);
    std::string text;
    // Writing left the position at the end, so it is rewound before reading.
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

// Returns only the permission bits, or 0 when stat fails, so a missing file reads as having no
// permissions.
mode_t mode_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Before each test the source folder is filled with every product file. src_dir and dst_dir add
// the final '/' that the tests pass to install_product. status starts at -1 so that no test sees a
// real result before the installer has run.
class CopyProductTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(source.ok() && target.ok());
        product_source::write_all(source.path);
    }
    shared_folder source;
    shared_folder target;
    std::string src_dir() const { return source.path + "/"; }
    std::string dst_dir() const { return target.path + "/"; }
    int status = -1;
};

TEST_F(CopyProductTest, EveryProductFileArrivesByteForByte) {
    std::string said = installed(src_dir(), dst_dir(), status);
    EXPECT_EQ(status, INSTALL_DONE);
    for (const char *const *n = product_source::names(); *n; ++n)
        EXPECT_EQ(read_file(target / *n), product_source::contents(*n)) << *n;
    // The sets are compared, so the target must hold exactly the source names, with no temporary
    // or extra files.
    EXPECT_EQ(listing(target.path), listing(source.path));  // nothing else, no leftovers
    // The execute bits come across for the two programs but not for the help file.
    EXPECT_EQ(mode_of(target / "pelim") & 0111, 0111u);     // the programs can be run
    EXPECT_EQ(mode_of(target / "pelcopy") & 0111, 0111u);
    EXPECT_EQ(mode_of(target / "pelim.hlp") & 0111, 0u);
    // The whole printed text is compared. The PATH advice names the target folder without its
    // final '/'.
    EXPECT_EQ(said,
              "\n\n\nPlease wait while Pelimar Files are installed.\n"
              "\n\nInstallation complete.\n"
              "\nYou should add the " + target.path + "\n"
              "directory to the PATH in your shell's start-up file (for example ~/.profile).\n");
}

TEST_F(CopyProductTest, MissingSourceFilesAreSkippedWithoutAWord) {
    // Three product files are taken away. The installer goes on without a "Could not" line and
    // still reports completion.
    std::remove((source / "readme.doc").c_str());
    std::remove((source / "sample.ptr").c_str());
    std::remove((source / "pelim.ini").c_str());
    std::string said = installed(src_dir(), dst_dir(), status);
    EXPECT_EQ(status, INSTALL_DONE);
    EXPECT_EQ(said.find("Could not"), std::string::npos);
    EXPECT_NE(said.find("Installation complete."), std::string::npos);
    EXPECT_EQ(listing(target.path), listing(source.path));
}

TEST_F(CopyProductTest, SourceNamesInAnyCaseAreFound) {
    // The source file is found under its upper-case name and copied to the lower-case name in the
    // target.
    std::rename((source / "pelim.hlp").c_str(), (source / "PELIM.HLP").c_str());
    installed(src_dir(), dst_dir(), status);
    EXPECT_EQ(status, INSTALL_DONE);
    EXPECT_EQ(read_file(target / "pelim.hlp"), product_source::contents("pelim.hlp"));
}

TEST_F(CopyProductTest, ReinstallReplacesProductFilesButKeepsSettingsAndTheUsersFiles) {
    // Earlier product files, one of them in capitals, sit next to settings and user files that the
    // reinstall must leave alone.
    write_file(target / "pelim", "old program");
    write_file(target / "pelim.hlp", "old help");
    write_file(target / "SAMPLE.ADR", "old sample in capitals");
    write_file(target / "sample.ptr", "old index");
    write_file(target / "pelim.ini", "the user's own settings");
    write_file(target / "clients.adr", "the user's addresses");
    write_file(target / "clients.PTR", "the user's index");

    installed(src_dir(), dst_dir(), status);
    EXPECT_EQ(status, INSTALL_DONE);
    EXPECT_EQ(read_file(target / "pelim"), product_source::contents("pelim"));
    EXPECT_EQ(read_file(target / "pelim.hlp"), product_source::contents("pelim.hlp"));
    EXPECT_EQ(read_file(target / "sample.ptr"), product_source::contents("sample.ptr"));
    // The file of the same name in another case is the one replaced.
    EXPECT_EQ(read_file(target / "SAMPLE.ADR"), product_source::contents("sample.adr"));
    // The replacement is written under the existing capitalised name, so no lower-case twin is
    // created.
    EXPECT_EQ(listing(target.path).count("sample.adr"), 0u);
    // The product ships its own pelim.ini, yet the existing settings file is not overwritten.
    EXPECT_EQ(read_file(target / "pelim.ini"), "the user's own settings");
    EXPECT_EQ(read_file(target / "clients.adr"), "the user's addresses");
    EXPECT_EQ(read_file(target / "clients.PTR"), "the user's index");
}

TEST_F(CopyProductTest, SettingsInAnotherCaseAreKeptToo) {
    // Settings under an upper-case name count as existing settings: they are kept, and no
    // lower-case copy is added.
    write_file(target / "PELIM.INI", "settings from a DOS disk");
    installed(src_dir(), dst_dir(), status);
    EXPECT_EQ(read_file(target / "PELIM.INI"), "settings from a DOS disk");
    EXPECT_EQ(listing(target.path).count("pelim.ini"), 0u);
}

TEST_F(CopyProductTest, InstallingIntoTheSourceFolderLosesNothing) {
    // Source and target are the same folder. Every file still holds its full contents afterwards,
    // so copying a file onto itself does not empty it.
    std::string said = installed(src_dir(), src_dir(), status);
    EXPECT_EQ(status, INSTALL_DONE);
    for (const char *const *n = product_source::names(); *n; ++n)
        EXPECT_EQ(read_file(source / *n), product_source::contents(*n)) << *n;
}

// A disk that fills up during the copy, made with a limit on the size of
// the files this process may write: the file being copied is named, the
// file it was to replace stays whole, and the installation is not complete.
TEST_F(CopyProductTest, ACopyThatRunsOutOfRoomIsReportedAndReplacesNothing) {
    write_file(target / "pelim.doc", "the earlier manual");
    write_file(target / "sample.adr", "the earlier sample");
    // 856 bytes is below the 4096-byte limit set below, so this is the one copy that can finish.
    const std::string settings(856, 'i');  // small enough to fit
    write_file(source / "pelim.ini", settings);

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with "File too large" instead of
    // ending the test process. The old handler and the old limit are put back right after the
    // installer returns.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;  // every product file is larger
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FILE *out = std::tmpfile();
    status = install_product(src_dir().c_str(), dst_dir().c_str(), out);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    std::string said;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) said += static_cast<char>(c);
    std::fclose(out);

    // Worked count: there are nine product files, pelim.ini now fits, so 9 - 1 = 8 copies fail.
    EXPECT_EQ(status, INSTALL_STOPPED);
    // Each failure line has the form "Could not copy NAME (PATH: system message)".
    EXPECT_NE(said.find("Could not copy pelim.doc (" + target / "pelim.doc: File too large)\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Could not copy sample.adr"), std::string::npos) << said;
    EXPECT_NE(said.find("Installation not complete: 8 files could not be copied."), std::string::npos) << said;
    EXPECT_EQ(said.find("Installation complete."), std::string::npos);
    EXPECT_EQ(said.find("PATH"), std::string::npos);
    // The files that were to be replaced keep their earlier contents after the failed copies.
    EXPECT_EQ(read_file(target / "pelim.doc"), "the earlier manual");
    EXPECT_EQ(read_file(target / "sample.adr"), "the earlier sample");
    // The one file that fitted was copied whole; no partial copy is left.
    EXPECT_EQ(read_file(target / "pelim.ini"), settings);
    // Only the two earlier files and the copied settings remain, so no partial copy is left.
    EXPECT_EQ(listing(target.path), (std::set<std::string>{"pelim.doc", "sample.adr", "pelim.ini"}));
}

TEST_F(CopyProductTest, ATargetWithoutWritePermissionGetsNothingAndSaysSo) {
    write_file(target / "pelim.hlp", "the earlier help");
    // The target is made read-only. The notes folder is open to all users, because the child
    // process runs as another user and can only pass its printed text back through a file.
    ASSERT_EQ(chmod(target.path.c_str(), 0555), 0);
    shared_folder notes;  // where the other user may write what it was told
    chmod(notes.path.c_str(), 0777);
    std::string said_file = notes / "said.txt";
    // as_ordinary_user runs the piece in a forked child. The install status comes back as the
    // child's exit status.
    int result = as_ordinary_user([&] {
        int s = 0;
        std::string said = installed(src_dir(), dst_dir(), s);
        write_file(said_file, said);
        return s;
    });
    chmod(target.path.c_str(), 0755);
    std::string said = read_file(said_file);

    EXPECT_EQ(result, INSTALL_STOPPED);
    EXPECT_NE(said.find("Could not copy pelim (" + target / "pelim: Permission denied)\n"), std::string::npos)
        << said;
    // No settings file exists in the target and nothing can be written there, so all nine product
    // files fail.
    EXPECT_NE(said.find("Installation not complete: 9 files could not be copied."), std::string::npos) << said;
    EXPECT_EQ(said.find("Installation complete."), std::string::npos);
    // Only the earlier help file is left, and its contents are unchanged.
    EXPECT_EQ(listing(target.path), std::set<std::string>{"pelim.hlp"});
    EXPECT_EQ(read_file(target / "pelim.hlp"), "the earlier help");
}

// Both endings return INSTALL_STOPPED without copying anything. The not-created message rings the
// bell and gives the reason in parentheses on the next line.
TEST_F(CopyProductTest, TheEndingsWithoutACopy) {
    FILE *out = std::tmpfile();
    EXPECT_EQ(report_terminated(out), INSTALL_STOPPED);
    EXPECT_EQ(report_not_created("drive Q: stands for no folder (set PELIM_DRIVE_Q)", out), INSTALL_STOPPED);
    std::string said;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) said += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(said,
              "Installation terminated at user's request\n"
              "Could not create directory specified\a\n"
              "(drive Q: stands for no folder (set PELIM_DRIVE_Q))\n");
}

}  // namespace
