// The settings file pelim.ini: both file forms byte for byte, defaults,
// short files and saving.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/memory_console.h"
#include "platform/services.h"
#include "shell/settings.h"
#include "shell/ui/state.h"
#include "tests/shell/recording_console.h"
#include "tests/support/temp_folder.h"

namespace {


// Stores v little-endian at offset at. The string must already hold at + 4 bytes, since it is
// indexed and not grown.
void put32(std::string &b, size_t at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(u >> (8 * i));
}

int32_t get32(const std::string &b, size_t at) {
    uint32_t u = 0;
    // Casting each byte to unsigned char first keeps bytes of 0x80 and above from sign-extending
    // into the higher bits.
    for (int i = 0; i < 4; ++i) u |= uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// An address block of 260 bytes whose bytes tell it apart from others.
std::string address_bytes(char seed) {
    // The bytes cycle through seed to seed + 6, so blocks made with 'A' and 'a' differ at every
    // position.
    std::string a(ADDRESS_RECORD_SIZE, '\0');
    for (int i = 0; i < ADDRESS_RECORD_SIZE; ++i) a[i] = static_cast<char>(seed + i % 7);
    return a;
}

// Copies a record's raw bytes so whole blocks can be compared as strings.
std::string block(const address_rec &r) {
    return std::string(reinterpret_cast<const char *>(r.raw), ADDRESS_RECORD_SIZE);
}

// A file in the current form: record, return address, send-to address.
std::string new_file(int32_t stamp, unsigned char paper, char type, char feed, char size,
                     const char *name) {
    // Record layout as these tests use it: 0 to 59 unused, 60 paper number, 61 printer type, 62
    // feed, 63 return size, 64 to 75 reserved, 76 the stamp, 80 the name. The return address
    // follows at 336 and the send-to address at 596, 856 bytes in all.
    std::string rec(SETTINGS_RECORD_SIZE, '\0');
    for (int i = 0; i < 60; ++i) rec[i] = static_cast<char>('a' + i % 26);  // unused area
    rec[60] = static_cast<char>(paper);
    rec[61] = type;
    rec[62] = feed;
    rec[63] = size;
    for (int i = 64; i < 76; ++i) rec[i] = 'R';  // reserved, as some other writer left it
    put32(rec, 76, stamp);
    std::memcpy(&rec[80], name, std::strlen(name));
    return rec + address_bytes('A') + address_bytes('a');
}

// A file in the old form: 80-byte record (name at 0), then the addresses.
std::string old_file(int32_t stamp, unsigned char paper, char type, char feed, const char *name) {
    // In the old form the name sits at 0 and there is no return-size byte at 63. The two addresses
    // follow at 80 and 340.
    std::string rec(80, '\0');
    std::memcpy(&rec[0], name, std::strlen(name));
    rec[60] = static_cast<char>(paper);
    rec[61] = type;
    rec[62] = feed;
    put32(rec, 76, stamp);
    return rec + address_bytes('A') + address_bytes('a');
}

// Each test runs in its own temporary folder with a memory console, and all three records start
// cleared.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        plat::set_console(&mc);
        settings.clear();
        return_address.clear();
        send_address.clear();
    }
    void TearDown() override { plat::set_console(nullptr); }

    working_folder folder;
    plat::memory_console mc;
};

// Every byte is first filled with junk so the test shows that a missing file resets all of it. The
// defaults are paper 10, 'H', 'M' and 'C', with zeros elsewhere.
TEST_F(SettingsTest, MissingFileGivesDefaultsAndClearsWhatWasThere) {
    std::memset(settings.raw, 'x', sizeof settings.raw);
    std::memset(return_address.raw, 'y', ADDRESS_RECORD_SIZE);
    std::memset(send_address.raw, 'z', ADDRESS_RECORD_SIZE);

    load_settings();

    EXPECT_EQ(settings.paper_number(), 10);
    EXPECT_EQ(settings.printer_type(), 'H');
    EXPECT_EQ(settings.feed(), 'M');
    EXPECT_EQ(settings.return_size(), 'C');
    EXPECT_STREQ(settings.address_file(), "");
    EXPECT_EQ(settings.version_stamp(), 0);
    EXPECT_EQ(settings.raw[0], 0);
    EXPECT_EQ(block(return_address), std::string(ADDRESS_RECORD_SIZE, '\0'));
    EXPECT_EQ(block(send_address), std::string(ADDRESS_RECORD_SIZE, '\0'));
}

