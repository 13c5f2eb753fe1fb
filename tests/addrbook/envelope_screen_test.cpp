// The single envelope screen driven by key scripts: saving, finding,
// deleting and swapping names, the checks that hold the screen, and
// printing one envelope or label.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/ui/address_book.h"
#include "addrbook/ui/envelope_screen.h"
#include "print/layout.h"
#include "print/piece.h"
#include "tests/addrbook/addrbook_fixture.h"
#include "tests/support/escape.h"

namespace {

// HOME has a 5-digit ZIP and no second line. FRIEND has a second line and a ZIP+4, so each address
// form appears once.
const address_text HOME = {"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"};
const address_text FRIEND = {"Bob Roe", "9 Elm Rd", "Apt 4", "", "Tulsa", "OK", "74101-2233"};

// Runs the envelope screen on a memory printer. The tests then read the console, the printed bytes
// and pelim.ini.
class EnvelopeScreenTest : public PrintingAddrbookTest {
protected:
    // Runs the screen on the script; true when it returned (Esc), false when
    // the script ran out while it waited for a key (the screen stays as it
    // was then, for the test to look at).
    bool run_screen() {
        try {
            single_envelope_screen();
            return true;
        } catch (const plat::script_exhausted &) {
            return false;
        }
    }

    // The settings remember this name, and the screen shows it in its first field (row 5, column
    // 21).
    void use_file(const char *name) { std::strcpy(settings.address_file(), name); }

    // The settings file as saved: {record, return address, send address}.
    std::vector<unsigned char> saved_settings() const {
        std::vector<unsigned char> bytes;
        FILE *f = std::fopen("pelim.ini", "rb");
        // An empty result means that no pelim.ini was written. The tests tell this apart from the
        // 856 bytes of a full save.
        if (!f) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return bytes;
    }
    static std::string saved_text(const std::vector<unsigned char> &b, size_t offset) {
        // The offsets used below are 80 for the address file name, 336 for the return address and
        // 596 for the send address. The two addresses sit 260 bytes apart, and 596 + 260 = 856,
        // the size of a full file.
        return std::string(reinterpret_cast<const char *>(b.data() + offset));
    }

};

// With an empty script the screen draws itself and then waits, so run_screen returns false and the
// first drawing can be checked. Labels use attribute 10, fields use 112 (the colour
// init_screen_state sets) and key lines use 5.
TEST_F(EnvelopeScreenTest, ScreenShowsTheRememberedFileAndAddresses) {
    use_file("clients.adr");
    return_address = make_record(HOME);
    send_address = make_record(FRIEND);
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(3, 25, 30), "Print Single Envelope or Label");
    EXPECT_EQ(mc.text(5, 1, 18), "Address File Name ");
    EXPECT_EQ(mc.attr_at(5, 1), 10);
    EXPECT_EQ(mc.text(5, 21, 12), "clients.adr ");
    EXPECT_EQ(mc.attr_at(5, 70), 112);
    EXPECT_EQ(mc.line(7), "Return Address   (Compress Print)");
    EXPECT_EQ(mc.text(8, 1, 7), "Ann Lee");
    // The city field is 26 wide: Austin plus 20 blanks, then the state and ZIP. This matches the
    // "City" caption on row 13.
    EXPECT_EQ(mc.text(12, 1, 40), std::string("Austin") + std::string(20, ' ') + "TX 78704" + std::string(6, ' '));
    EXPECT_EQ(mc.line(13), "City                      ST Zip");
    EXPECT_EQ(mc.text(15, 30, 15), "Send To Address");
    EXPECT_EQ(mc.text(16, 30, 7), "Bob Roe");
    EXPECT_EQ(mc.text(18, 30, 5), "Apt 4");
    EXPECT_EQ(mc.text(20, 30, 40), std::string("Tulsa") + std::string(21, ' ') + "OK 74101-2233 ");
    EXPECT_EQ(mc.text(21, 30, 32), "City                      ST Zip");
    EXPECT_EQ(mc.line(22), "F1  - Help         F3  - Save Ret Name  F4 - Save Send Name");
    EXPECT_EQ(mc.line(23), "F5  - Delete Name  F6  - Find Ret Name  F7 - Find Send Name");
    EXPECT_EQ(mc.line(24),
              "Esc - Main Menu    F8  - Chg Addr File  F9 - Swap Names      F10 - Print");
    EXPECT_EQ(mc.attr_at(24, 1), 5);
    EXPECT_EQ(mc.cursor_row, 16);  // starts in the send-to name
    EXPECT_EQ(mc.cursor_col, 30);
}

