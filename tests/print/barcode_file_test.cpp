// The barcode settings file pelimar.cfg: reading it, the message for each
// kind of malformed value (which leaves POSTNET in force), and writing the
// next serial number back without touching the rest of the file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "print/barcode.h"
#include "print/barcode_file.h"
#include "tests/print/print_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string GOOD =
    "# Barcode for the spring mailing\r\n"
    "Barcode = IMb\r\n"
    "  barcode_id=00   # default\r\n"
    "service_type = 040\r\n"
    "\r\n"
    "mailer_id = 123456\r\n"
    "next_serial = 000000017   # serial of the next piece\r\n";

// Names of the files in a folder.
std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class barcode_file_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }

    // Loads text as pelimar.cfg; returns the message.
    std::string load(const std::string &text) {
        write_file("pelimar.cfg", text);
        return load_barcode_settings(BARCODE_SETTINGS_FILE, &bs);
    }

    working_folder folder;
    barcode_settings bs;
};

TEST_F(barcode_file_test, ReadsTheSettingsWithCommentsBlanksAndAnyCaseOfKeys) {
    EXPECT_EQ(load(GOOD), "");
    EXPECT_EQ(bs.kind, barcode_kind::imb);
    EXPECT_EQ(bs.barcode_id, "00");
    EXPECT_EQ(bs.service_type, "040");
    EXPECT_EQ(bs.mailer_id, "123456");
    EXPECT_EQ(bs.next_serial, 17u);
    EXPECT_FALSE(bs.serial_unsaved);

    // LF line ends, a 9-digit mailer ID, barcode ID left out, and a Ctrl-Z
    // that ends the text.
    EXPECT_EQ(load("barcode = imb\nservice_type = 300\nmailer_id = 901234567\nnext_serial = 999999\n\x1agarbage"),
              "");
    EXPECT_EQ(bs.barcode_id, "00");
    EXPECT_EQ(bs.mailer_id, "901234567");
    EXPECT_EQ(bs.next_serial, 999999u);
}

TEST_F(barcode_file_test, MissingFileOrPostnetChoiceGivesPostnetQuietly) {
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &bs), "");
    EXPECT_EQ(bs.kind, barcode_kind::postnet);
    // POSTNET needs none of the IMb values.
    EXPECT_EQ(load("barcode = postnet\n"), "");
    EXPECT_EQ(bs.kind, barcode_kind::postnet);
}

TEST_F(barcode_file_test, FileNameIsFoundWhateverItsCase) {
    write_file("PELIMAR.CFG", GOOD);
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &bs), "");
    EXPECT_EQ(bs.kind, barcode_kind::imb);
    EXPECT_EQ(bs.path.substr(bs.path.size() - 11), "PELIMAR.CFG");
}

