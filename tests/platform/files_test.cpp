/*
 * Tests how names with backslashes and drive letters become host paths, and the case-insensitive
 * file functions built on that mapping. Each drive comes from a PELIM_DRIVE_ variable named by its
 * letter. C falls back to HOME, and an empty value leaves a drive unmapped. Opening finds an
 * existing file whatever its case but prefers an exact match, a new file keeps its own name inside
 * the existing folder, and open_regular_file refuses FIFOs, devices and folders.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

std::string mapped(const std::string &name) {
    std::string path;
    // map_name reports an unmapped drive by returning false, and the marker string lets such rows
    // be compared like any other path.
    if (!plat::map_name(name, path)) return "<missing drive>";
    return path;
}

// read_all closes the stream it is given, so callers must not close it again.
std::string read_all(FILE *f) {
    std::string s;
    int c;
    while ((c = fgetc(f)) != EOF) s += static_cast<char>(c);
    fclose(f);
    return s;
}

}  // namespace

TEST(FileNames, SeparatorsAndDrives) {
    scoped_env home("HOME", "/home/clerk");
    scoped_env a("PELIM_DRIVE_A", "/media/floppy");
    // B and C are given no value: B then maps to no drive, while C falls back to HOME, as the
    // cases below show.
    scoped_env b("PELIM_DRIVE_B", nullptr);
    scoped_env c("PELIM_DRIVE_C", nullptr);
    // An empty value for E leaves that drive unmapped too.
    scoped_env e("PELIM_DRIVE_E", "");
    const struct {
        const char *name, *path;
    } cases[] = {
        {"addr.dat", "addr.dat"},
        {"data\\addr.dat", "data/addr.dat"},
        {"data/sub\\addr.dat", "data/sub/addr.dat"},
        {"\\abs\\x", "/abs/x"},
        {"A:\\ADDR.DAT", "/media/floppy/ADDR.DAT"},
        {"a:addr.dat", "/media/floppy/addr.dat"},
        {"C:\\PELIM", "/home/clerk/PELIM"},
        {"c:", "/home/clerk"},
        {"B:\\X", "<missing drive>"},
        {"e:x", "<missing drive>"},
    };
    for (const auto &k : cases) EXPECT_EQ(mapped(k.name), k.path) << k.name;

    // Once PELIM_DRIVE_C is set, it takes precedence over HOME.
    scoped_env c_set("PELIM_DRIVE_C", "/srv/c");
    EXPECT_EQ(mapped("C:\\PELIM"), "/srv/c/PELIM");
}

TEST(FileNames, MissingDriveFailsToOpen) {
    scoped_env b("PELIM_DRIVE_B", nullptr);
    errno = 0;
    EXPECT_EQ(plat::open_file("B:\\ADDR.DAT", "rb"), nullptr);
    // An unmapped drive fails like a missing file, with errno set to ENOENT.
    EXPECT_EQ(errno, ENOENT);
    // Creating a file on an unmapped drive fails as well.
    EXPECT_EQ(plat::open_file("B:NEW.DAT", "wb"), nullptr);
    EXPECT_EQ(plat::existing_path("B:X"), "");
    EXPECT_FALSE(plat::file_exists("B:X"));
    // free_space signals failure with -1.
    EXPECT_EQ(plat::free_space("B:X"), -1);
}

TEST(FileNames, ExistingFilesOpenIgnoringCase) {
    temp_folder dir;
    mkdir((dir / "Data").c_str(), 0755);
    write_file(dir / "Data/Addr.DAT", "records");
    scoped_env d("PELIM_DRIVE_D", dir.path.c_str());
    scoped_cwd cwd(dir.path);

    // Each spelling differs from Data/Addr.DAT in case, separator or drive prefix. All four must
    // reach the same file, the last through drive D, which is mapped to the temp folder.
    for (const char *name : {"Data/Addr.DAT", "data\\addr.dat", "DATA/ADDR.DAT", "d:\\DATA\\addr.dat"}) {
        FILE *f = plat::open_file(name, "rb");
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(read_all(f), "records") << name;
        EXPECT_TRUE(plat::file_exists(name)) << name;
    }
    // existing_path gives back the case actually on disk, with forward slashes.
    EXPECT_EQ(plat::existing_path("DATA\\ADDR.DAT"), "Data/Addr.DAT");
    EXPECT_TRUE(plat::is_directory("data"));
    EXPECT_FALSE(plat::is_directory("data/addr.dat"));
    // A prefix of an existing name is not a match, because names are compared whole.
    EXPECT_FALSE(plat::file_exists("data/addr.da"));
    EXPECT_EQ(plat::open_file("data/other.dat", "rb"), nullptr);

    // Appending finds the existing file too.
    FILE *f = plat::open_file("DATA/ADDR.DAT", "ab");
    ASSERT_NE(f, nullptr);
    fputs("+more", f);
    fclose(f);
    // Reading the file under its on-disk name confirms that the append went to Data/Addr.DAT and
    // did not create a new DATA/ADDR.DAT.
    EXPECT_EQ(read_file(dir / "Data/Addr.DAT"), "records+more");
}

// Where the file system keeps both names, each open must take the exact spelling before any match
// that ignores case.
TEST(FileNames, ExactNameWinsOverOthersOfAnotherCase) {
    temp_folder dir;
    write_file(dir / "x.dat", "lower");
    write_file(dir / "X.DAT", "upper");
    FILE *f = plat::open_file(dir / "x.dat", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "lower");
    f = plat::open_file(dir / "X.DAT", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "upper");
}

TEST(FileNames, NewFilesKeepTheirNameInTheExistingFolder) {
    temp_folder dir;
    mkdir((dir / "Data").c_str(), 0755);
    scoped_cwd cwd(dir.path);
    // Only the folder part is matched against what exists; the new file keeps the case it was
    // given, so New.Txt lands inside Data.
    FILE *f = plat::open_file("DATA\\New.Txt", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    struct stat st;
    EXPECT_EQ(stat((dir / "Data/New.Txt").c_str(), &st), 0);
}

TEST(FileNames, FolderIsNotOpenedAsAFile) {
    temp_folder dir;
    errno = 0;
    EXPECT_EQ(plat::open_file(dir.path, "rb"), nullptr);
    // A folder is refused with EISDIR instead of being returned as a stream.
    EXPECT_EQ(errno, EISDIR);
}

TEST(FileNames, RemoveAndFreeSpace) {
    temp_folder dir;
    // The name is written in upper case and then looked up in lower case by free_space and
    // remove_file.
    write_file(dir / "MAILT@@@.PTR", "x");
    EXPECT_GT(plat::free_space(dir / "mailt@@@.ptr"), 0);
    // free_space also answers for a name that does not exist yet.
    EXPECT_GT(plat::free_space(dir / "not yet there.dat"), 0);
    EXPECT_EQ(plat::remove_file(dir / "mailt@@@.ptr"), 0);
    EXPECT_FALSE(plat::file_exists(dir / "MAILT@@@.PTR"));
    // A second remove finds nothing and returns nonzero.
    EXPECT_NE(plat::remove_file(dir / "mailt@@@.ptr"), 0);
}

// Files read or written whole are opened only when they are regular files:
// a FIFO (which would wait for a writer or reader), a device or a folder of
// that name is refused at once as if missing.
TEST(OpenRegularFile, SpecialFilesAreRefusedWithoutWaiting) {
    // The names below are relative, so they resolve inside this folder; the checks through dir /
    // name read the same files.
    working_folder dir;
    ASSERT_EQ(mkfifo("pipe.ini", 0600), 0);
    ASSERT_EQ(mkdir("folder.ini", 0700), 0);
    // Every mode is tried, reads and writes alike, and none may open the FIFO and block waiting
    // for the other end.
    for (const char *mode : {"r", "rb", "wb", "a"}) {
        EXPECT_EQ(plat::open_regular_file("pipe.ini", mode), nullptr) << mode;
        EXPECT_EQ(plat::open_regular_file("/dev/null", mode), nullptr) << mode;
        EXPECT_EQ(plat::open_regular_file("folder.ini", mode), nullptr) << mode;
    }
    EXPECT_EQ(plat::open_regular_file("PIPE.INI", "rb"), nullptr);  // found whatever its case
    EXPECT_EQ(plat::open_regular_file("/dev/zero", "rb"), nullptr);
    EXPECT_EQ(errno, ENXIO);

    write_file(dir / "Real.ini", "old contents");
    FILE *f = plat::open_regular_file("real.ini", "rb");  // found whatever its case
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "old contents");  // and closed
    // wb on an existing regular file truncates it, so only the new bytes remain.
    f = plat::open_regular_file("Real.ini", "wb");  // truncated, then written
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(read_file(dir / "Real.ini"), "new");
    f = plat::open_regular_file("created.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::exists(dir / "created.ini"));
}