// A FIFO named pelim.ini would wait for a writer: it is refused as if
// missing, both when loading and when saving.
TEST_F(SettingsTest, FifoAsTheSettingsFileIsTakenAsMissing) {
    // The FIFO is refused without blocking. Loading keeps the defaults, and saving reports through
    // the console text.
    ASSERT_EQ(mkfifo("pelim.ini", 0600), 0);
    load_settings();
    EXPECT_EQ(settings.printer_type(), 'H');
    EXPECT_EQ(settings.version_stamp(), 0);
    save_settings();
    EXPECT_NE(mc.dump().find("new address not saved"), std::string::npos);
}

// Bytes 336 to 595 are read into the return address and 596 to 855 into the send-to address.
TEST_F(SettingsTest, NewFormReadsRecordAndBothAddresses) {
    std::string file = new_file(530, 9, 'L', 'A', 'N', "people.dat");
    write_file("pelim.ini", file);

    load_settings();

    EXPECT_EQ(settings.paper_number(), 9);
    EXPECT_EQ(settings.printer_type(), 'L');
    EXPECT_EQ(settings.feed(), 'A');
    EXPECT_EQ(settings.return_size(), 'N');
    EXPECT_STREQ(settings.address_file(), "people.dat");
    EXPECT_EQ(settings.version_stamp(), 530);
    // The unused area is left as read.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(settings.raw), 60), file.substr(0, 60));
    EXPECT_EQ(block(return_address), file.substr(336, 260));
    EXPECT_EQ(block(send_address), file.substr(596, 260));
}

// Stamps below 512 mark the old form; 512 and above the new one, whatever
// else the file holds.
struct stamp_case {
    // The stamp placed at offset 76, and whether that file is built in the old form.
    int32_t stamp;
    bool old_form;
};

class SettingsStampTest : public SettingsTest, public ::testing::WithParamInterface<stamp_case> {};

// For the old form, nothing from the file's first 80 bytes beyond the name and the three letters
// survives. The stamp reads back as 0 and return size defaults to 'C'. The addresses come from 80
// and 340 instead of 336 and 596.
TEST_P(SettingsStampTest, StampChoosesTheForm) {
    const stamp_case &c = GetParam();
    std::string file = c.old_form ? old_file(c.stamp, 13, 'M', 'A', "OLDNAMES.DAT")
                                  : new_file(c.stamp, 13, 'M', 'A', 'N', "NEWNAMES.DAT");
    write_file("pelim.ini", file);

    load_settings();

    EXPECT_EQ(settings.paper_number(), 13);
    EXPECT_EQ(settings.printer_type(), 'M');
    EXPECT_EQ(settings.feed(), 'A');
    if (c.old_form) {
        EXPECT_EQ(settings.return_size(), 'C');
        EXPECT_STREQ(settings.address_file(), "OLDNAMES.DAT");
        EXPECT_EQ(settings.version_stamp(), 0);  // the record is rebuilt from zero
        EXPECT_EQ(settings.raw[0], 0);
        EXPECT_EQ(block(return_address), file.substr(80, 260));
        EXPECT_EQ(block(send_address), file.substr(340, 260));
    } else {
        EXPECT_EQ(settings.return_size(), 'N');
        EXPECT_STREQ(settings.address_file(), "NEWNAMES.DAT");
        EXPECT_EQ(settings.version_stamp(), c.stamp);
        EXPECT_EQ(block(return_address), file.substr(336, 260));
        EXPECT_EQ(block(send_address), file.substr(596, 260));
    }
}

// -1 counts as old, which shows the stamp is compared as a signed value; 100000 counts as new.
INSTANTIATE_TEST_SUITE_P(Stamps, SettingsStampTest,
                         ::testing::Values(stamp_case{0, true}, stamp_case{511, true},
                                           stamp_case{-1, true}, stamp_case{512, false},
                                           stamp_case{530, false}, stamp_case{100000, false}));

// All 60 bytes before the paper number are 'N' with no NUL, yet the name reads exactly 60
// characters and the paper number at 60 is not taken into it.
TEST_F(SettingsTest, OldFormNameWithoutEndStopsBeforeThePaperNumber) {
    std::string file = old_file(0, 7, 'D', 'M', "");
    for (int i = 0; i < 60; ++i) file[i] = 'N';  // no NUL before the paper number
    write_file("pelim.ini", file);

    load_settings();

    EXPECT_EQ(std::string(settings.address_file()), std::string(60, 'N'));
    EXPECT_EQ(settings.paper_number(), 7);
    EXPECT_EQ(settings.printer_type(), 'D');
}

