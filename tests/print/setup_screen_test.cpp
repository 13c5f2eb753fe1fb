/*
 * Tests of printer_setup_screen driven through the memory console: each test queues keys (or
 * writes a help file) before the call, the screen reads them, and the test then checks the drawn
 * text and attributes, the settings record, the layout values and pelim.ini. Every test starts
 * from the fixture's H printer, paper 10, feed A and size N unless it calls use() first. An
 * accepted entry is stored, laid out and saved. A rejected one shows a message, rings once and
 * runs the form again, so a script with no Esc after it ends in plat::script_exhausted.
 */
#include "print/ui/setup_screen.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/keys.h"
#include "tests/print/print_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::SC_F1;
using plat::SC_F10;

class setup_screen_test : public print_screen_test {
protected:
    // ASSERT_TRUE ends the test at once if the working folder could not be set up, before the
    // screen can read or write any file.
    void SetUp() override {
        print_screen_test::SetUp();
        ASSERT_TRUE(folder.ok());
    }

    void TearDown() override {
        print_screen_test::TearDown();
    }

    // Types an entry: paper, printer, feed and size (each field retyped;
    // fields 2 to 4 are one character, so typing replaces their text).
    void type_entry(const std::string &paper, const std::string &printer, const std::string &feed,
                    const std::string &size) {
        // An empty paper string sends Ctrl+End so the field is emptied rather than left holding
        // its earlier text.
        console.type(paper.empty() ? std::string("\x00\x75", 2) : paper);  // Ctrl+End empties
        console.type("\t");
        // An empty printer string empties the field the same way; otherwise the two-byte key goes
        // before the letter.
        console.type(printer.empty() ? std::string("\x00\x75", 2) : std::string("\x00\x53", 2) + printer);
        console.type("\t");
        console.type(std::string("\x00\x53", 2) + feed);
        console.type("\t");
        console.type(std::string("\x00\x53", 2) + size);
        // F10 submits the form, and the screen checks the whole entry only then.
        console.key(SC_F10);
    }