// Every malformed value gives its message, naming the file and the line,
// and leaves POSTNET in force.
TEST_F(barcode_file_test, MalformedValuesGiveTheirMessageAndPostnet) {
    const std::string head = "barcode = imb\nservice_type = 040\n";
    struct {
        std::string text, message;
    } cases[] = {
        {"barcode = onecode\n", "pelimar.cfg line 1: barcode must be postnet or imb - using POSTNET"},
        {head + "mailer_id = 12345\n", "pelimar.cfg line 3: mailer_id must be 6 or 9 digits - using POSTNET"},
        {head + "mailer_id = 12345a\n", "pelimar.cfg line 3: mailer_id must be 6 or 9 digits - using POSTNET"},
        {head + "mailer_id = 912345\n",
         "pelimar.cfg line 3: a 6-digit mailer_id cannot begin with 9 - using POSTNET"},
        {head + "mailer_id = 812345678\n",
         "pelimar.cfg line 3: a 9-digit mailer_id must begin with 9 - using POSTNET"},
        {"barcode = imb\nservice_type = 40\nmailer_id = 123456\n",
         "pelimar.cfg line 2: service_type must be 3 digits - using POSTNET"},
        {head + "mailer_id = 123456\nbarcode_id = 05\n",
         "pelimar.cfg line 4: barcode_id must be 2 digits, second 0-4 - using POSTNET"},
        {head + "mailer_id = 123456\nbarcode_id = 0\n",
         "pelimar.cfg line 4: barcode_id must be 2 digits, second 0-4 - using POSTNET"},
        {head + "mailer_id = 123456\nnext_serial = 1000000000\n",
         "pelimar.cfg line 4: next_serial must be 0 to 999999999 - using POSTNET"},
        {head + "mailer_id = 912345678\nnext_serial = 1000000\n",
         "pelimar.cfg line 4: next_serial must be 0 to 999999 - using POSTNET"},
        {head + "mailer_id = 123456\nnext_serial = -1\n",
         "pelimar.cfg line 4: next_serial must be 0 to 999999999 - using POSTNET"},
        {head + "mailer_id = 123456\nnext_serial = 99999999999999999999999\n",
         "pelimar.cfg line 4: next_serial must be 0 to 999999999 - using POSTNET"},
        {head + "mailer_id = 123456\nmailer_id = 123457\n",
         "pelimar.cfg line 4: mailer_id given twice - using POSTNET"},
        {head + "mailerid = 123456\n", "pelimar.cfg line 3: unknown setting \"mailerid\" - using POSTNET"},
        {head + "mailer_id 123456\n", "pelimar.cfg line 3: not in the form key = value - using POSTNET"},
        {head, "pelimar.cfg: mailer_id is missing - using POSTNET"},
        {"barcode = imb\nmailer_id = 123456\n", "pelimar.cfg: service_type is missing - using POSTNET"},
        // The first problem by line is the one shown.
        {"service_type = 1\nbarcode = imb\nmailer_id = 1\n",
         "pelimar.cfg line 1: service_type must be 3 digits - using POSTNET"},
        // A bad value is reported even while POSTNET is chosen.
        {"barcode = postnet\nmailer_id = 12\n",
         "pelimar.cfg line 2: mailer_id must be 6 or 9 digits - using POSTNET"},
        // A binary file shows as text that fits the message line.
        {std::string("\x01\x02\xff=\x00\n", 6), "pelimar.cfg line 1: unknown setting \"???\" - using POSTNET"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(load(c.text), c.message) << c.text;
        EXPECT_EQ(bs.kind, barcode_kind::postnet) << c.text;
        EXPECT_LE(c.message.size() + 1, sizeof pending_message - 1) << "longer than the message line";
    }
}

TEST_F(barcode_file_test, UnreadableFileGivesItsMessage) {
    ASSERT_EQ(mkdir("pelimar.cfg", 0755), 0);
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &bs), "pelimar.cfg is a folder - using POSTNET");
    EXPECT_EQ(bs.kind, barcode_kind::postnet);
    rmdir("pelimar.cfg");
    // A FIFO nobody writes to is refused at once instead of waited on.
    ASSERT_EQ(mkfifo("pelimar.cfg", 0644), 0);
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &bs),
              "pelimar.cfg is not a regular file - using POSTNET");
    EXPECT_EQ(bs.kind, barcode_kind::postnet);
    std::remove("pelimar.cfg");
    EXPECT_EQ(load(std::string(70000, '#')), "pelimar.cfg is too large for a settings file - using POSTNET");
}

// Saving rewrites the digits of next_serial and keeps every other byte.
TEST_F(barcode_file_test, SavingChangesOnlyTheSerialNumber) {
    ASSERT_EQ(load(GOOD), "");
    bs.next_serial = 123456789;
    bs.serial_unsaved = true;
    EXPECT_EQ(save_next_serial(&bs), "");
    std::string expected = GOOD;
    expected.replace(expected.find("000000017"), 9, "123456789");
    EXPECT_EQ(read_file("pelimar.cfg"), expected);
    EXPECT_FALSE(bs.serial_unsaved);
    // No new file left beside it.
    EXPECT_EQ(files_in(folder.path), std::vector<std::string>{"pelimar.cfg"});

    barcode_settings again;
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &again), "");
    EXPECT_EQ(again.next_serial, 123456789u);
}