// Zero bytes in the printer type, feed and return size get their defaults, while unknown non-zero
// letters stay as read. A zero paper number is kept.
TEST_F(SettingsTest, ZeroBytesGetDefaultsOtherLettersStay) {
    write_file("pelim.ini", new_file(530, 0, 0, 0, 0, "x"));
    load_settings();
    EXPECT_EQ(settings.printer_type(), 'H');
    EXPECT_EQ(settings.feed(), 'M');
    EXPECT_EQ(settings.return_size(), 'C');
    EXPECT_EQ(settings.paper_number(), 0);  // the paper number is not tested here

    write_file("pelim.ini", new_file(530, 99, 'X', 'Q', 'Z', "x"));
    load_settings();
    EXPECT_EQ(settings.printer_type(), 'X');
    EXPECT_EQ(settings.feed(), 'Q');
    EXPECT_EQ(settings.return_size(), 'Z');
    EXPECT_EQ(settings.paper_number(), 99);

    // The old form has no return size: it becomes 'C'; its zero bytes default too.
    write_file("pelim.ini", old_file(0, 10, 0, 0, "y"));
    load_settings();
    EXPECT_EQ(settings.printer_type(), 'H');
    EXPECT_EQ(settings.feed(), 'M');
    EXPECT_EQ(settings.return_size(), 'C');
}

// Cutting the file at 400 bytes keeps the 336-byte record and the first 64 bytes of the return
// address. The rest of that address and the whole send-to address stay zero.
TEST_F(SettingsTest, ShortFileFillsWhatItHolds) {
    // Record and the first 64 bytes of the return address.
    std::string file = new_file(530, 9, 'L', 'A', 'N', "short.dat").substr(0, 400);
    write_file("pelim.ini", file);

    load_settings();

    EXPECT_EQ(settings.paper_number(), 9);
    EXPECT_STREQ(settings.address_file(), "short.dat");
    EXPECT_EQ(block(return_address).substr(0, 64), file.substr(336, 64));
    EXPECT_EQ(block(return_address).substr(64), std::string(196, '\0'));
    EXPECT_EQ(block(send_address), std::string(ADDRESS_RECORD_SIZE, '\0'));
}