TEST_F(EnvelopeScreenTest, NormalPrintLabelAndF8MovesTheCursorForOneRun) {
    // 'N' switches the return address heading to Normal Print.
    settings.return_size() = 'N';
    feed({F8});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(7), "Return Address   (Normal Print)");
    EXPECT_EQ(mc.cursor_row, 5);
    EXPECT_EQ(mc.cursor_col, 21);

    // After F8 and then F2 the cursor is back in the send-to name on row 16, and neither key
    // writes pelim.ini.
    feed({F8, F2});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.cursor_row, 16);
    EXPECT_FALSE(exists("pelim.ini"));  // F8 and F2 save nothing
}

// F8 moves to the file name field, where new.adr is typed. F3 then creates that file, adds the
// return name and stores the file name at offset 80 of pelim.ini.
TEST_F(EnvelopeScreenTest, F3OnANewFileCreatesItAndSavesTheReturnName) {
    return_address = make_record(HOME);
    feed({F8});
    type("new.adr");
    feed({F3});
    EXPECT_FALSE(run_screen());
    // This success message uses attribute 15, while the errors below use 4.
    EXPECT_EQ(mc.line(25), "New file has been created and the name added to file");
    EXPECT_EQ(mc.attr_at(25, 1), 15);
    EXPECT_EQ(list_file("new.adr"), (std::vector<std::string>{"Ann Lee/0"}));
    EXPECT_STREQ(settings.address_file(), "new.adr");
    EXPECT_EQ(saved_text(saved_settings(), 80), "new.adr");

    // The next save into the same file no longer says it was created.
    send_address = make_record(FRIEND);
    mc = plat::memory_console();
    feed({F4});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Name added to file");
    EXPECT_EQ(list_file("new.adr"), (std::vector<std::string>{"Ann Lee/0", "Bob Roe/0"}));
}

TEST_F(EnvelopeScreenTest, SaveOfAnExistingNameAsksAndAnswersTakeEffect) {
    make_file("c.adr", {make_record(FRIEND)});
    use_file("c.adr");
    send_address = make_record(FRIEND);
    // Answers to the question about an existing name: C cancels, R replaces the record in place,
    // and A adds a second Bob Roe with the next sequence, 1.
    struct {
        int answer;
        const char *message;
        std::vector<std::string> after;
    } cases[] = {
        {'C', "Name not added to file", {"Bob Roe/0"}},
        {'R', "Name replaced in file", {"Bob Roe/0"}},
        {'A', "Name added to file", {"Bob Roe/0", "Bob Roe/1"}},
    };
    for (const auto &c : cases) {
        mc = plat::memory_console();
        feed({F4, c.answer});
        EXPECT_FALSE(run_screen());
        EXPECT_EQ(mc.line(25), c.message);
        EXPECT_EQ(list_file("c.adr"), c.after);
    }
}

TEST_F(EnvelopeScreenTest, BlankNameSaveAsksFirst) {
    make_file("c.adr", {});
    use_file("c.adr");
    feed({F3, 'N'});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Save cancelled");
    EXPECT_EQ(list_file("c.adr").size(), 0u);

    mc = plat::memory_console();
    feed({F4});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Send name is blank, save anyway (Y/N)?");
    EXPECT_EQ(mc.attr_at(25, 1), 4);

    mc = plat::memory_console();
    feed({F4, 'y'});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Name added to file");
    EXPECT_EQ(list_file("c.adr"), (std::vector<std::string>{"/0"}));
}