    // Reads pelim.ini whole, in binary. A missing file gives an empty string, which is how the
    // tests tell that nothing was saved.
    std::string saved_file() {
        std::ifstream in("pelim.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the screen to the end of its script: the screen is then waiting
    // in the form run after the last key, with any message shown.
    void run_until_script_ends() { EXPECT_THROW(printer_setup_screen(), plat::script_exhausted); }

    // Holds the folder the files of each test are read from and written to.
    working_folder folder;
};

// Esc as the only key leaves the screen after one drawing. The attribute values are compared as
// raw numbers.
TEST_F(setup_screen_test, ScreenTextsAndFields) {
    console.byte(27);
    printer_setup_screen();
    EXPECT_NE(console.line(3).find("Printer/Paper Setup"), std::string::npos);
    EXPECT_EQ(console.text(6, 41, 12), "Printer Type");
    EXPECT_EQ(console.attr_at(6, 41), 10);
    EXPECT_EQ(console.text(6, 1, 10), "Paper Size");
    EXPECT_EQ(console.text(11, 41, 37), "M - Dot Matrix (Epson/IBM Compatible)");
    EXPECT_EQ(console.attr_at(11, 41), 7);
    EXPECT_EQ(console.text(8, 1, 28), " 7 - #7 3/4 Monarch Envelope");
    EXPECT_EQ(console.text(16, 1, 27), "64 - Laser Labels (3.3 x 4)");
    EXPECT_EQ(console.text(21, 1, 39), "(C)ompressed or (N)ormal Return Address");
    EXPECT_EQ(console.text(24, 1, 64), "Esc - Return to Main Menu   F1 - Help   F10 - Update Information");
    EXPECT_EQ(console.attr_at(24, 1), 5);
    // The fields hold the current settings.
    EXPECT_EQ(console.text(6, 12, 2), "10");
    EXPECT_EQ(console.text(6, 54, 1), "H");
    EXPECT_EQ(console.text(20, 30, 1), "A");
    EXPECT_EQ(console.text(21, 41, 1), "N");
    EXPECT_EQ(console.attr_at(6, 12), 112);
    // Leaving with Esc writes no settings file.
    EXPECT_EQ(saved_file(), "");
}

TEST_F(setup_screen_test, AcceptedEntryIsStoredLaidOutAndSaved) {
    // Lowercase letters are typed, and the checks below show they are stored uppercase.
    type_entry("62", "d", "m", "c");
    printer_setup_screen();
    EXPECT_EQ(settings.paper_number(), 62);
    EXPECT_EQ(settings.printer_type(), 'D');
    EXPECT_EQ(settings.feed(), 'M');
    EXPECT_EQ(settings.return_size(), 'C');
    // Paper 62 is laid out as 14 labels per sheet, in 7 rows of 2 columns.
    EXPECT_EQ(labels_per_sheet, 14);
    EXPECT_EQ(label_rows, 7);
    EXPECT_EQ(label_columns, 2);
    std::string file = saved_file();
    // The saved file has the full settings size, and bytes 60 to 63 hold paper number, printer,
    // feed and size in that order.
    ASSERT_EQ(file.size(), size_t(SETTINGS_FILE_SIZE));
    EXPECT_EQ(file[60], 62);
    EXPECT_EQ(file[61], 'D');
    EXPECT_EQ(file[62], 'M');
    EXPECT_EQ(file[63], 'C');
}

TEST_F(setup_screen_test, AllowedCombinations) {
    const struct {
        const char *paper, *printer;
        int stored;
    } cases[] = {{" 7", "M", 7}, {"9", "M", 9}, {"10", "M", 10}, {"13", "M", 13},
                 {"60", "D", 60}, {"64", "D", 64}, {"61", "L", 61}, {"7", "H", 7}};
    // Each case first resets to H and 10, so every entry is a change from the same state; " 7" and
    // "7" both store 7.
    for (const auto &c : cases) {
        use('H', 10);
        type_entry(c.paper, c.printer, "A", "N");
        printer_setup_screen();
        EXPECT_EQ(settings.paper_number(), c.stored) << c.paper << c.printer;
        EXPECT_EQ(settings.printer_type(), c.printer[0]);
        // No key is left over: the accepted F10 ended the screen.
        EXPECT_EQ(console.pending_input(), 0u);
    }
}

TEST_F(setup_screen_test, RejectedEntriesShowTheirMessageAndChangeNothing) {
    const struct {
        const char *paper, *printer, *feed, *size, *message;
    } cases[] = {
        {"13", "H", "A", "N", "You cannot choose a deskjet or laser printer and dot matrix labels"},
        {"13", "D", "A", "N", "You cannot choose a deskjet or laser printer and dot matrix labels"},
        {"13", "L", "A", "N", "You cannot choose a deskjet or laser printer and dot matrix labels"},
        {"62", "M", "A", "N", "You cannot choose a dot matrix printer and laser labels"},
        {"10", "H", "X", "N", "Must specify M or A for feed, please reenter"},
        {"10", "H", "A", "X", "Must specify C or N for size of return address, please reenter"},
        {"10", "Z", "A", "N", "Invalid printer type chosen, please reenter"},
        {"10", "", "A", "N", "Invalid printer type chosen, please reenter"},
        {"8", "H", "A", "N", "Invalid paper size chosen, please reenter"},
        {"11", "H", "A", "N", "Invalid paper size chosen, please reenter"},
        {"", "H", "A", "N", "Invalid paper size chosen, please reenter"},
        // The first failing check decides the message.
        {"8", "Z", "A", "N", "Invalid printer type chosen, please reenter"},
        {"13", "H", "X", "X", "Must specify M or A for feed, please reenter"},
        {"10", "Z", "M", "X", "Must specify C or N for size of return address, please reenter"},
    };
    for (const auto &c : cases) {
        // Every case starts from D, 62, A and N, none of which the rejected entries use, so any
        // stored change would show; the bell count is reset so each rejection must ring exactly
        // once.
        use('D', 62);
        settings.feed() = 'A';
        settings.return_size() = 'N';
        console.bells = 0;
        type_entry(c.paper, c.printer, c.feed, c.size);
        // After the rejection the form waits for more keys, and the exhausted script ends the
        // call.
        run_until_script_ends();
        EXPECT_EQ(console.text(25, 1, static_cast<int>(std::strlen(c.message))), c.message)
            << c.paper << c.printer << c.feed << c.size;
        EXPECT_EQ(console.attr_at(25, 1), 4);
        EXPECT_EQ(console.bells, 1);
        EXPECT_EQ(settings.paper_number(), 62);
        EXPECT_EQ(settings.printer_type(), 'D');
        EXPECT_EQ(settings.feed(), 'A');
        EXPECT_EQ(settings.return_size(), 'N');
        // The layout of paper 62 stays in place: 14 labels per sheet and a delivery indent of 0.
        EXPECT_EQ(labels_per_sheet, 14);
        EXPECT_EQ(delivery_indent, 0);
        EXPECT_EQ(saved_file(), "");
    }
}

TEST_F(setup_screen_test, EscAfterRejectedEntryRestoresEntryState) {
    use('D', 62);
    settings.feed() = 'M';
    settings.return_size() = 'C';
    const int16_t before[] = {delivery_indent, deskjet_barcode_top, barcode_x, label_height, label_width,
                              labels_per_sheet, label_rows, label_columns, label_column_pitch};
    // Paper 8 passes every check up to the layout, which turns it into a
    // #10 envelope; the rejection puts everything back.
    type_entry("8", "H", "A", "N");
    // This Esc is read by the form that runs again after the rejected F10.
    console.byte(27);
    printer_setup_screen();
    EXPECT_EQ(settings.paper_number(), 62);
    EXPECT_EQ(settings.printer_type(), 'D');
    EXPECT_EQ(settings.feed(), 'M');
    EXPECT_EQ(settings.return_size(), 'C');
    const int16_t after[] = {delivery_indent, deskjet_barcode_top, barcode_x, label_height, label_width,
                             labels_per_sheet, label_rows, label_columns, label_column_pitch};
    // The nine values are compared in the order of both arrays.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(saved_file(), "");
}

TEST_F(setup_screen_test, RejectedEntryRunsFormAgainWithTypedTexts) {
    // Paper 13 with printer H is rejected, and the form runs again keeping the typed texts.
    type_entry("13", "H", "A", "N");
    // Fix the printer: the paper field still holds 13.
    console.type("\t");
    console.type(std::string("\x00\x53", 2) + "M");
    console.key(SC_F10);
    printer_setup_screen();
    EXPECT_EQ(settings.paper_number(), 13);
    EXPECT_EQ(settings.printer_type(), 'M');
    // The accepted second try writes a file of full size.
    EXPECT_EQ(saved_file().size(), size_t(SETTINGS_FILE_SIZE));
}

TEST_F(setup_screen_test, F1ShowsHelpSectionTwoAndRedraws) {
    // Only section 2 exists: another section number would end in the
    // "no help" question, with its bell.
    {
        std::ofstream hlp("pelim.hlp", std::ios::binary);
        hlp << "$02 Printer/Paper Setup\r\nSetup text\r\n";
    }
    // Section 2 is the only one in the help file, so a bell here would mean the screen asked for
    // another section.
    console.key(SC_F1);
    console.byte(27);  // leaves the help at the end of its section
    console.byte(27);  // leaves the screen
    printer_setup_screen();
    std::remove("pelim.hlp");
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(console.pending_input(), 0u);
    // At least two clears: the screen is drawn, then drawn again after the help.
    EXPECT_GE(console.clears, 2);
    EXPECT_EQ(console.text(6, 41, 12), "Printer Type");
}

TEST_F(setup_screen_test, StoredUnknownPaperShowsAsTen) {
    settings.paper_number() = 12;
    // Paper 12 is unknown, and apply_layout returns 1 for it.
    EXPECT_EQ(apply_layout(), 1);
    console.byte(27);
    printer_setup_screen();
    // The paper field then shows 10 and not the stored 12.
    EXPECT_EQ(console.text(6, 12, 2), "10");
}

}  // namespace