// Twenty bytes cannot reach the stamp at 76, so the file is read as the old form. The missing
// paper byte stays 0, and the letters get their defaults.
TEST_F(SettingsTest, FileTooShortForAStampIsReadAsTheOldForm) {
    std::string file("TINY.DAT\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    write_file("pelim.ini", file);

    load_settings();

    EXPECT_STREQ(settings.address_file(), "TINY.DAT");
    EXPECT_EQ(settings.paper_number(), 0);
    EXPECT_EQ(settings.printer_type(), 'H');
    EXPECT_EQ(settings.feed(), 'M');
    EXPECT_EQ(settings.return_size(), 'C');
    EXPECT_EQ(block(return_address), std::string(ADDRESS_RECORD_SIZE, '\0'));
}

// The 144 extra bytes are ignored on load and dropped on save. The saved file keeps bytes 0 to 63
// as loaded, zeroes the reserved 64 to 75, and keeps the rest, whose stamp was already 530.
TEST_F(SettingsTest, LongerFileLoadsItsFirst856BytesAndSaveTrimsIt) {
    std::string file = new_file(530, 10, 'H', 'A', 'C', "long.dat") + std::string(144, '#');
    write_file("pelim.ini", file);

    load_settings();
    EXPECT_EQ(block(send_address), file.substr(596, 260));

    save_settings();
    EXPECT_EQ(read_file("pelim.ini"), file.substr(0, 64) + std::string(12, '\0') +
                                          file.substr(76, 856 - 76));
}

// The whole record is first filled with 'q' to show which parts save rewrites. Only the reserved
// bytes become 0, and the stamp becomes 530.
TEST_F(SettingsTest, SaveWritesAll856BytesWithReservedZeroAndStamp) {
    std::memset(settings.raw, 'q', sizeof settings.raw);
    settings.paper_number() = 62;
    settings.printer_type() = 'L';
    settings.feed() = 'A';
    settings.return_size() = 'N';
    std::strcpy(settings.address_file(), "CLIENTS");
    std::memcpy(return_address.raw, address_bytes('0').data(), ADDRESS_RECORD_SIZE);
    std::memcpy(send_address.raw, address_bytes('K').data(), ADDRESS_RECORD_SIZE);

    save_settings();

    std::string file = read_file("pelim.ini");
    ASSERT_EQ(file.size(), 856u);
    EXPECT_EQ(file.substr(0, 60), std::string(60, 'q'));
    EXPECT_EQ(static_cast<unsigned char>(file[60]), 62);
    EXPECT_EQ(file.substr(61, 3), "LAN");
    EXPECT_EQ(file.substr(64, 12), std::string(12, '\0'));
    EXPECT_EQ(get32(file, 76), 530);
    EXPECT_EQ(file.substr(80, 8), std::string("CLIENTS\0", 8));
    EXPECT_EQ(file.substr(336, 260), address_bytes('0'));
    EXPECT_EQ(file.substr(596, 260), address_bytes('K'));
    // The record in memory now carries what was written.
    EXPECT_EQ(settings.version_stamp(), 530);
    // The reserved bytes are zeroed in the record in memory as well, not only in the file.
    EXPECT_EQ(settings.raw[64], 0);
}

// Because the old record is rebuilt from zero, the unused area saves as zeros and the return size
// as the default 'C', giving "LAC". The addresses move from 80 and 340 to 336 and 596.
TEST_F(SettingsTest, OldFileIsConvertedOnTheFirstSave) {
    std::string old = old_file(0, 60, 'L', 'A', "OLD.DAT");
    write_file("pelim.ini", old);

    load_settings();
    save_settings();

    std::string file = read_file("pelim.ini");
    ASSERT_EQ(file.size(), 856u);
    EXPECT_EQ(file.substr(0, 60), std::string(60, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(file[60]), 60);
    EXPECT_EQ(file.substr(61, 3), "LAC");
    EXPECT_EQ(get32(file, 76), 530);
    EXPECT_EQ(file.substr(80, 8), std::string("OLD.DAT\0", 8));
    EXPECT_EQ(file.substr(336, 260), old.substr(80, 260));
    EXPECT_EQ(file.substr(596, 260), old.substr(340, 260));

    // And it reads back as the same values.
    settings.clear();
    load_settings();
    EXPECT_EQ(settings.paper_number(), 60);
    EXPECT_STREQ(settings.address_file(), "OLD.DAT");
    EXPECT_EQ(block(send_address), old.substr(340, 260));
}

// Saving writes back to the upper-case name that was found, and no lower-case file appears beside
// it.
TEST_F(SettingsTest, NameInOtherCaseIsReadAndWrittenBack) {
    write_file("PELIM.INI", new_file(530, 9, 'D', 'A', 'N', "upper.dat"));

    load_settings();
    EXPECT_EQ(settings.paper_number(), 9);
    EXPECT_STREQ(settings.address_file(), "upper.dat");

    settings.paper_number() = 7;
    save_settings();
    EXPECT_FALSE(std::filesystem::exists("pelim.ini"));
    std::string file = read_file("PELIM.INI");
    ASSERT_EQ(file.size(), 856u);
    EXPECT_EQ(file[60], 7);
}

// With the cursor at row 10, the error line appears on row 11 with attribute 7 and no bell. The
// record in memory keeps its values.
TEST_F(SettingsTest, UnwritableFileLeavesLineAtCursorAndKeepsValues) {
    // A folder of that name cannot be opened for writing, even by root.
    ASSERT_EQ(mkdir("pelim.ini", 0755), 0);
    settings.paper_number() = 9;
    mc.set_cursor(10, 40);

    save_settings();

    EXPECT_EQ(mc.line(11), "Error opening return address file, new address not saved.");
    EXPECT_EQ(mc.attr_at(11, 1), 7);
    EXPECT_EQ(mc.line(10), "");
    EXPECT_EQ(mc.bells, 0);
    EXPECT_EQ(settings.paper_number(), 9);
    EXPECT_TRUE(std::filesystem::is_directory("pelim.ini"));
}

// The file is replaced in one step: a save that cannot write its new file
// leaves the old one whole and says so; a leftover from an interrupted save
// is simply written over.
TEST_F(SettingsTest, FailedSaveKeepsTheOldFileWholeAndSaysSo) {
    // A folder named pelim.ini.new blocks the new file, so pelim.ini must stay byte for byte as
    // written. The failure arrives as an 'e' message for the next screen, and the changed paper
    // number stays in memory.
    std::string file = new_file(530, 9, 'D', 'A', 'N', "kept.dat");
    write_file("pelim.ini", file);
    ASSERT_EQ(mkdir("pelim.ini.new", 0755), 0);  // the new file cannot be made
    load_settings();
    settings.paper_number() = 7;
    pending_message[0] = '\0';

    save_settings();

    EXPECT_EQ(read_file("pelim.ini"), file);
    EXPECT_STREQ(pending_message, "eSettings not saved: pelim.ini could not be written");
    EXPECT_EQ(settings.paper_number(), 7);

    ASSERT_EQ(rmdir("pelim.ini.new"), 0);
    // A leftover pelim.ini.new is overwritten and then moved into place, so it is gone after the
    // save.
    write_file("pelim.ini.new", "half a file from a save that was cut short");
    save_settings();
    std::string saved = read_file("pelim.ini");
    ASSERT_EQ(saved.size(), 856u);
    EXPECT_EQ(saved[60], 7);
    EXPECT_FALSE(std::filesystem::exists("pelim.ini.new"));
}

}  // namespace