TEST_F(EnvelopeScreenTest, EscIsHeldByAnInvalidZipUntilItIsFixed) {
    send_address = make_record({"Bob Roe", "9 Elm Rd", "", "", "Tulsa", "OK", "7410"});
    feed({ESC});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Invalid zip code specified in send address, please correct");
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_EQ(mc.cursor_row, 16);
    EXPECT_FALSE(exists("pelim.ini"));  // nothing saved from an invalid address

    feed({TAB, TAB, TAB, TAB, TAB, TAB});
    type("74101");
    feed({ESC});
    EXPECT_TRUE(run_screen());
    EXPECT_STREQ(send_address.zip(), "74101");
    std::vector<unsigned char> ini = saved_settings();
    // A full settings file, with the send address starting at byte 596.
    ASSERT_EQ(ini.size(), 856u);
    EXPECT_EQ(saved_text(ini, 596 + AR_ZIP), "74101");
    EXPECT_EQ(saved_text(ini, 596 + AR_NAME), "Bob Roe");
}

// F8 checks the addresses before moving the cursor. A bad send ZIP keeps the cursor at row 16,
// column 30, and nothing is saved.
TEST_F(EnvelopeScreenTest, F8ChecksTheAddressesAndAnErrorKeepsTheCursorInTheSendToName) {
    send_address = make_record({"Bob Roe", "9 Elm Rd", "", "", "Tulsa", "OK", "7410"});
    feed({F8});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Invalid zip code specified in send address, please correct");
    EXPECT_EQ(mc.cursor_row, 16);
    EXPECT_EQ(mc.cursor_col, 30);
    EXPECT_FALSE(exists("pelim.ini"));

    // A line typed with leading blanks moves left and the screen shows it
    // so; the next run starts in the address file name.
    mc = plat::memory_console();
    feed({TAB});
    type("   7 Oak Ave");
    feed({TAB, TAB, TAB, TAB, TAB});
    type("74101");
    feed({F8});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(17, 30, 10), "7 Oak Ave ");
    EXPECT_STREQ(send_address.line1(), "7 Oak Ave");
    EXPECT_EQ(mc.line(25), "");
    EXPECT_EQ(mc.cursor_row, 5);
    EXPECT_EQ(mc.cursor_col, 21);
    EXPECT_FALSE(exists("pelim.ini"));
}

// The return address is checked first. Its one-letter state is reported even though the send ZIP
// "1" is bad too.
TEST_F(EnvelopeScreenTest, InvalidReturnStateIsReportedFirst) {
    return_address = make_record({"Ann Lee", "", "", "", "Austin", "T", "1"});
    send_address = make_record({"Bob", "", "", "", "Tulsa", "OK", "1"});
    feed({F7});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Invalid state specified in return address, please correct");
}

// An empty send name with other fields half filled does not hold Esc. The screen leaves and writes
// the full 856-byte settings.
TEST_F(EnvelopeScreenTest, EscWithAnEmptyHalfFilledSendToAddressLeaves) {
    send_address = make_record({"", "9 Elm Rd", "", "", "", "O", "7"});
    feed({ESC});
    EXPECT_TRUE(run_screen());
    EXPECT_EQ(saved_settings().size(), 856u);
}

// F6 needs an existing file. A missing name creates neither the file nor its .PTR file.
TEST_F(EnvelopeScreenTest, F6OnAMissingFileCreatesNothing) {
    use_file("missing.adr");
    feed({F6});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Operation requires an existing address file");
    EXPECT_FALSE(exists("missing.adr"));
    EXPECT_FALSE(exists("missing.PTR"));

    // An empty file name gives a different message from a missing file.
    use_file("");
    mc = plat::memory_console();
    feed({F1, F5});  // F1: help (no help file here), then redraw from the settings
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "No address file has been specified, one is required for this option");
}