TEST_F(barcode_file_test, SavingAddsTheSerialLineWhenThereIsNone) {
    ASSERT_EQ(load("barcode = imb\r\nservice_type = 040\r\nmailer_id = 123456"), "");
    EXPECT_EQ(bs.next_serial, 0u);
    bs.next_serial = 3;
    EXPECT_EQ(save_next_serial(&bs), "");
    EXPECT_EQ(read_file("pelimar.cfg"),
              "barcode = imb\r\nservice_type = 040\r\nmailer_id = 123456\r\nnext_serial = 3\r\n");

    // Before a Ctrl-Z that ends the text.
    ASSERT_EQ(load("barcode = imb\nservice_type = 040\nmailer_id = 123456\n\x1a"), "");
    bs.next_serial = 4;
    EXPECT_EQ(save_next_serial(&bs), "");
    EXPECT_EQ(read_file("pelimar.cfg"), "barcode = imb\nservice_type = 040\nmailer_id = 123456\nnext_serial = 4\n\x1a");
}

TEST_F(barcode_file_test, SavingWritesTheWholeFileWhenItHasGone) {
    ASSERT_EQ(load(GOOD), "");
    std::remove("pelimar.cfg");
    bs.next_serial = 18;
    EXPECT_EQ(save_next_serial(&bs), "");
    barcode_settings again;
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &again), "");
    EXPECT_EQ(again.kind, barcode_kind::imb);
    EXPECT_EQ(again.service_type, "040");
    EXPECT_EQ(again.mailer_id, "123456");
    EXPECT_EQ(again.next_serial, 18u);
}

// A save that cannot be completed reports why and leaves the old file and
// no half-written one.
TEST_F(barcode_file_test, FailedSaveKeepsTheOldFile) {
    ASSERT_EQ(load(GOOD), "");
    // The settings now name a folder: the new file cannot be renamed over it.
    ASSERT_EQ(mkdir("taken", 0755), 0);
    bs.path = folder / "taken";
    bs.next_serial = 99;
    bs.serial_unsaved = true;
    EXPECT_NE(save_next_serial(&bs), "");
    EXPECT_TRUE(bs.serial_unsaved);
    EXPECT_EQ(read_file("pelimar.cfg"), GOOD);
    std::vector<std::string> names = files_in(folder.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"pelimar.cfg", "taken"}));

    // The end of a job says the serial number was not saved.
    bs.path = folder / "no_such_folder/pelimar.cfg";
    std::string message = end_barcode_job(&bs);
    EXPECT_EQ(message.rfind("ePrinted, but next_serial not saved in pelimar.cfg: ", 0), 0u) << message;
    EXPECT_LE(message.size(), 79u);
}

// The end of a job saves the serial numbers it used, and only then.
TEST_F(barcode_file_test, EndOfJobSavesTheNextSerialNumber) {
    ASSERT_EQ(load(GOOD), "");
    EXPECT_EQ(end_barcode_job(&bs), "");  // nothing used: the file is not written
    EXPECT_EQ(read_file("pelimar.cfg"), GOOD);

    // Two pieces of an HP laser job on #10 envelopes with these settings.
    std::string printed;
    layout_values layout;
    print_job job;
    job.out = plat::printer_open_memory(&printed);
    job.setup.printer_type = 'H';
    job.setup.paper_number = PAPER_NO10;
    job.layout = &layout;
    job.barcode = &bs;
    apply_paper_layout(job.setup.paper_number, layout);
    EXPECT_TRUE(print_piece_barcode(job, "12345", nullptr, 1));
    EXPECT_TRUE(print_piece_barcode(job, "12345", nullptr, 1));
    plat::printer_close(job.out);
    EXPECT_NE(printed, "");
    EXPECT_TRUE(bs.serial_unsaved);

    EXPECT_EQ(end_barcode_job(job.barcode), "");
    EXPECT_FALSE(bs.serial_unsaved);
    barcode_settings again;
    EXPECT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &again), "");
    EXPECT_EQ(again.next_serial, 19u);
}

}  // namespace