// The refusal also covers the mixed-case .Ptr, and nothing is printed.
TEST_F(EnvelopeScreenTest, PtrNameIsRefused) {
    use_file("clients.Ptr");
    feed({F10});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "You cannot specify a .PTR name here");
    EXPECT_EQ(printed, "");
}

// Typing B and pressing Enter twice picks Bob Roe. His stored sequence, 4, comes along into
// send_address.
TEST_F(EnvelopeScreenTest, F7FindsANameIntoTheSendToAddress) {
    make_file("c.adr", {make_record(HOME), make_record(FRIEND, 4)});
    use_file("c.adr");
    feed({F7});
    type("B");
    feed({ENTER, ENTER});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(16, 30, 7), "Bob Roe");
    EXPECT_EQ(mc.text(20, 30, 40), std::string("Tulsa") + std::string(21, ' ') + "OK 74101-2233 ");
    EXPECT_STREQ(send_address.line2(), "Apt 4");
    EXPECT_EQ(send_address.name_seq(), 4);

    feed({F6, ENTER, ENTER});  // empty name: the first of the file
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(8, 1, 7), "Ann Lee");
    EXPECT_STREQ(return_address.city(), "Austin");
}

// F5 asks before deleting: N keeps both records, and Y removes Ann Lee and leaves Bob Roe.
TEST_F(EnvelopeScreenTest, F5DeletesAfterTheQuestion) {
    make_file("c.adr", {make_record(HOME), make_record(FRIEND)});
    use_file("c.adr");
    feed({F5});
    type("A");
    feed({ENTER, ENTER, 'N'});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Name not deleted at your request");
    EXPECT_EQ(list_file("c.adr").size(), 2u);

    feed({F5});
    type("A");
    feed({ENTER, ENTER, 'Y'});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Ann Lee deleted");
    EXPECT_EQ(list_file("c.adr"), (std::vector<std::string>{"Bob Roe/0"}));
}

// F9 swaps the texts, but each record keeps its own sequence: 5 stays with the return address and
// 7 with the send address. The swap is also saved at offsets 336 and 596.
TEST_F(EnvelopeScreenTest, F9SwapsTheTextsAndEachRecordKeepsItsSequence) {
    return_address = make_record(HOME, 5);
    send_address = make_record(FRIEND, 7);
    feed({F9});
    EXPECT_FALSE(run_screen());
    EXPECT_STREQ(return_address.name(), "Bob Roe");
    EXPECT_STREQ(return_address.line2(), "Apt 4");
    EXPECT_STREQ(return_address.zip(), "74101-2233");
    EXPECT_EQ(return_address.name_seq(), 5);
    EXPECT_STREQ(send_address.name(), "Ann Lee");
    EXPECT_STREQ(send_address.line2(), "");
    EXPECT_EQ(send_address.name_seq(), 7);
    EXPECT_EQ(mc.text(8, 1, 7), "Bob Roe");
    EXPECT_EQ(mc.text(16, 30, 7), "Ann Lee");
    std::vector<unsigned char> ini = saved_settings();
    ASSERT_EQ(ini.size(), 856u);
    EXPECT_EQ(saved_text(ini, 336 + AR_NAME), "Bob Roe");
    EXPECT_EQ(saved_text(ini, 596 + AR_NAME), "Ann Lee");
}

// Zed is typed into the send-to name but not stored. After help, the screen is drawn again from
// send_address.
TEST_F(EnvelopeScreenTest, F1RedrawsFromTheRecordsAndLosesTypedText) {
    send_address = make_record(FRIEND);
    type("Zed");
    feed({F1});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(16, 30, 7), "Bob Roe");
    EXPECT_STREQ(send_address.name(), "Bob Roe");
}

// With no address file set, printing still works. The job starts and ends with ESC E, and an
// envelope gets no form feed.
TEST_F(EnvelopeScreenTest, F10PrintsAnEnvelopeWithoutAnAddressFile) {
    return_address = make_record(HOME);
    send_address = make_record(FRIEND);
    feed({F10});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Envelope printed");
    ASSERT_GE(printed.size(), 20u);
    EXPECT_EQ(printed.substr(0, 2), esc("ESCE"));
    EXPECT_NE(printed.find(esc("ESC&l3HESC&l81AESC&l1OESC&l1EESC&a0L")), std::string::npos);
    EXPECT_NE(printed.find("Bob Roe"), std::string::npos);
    EXPECT_NE(printed.find("Ann Lee"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 2), esc("ESCE"));  // the closing sequence
    EXPECT_EQ(printed.find('\f'), std::string::npos);
    EXPECT_EQ(saved_settings().size(), 856u);
}

// A new file name is created empty, with its .PTR file, before printing. Printer type L ends the
// job with its own eight-byte sequence instead of ESC E.
TEST_F(EnvelopeScreenTest, F10WithANewFileNameCreatesAnEmptyFileFirst) {
    use_file("fresh.adr");
    send_address = make_record(FRIEND);
    settings.printer_type() = 'L';
    feed({F10});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Envelope printed");
    EXPECT_EQ(list_file("fresh.adr").size(), 0u);
    EXPECT_TRUE(exists("fresh.PTR"));
    const std::string lexmark_end("\x1b[K\x03\x00\x00\x31\x00", 8);
    EXPECT_EQ(printed.substr(printed.size() - 8), lexmark_end);
}

// Paper 61 holds 20 labels a sheet, so F10 asks which label. Typing 7 and F10 prints it, followed
// by a form feed and ESC E. The settings keep paper 61 at byte 60 and the file name at byte 80.
TEST_F(EnvelopeScreenTest, F10OnLabelSheetPrintsTheChosenLabelAndAFormFeed) {
    settings.paper_number() = 61;
    apply_layout();
    ASSERT_EQ(layout.labels_per_sheet, 20);
    use_file("c.adr");
    return_address = make_record(HOME);
    send_address = make_record(FRIEND);
    feed({F10});
    type("7");
    feed({F10});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Label printed");
    EXPECT_EQ(mc.text(3, 25, 30), "Print Single Envelope or Label");  // redrawn
    EXPECT_EQ(mc.text(5, 21, 6), "c.adr ");
    EXPECT_NE(printed.find("Bob Roe"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 3), esc("\fESCE"));
    std::vector<unsigned char> ini = saved_settings();
    ASSERT_EQ(ini.size(), 856u);
    EXPECT_EQ(ini[60], 61);
    EXPECT_EQ(saved_text(ini, 80), "c.adr");
    EXPECT_EQ(saved_text(ini, 596 + AR_NAME), "Bob Roe");
    EXPECT_EQ(saved_text(ini, 336 + AR_CITY), "Austin");
}

TEST_F(EnvelopeScreenTest, EscAtTheLabelChooserPrintsNothing) {
    settings.paper_number() = 60;
    apply_layout();
    send_address = make_record(FRIEND);
    feed({F10, ESC});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(printed, "");
    EXPECT_EQ(mc.line(25), "");
    EXPECT_EQ(mc.text(3, 25, 30), "Print Single Envelope or Label");
}

// Paper 13 on a dot-matrix printer prints with F10 alone and reports Label printed.
TEST_F(EnvelopeScreenTest, DotMatrixLabelGetsNoFormFeed) {
    settings.paper_number() = 13;
    settings.printer_type() = 'M';
    apply_layout();
    send_address = make_record(FRIEND);
    feed({F10});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Label printed");
    EXPECT_NE(printed.find("Bob Roe"), std::string::npos);

    // The screen adds nothing to the label itself: no form feed, and no
    // closing sequence on a dot-matrix printer.
    std::string label_only;
    plat::printer_close(printer_stream);
    printer_stream = plat::printer_open_memory(&label_only);
    print_job job = screen_print_job();
    // The same piece is printed straight from a screen print job. Equal bytes show that the screen
    // sent only the label.
    ASSERT_EQ(print_piece(job, {send_address, return_address}, 0, 0), 0);
    // Flushing moves the buffered bytes into label_only before the comparison.
    std::fflush(printer_stream);
    EXPECT_EQ(printed, label_only);
}

TEST_F(EnvelopeScreenTest, GivingUpAtThePrinterPromptSendsNothing) {
    // Status 0x00 is not selected, so the screen prompts about the printer. Esc gives up there and
    // no byte is sent.
    plat::printer_set_test_status(0x00);  // not selected
    send_address = make_record(FRIEND);
    feed({F10, ESC});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.line(25), "Print cancelled at user request");
    EXPECT_EQ(printed, "");
}

TEST_F(EnvelopeScreenTest, RecordsWithoutTerminatorsShowAndPrintBounded) {
    // The records are filled with bytes and have no terminators. The screen and the printer take
    // only 39 name characters, starting at column 30 and ending before column 69. Only the first
    // 10 ZIP characters are used, and the ZIP is then stored terminated.
    std::memset(send_address.raw, 0xB2, sizeof send_address.raw);
    std::memcpy(send_address.state(), "OK", 2);  // valid, but still no terminators
    std::memcpy(send_address.zip(), "74101-2233XY", 12);
    std::memset(settings.address_file(), 'F', settings_rec::ADDRESS_FILE_SIZE);
    std::memset(settings.address_file(), 0, 1);  // no address file: print only
    std::memset(return_address.raw, 0xFF, sizeof return_address.raw);
    std::memset(return_address.name(), 0, 1);    // no return name: not validated
    feed({F10});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(16, 30, 39), std::string(39, '\xB2'));
    EXPECT_EQ(mc.text(16, 69, 1), " ");  // nothing past the field
    EXPECT_EQ(mc.text(20, 59, 10), "74101-2233");
    EXPECT_EQ(mc.line(25), "Envelope printed");
    EXPECT_NE(printed.find(std::string(39, '\xB2')), std::string::npos);
    EXPECT_EQ(printed.find(std::string(40, '\xB2')), std::string::npos);
    EXPECT_STREQ(send_address.zip(), "74101-2233");
}

TEST_F(EnvelopeScreenTest, LongFileNameInTheSettingsIsCutToTheField) {
    // The settings name has no terminator, so the field shows its 50 characters and column 71
    // stays blank.
    std::memset(settings.address_file(), 'F', settings_rec::ADDRESS_FILE_SIZE);
    feed({F2});
    EXPECT_FALSE(run_screen());
    EXPECT_EQ(mc.text(5, 21, 50), std::string(50, 'F'));
    EXPECT_EQ(mc.text(5, 71, 1), " ");
}

}  // namespace

// A printer that does not take the job: its reason on the message line, in
// red with the bell, and never the success message.
TEST_F(EnvelopeScreenTest, F10ReportsAPrinterThatFailed) {
    // Each sink goes through PELIM_PRINTER. A full device reports the system's error text, and a
    // command after | reports its exit status or that it stopped reading.
    const struct {
        const char *sink;
        const char *message;
    } cases[] = {
        {"/dev/full", "Printer failed: No space left on device"},
        {"|false", "Printer command failed: exit status 1, see pelim.log"},
        {"|head -c 10 >/dev/null", "Printer command failed: it stopped reading, see pelim.log"},
    };
    return_address = make_record(HOME);
    send_address = make_record(FRIEND);
    for (const auto &c : cases) {
        scoped_env env("PELIM_PRINTER", c.sink);
        plat::printer_close(printer_stream);
        printer_stream = plat::printer_open();
        ASSERT_NE(printer_stream, nullptr) << c.sink;
        // Counted afresh for each case, so the bell must ring exactly once per failure.
        mc.bells = 0;
        feed({F10});
        EXPECT_FALSE(run_screen());
        EXPECT_EQ(mc.line(25), c.message) << c.sink;
        EXPECT_EQ(mc.attr_at(25, 1), 4) << c.sink;
        EXPECT_EQ(mc.bells, 1) << c.sink;
    }
}
