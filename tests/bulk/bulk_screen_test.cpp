// The Bulk Mailing screen on the memory console with scripted keys: its
// texts and form, the checks with their messages, the three actions through
// to the printer bytes, the saved settings and addresses, and stopping.
#include <filesystem>
#include <initializer_list>

#include "bulk/ui/bulk_screen.h"
#include "bulk/ui/run_progress.h"
#include "shell/settings.h"
#include "tests/bulk/bulk_fixture.h"
#include "tests/shell/recording_console.h"

namespace {

// Drives the Bulk Mailing screen end to end: each test scripts keys into the recording console,
// runs bulk_mailing_screen through run_screen, then checks the console snapshots, the bytes that
// reached the printer stream and the files left in the temporary folder. SetUp resets the screen's
// shared globals (settings, return and send-to addresses, handles, bulk_run) and opens a memory
// printer before any key is read; TearDown closes what a test left open and unhooks the console
// and clock. Expected printer bytes come from the fixture's envelope builders, so any format
// change shows as a byte mismatch.
constexpr int EXT = 0x100;
// Function keys and Ctrl+End carry the 0x100 flag, which no plain byte from 0 to 255 can have, so
// keys() can tell them apart from typed characters.
constexpr int F1 = EXT | plat::SC_F1, F8 = EXT | plat::SC_F8, F9 = EXT | plat::SC_F9,
              F10 = EXT | plat::SC_F10, CUT = EXT | plat::SC_CTRL_END;
// TAB moves to the next form field, so a test reaches a field by counting tabs from the first one,
// the address file name.
constexpr int TAB = 9, ESC = 27;

// A clock on which every look at the time finds a second gone: a run's
// progress shows, and the keyboard is looked at, after every piece.
class ticking_clock : public plat::fake_clock_source {
public:
    // now_ms grows by 1000 on every call and the advanced value is returned, so two reads in a row
    // never see the same time.
    int64_t elapsed_ms() override {
        now_ms += 1000;
        return now_ms;
    }
};

// Its barcode digits in the expectations, 80202441109, are the nine ZIP digits followed by 09 from
// the box number.
address_rec desk() { return person("Reply Desk", "PO BOX 9", "Denver", "CO", "80202-4411"); }

class bulk_screen_test : public ::testing::Test {
protected:
    // The folder is checked first so every file the screen writes, including pelim.ini and the
    // mailing file, lands in the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        plat::set_console(&mc);
        plat::set_clock(&clock);
        plat::printer_set_test_status(0x10);
        init_screen_state();
        load_settings();  // the defaults: H, #10, manual feed, compressed
        // Automatic feed and normal return size are what laser_envelope_start and laser_envelope
        // are written for; with the defaults the bytes would differ.
        settings.feed() = 'A';
        settings.return_size() = 'N';
        std::snprintf(settings.address_file(), settings_rec::ADDRESS_FILE_SIZE, "list.adr");
        // Must follow any settings change: the form and key lines are laid out from the printer
        // and paper.
        apply_layout();
        return_address = sample_return();
        send_address = sample_send();
        // These globals outlive a test, so each one is reset here or a previous test's open file
        // or run count would leak in.
        address_record.clear();
        address_file_open = false;
        address_handle = ix_handle();
        work_handle = ix_handle();
        bulk_run = run_values();
        // Everything printed collects in printed; out() flushes before reading it.
        printer_stream = plat::printer_open_memory(&printed);
    }
    void TearDown() override {
        // Closed only when the screen left the address file open, because closing an unopened
        // handle is not expected of ix_close.
        if (address_file_open) ix_close(&address_handle);
        address_file_open = false;
        plat::printer_close(printer_stream);
        printer_stream = nullptr;
        // Undoes the status forced in SetUp so later tests see the printer as it really is.
        plat::printer_set_test_status(-1);
        plat::set_clock(nullptr);
        plat::set_console(nullptr);
    }

    // Calls apply_layout for the same reason as SetUp: without it main_form and the key lines keep
    // the previous layout.
    void use(char printer, int paper) {
        settings.printer_type() = static_cast<unsigned char>(printer);
        settings.paper_number() = static_cast<unsigned char>(paper);
        apply_layout();
    }
    void keys(std::initializer_list<int> script) {
        for (int k : script) {
            // Flagged keys go in as extended keys with only their low byte; all others go in as
            // plain bytes.
            if (k & EXT) mc.key(k & 0xFF);
            else mc.byte(k);
        }
    }
    void type(const std::string &text) { mc.type(text); }
    void tabs(int n) {
        for (int i = 0; i < n; ++i) mc.byte(TAB);
    }

    // Runs the screen to its end; every scripted key must have been read.
    void run_screen() {
        // A key left unread would mean the screen ended earlier than the script expects.
        bulk_mailing_screen();
        EXPECT_EQ(mc.pending_input(), 0u);
    }
    // The message line when the last key was read.
    std::string last_message() const { return mc.shots.back().line(25); }
    const std::string &out() {
        // Without the flush, buffered bytes may not yet be in printed.
        std::fflush(printer_stream);
        return printed;
    }

    // The list most tests mail: the sender's own entry, two addresses and
    // one without a ZIP code.
    static void make_list() {
        // With return_address at its default, this list mails 2 pieces: the sender's own entry is
        // skipped and No Zip is counted as one bad zip.
        make_address_file("list.adr", {sample_return(), person("Bob Bell", "PO BOX 678", "Boston", "MA", "02134"),
                                       person("Amy Ash", "12 Oak St", "Austin", "TX", "78704-1234"),
                                       person("No Zip", "1 Elm St", "Troy", "NY", "")});
    }

    working_folder folder;
    shell_test::recording_console mc;
    plat::fake_clock_source clock;
    std::string printed;
};

TEST_F(bulk_screen_test, ScreenTextsAndForm) {
    // Esc alone draws the screen and leaves it, so the last snapshot is the untouched form.
    keys({ESC});
    run_screen();
    const auto &s = mc.shots.back();
    EXPECT_NE(s.line(3).find("Bulk Mailing"), std::string::npos);
    EXPECT_EQ(s.line(5), "Address File Name   list.adr");
    EXPECT_EQ(s.attr(5, 1), 10);
    EXPECT_EQ(s.attr(5, 21), 112);
    EXPECT_EQ(s.line(7), "Return Address   (Normal Print)");
    EXPECT_EQ(s.line(8), "ACME SUPPLY");
    EXPECT_EQ(s.line(12), "SPRINGFIELD               IL 62701");
    EXPECT_EQ(s.line(13), "City                      ST Zip");
    EXPECT_EQ(s.line(15), "Mail To Zip Codes 00000-0000 Through 99999-9999");
    EXPECT_EQ(s.line(18), "Completing permit information below will cause permit box to be printed");
    EXPECT_EQ(s.attr(18, 1), 14);
    EXPECT_EQ(s.line(19), "Permit Number      Permit City       State");
    EXPECT_EQ(s.text(20, 1, 5), "    0");
    EXPECT_EQ(s.attr(20, 1), 112);
    EXPECT_EQ(s.text(22, 1, 42), "(B)ulk, (N)on-Profit, Sorted (F)irst Class");
    EXPECT_EQ(s.text(22, 44, 1), "B");
    EXPECT_EQ(s.text(22, 48, 25), "Take ZIP+4 discount (Y/N)");
    EXPECT_EQ(s.text(22, 74, 1), "N");
    EXPECT_EQ(s.line(23), "F1  - Help                                       F8  - Print Return Envelopes");
    EXPECT_EQ(s.line(24), "Esc - Terminate Mailing  F9  - Print Statistics  F10 - Print Bulk Mailing");
    EXPECT_EQ(s.attr(24, 1), 5);
    // The first field is 15 long here but 10 when the permit part is hidden.
    EXPECT_EQ(main_form[0].length, 15);
}

TEST_F(bulk_screen_test, PermitPartHiddenOnDotMatrixAndLabels) {
    struct layout_case {
        char printer;
        int paper;
        const char *keys23;
    } cases[] = {
        {'M', 10, "F1  - Help                                       F8  - Print Return Envelopes"},
        {'M', 13, "F1  - Help"},
        {'H', 60, "F1  - Help"},
        {'D', 61, "F1  - Help"},
    };
    // All four cases hide rows 18 to 22 and shorten the first field; only dot-matrix #10 envelopes
    // keep the F8 text.
    for (const layout_case &c : cases) {
        SCOPED_TRACE(std::string(1, c.printer) + std::to_string(c.paper));
        use(c.printer, c.paper);
        mc.shots.clear();
        keys({ESC});
        run_screen();
        const auto &s = mc.shots.back();
        EXPECT_EQ(main_form[0].length, 10);
        for (int row : {18, 19, 20, 21, 22}) EXPECT_EQ(s.line(row), "") << row;
        EXPECT_EQ(s.line(23), c.keys23);
    }
}

TEST_F(bulk_screen_test, PermitChecksInOrder) {
    struct permit_case {
        const char *city, *state, *mail_class, *discount, *message;
    } cases[] = {
        {"", "IL", "B", "N", "Must specify city and state of P.O. issuing permit"},
        {"SPRINGFIELD", "", "B", "N", "Must specify city and state of P.O. issuing permit"},
        {"SPRINGFIELD", "IL", "X", "N", "Must specify (B)ulk,(N)on-profit organization, or Sorted (F)irst Class"},
        {"SPRINGFIELD", "IL", "B", "Q", "Must answer 'Y' or 'N' to zip+4 discount"},
    };
    for (const permit_case &c : cases) {
        SCOPED_TRACE(c.message);
        mc.shots.clear();
        // Ten tabs reach the permit number, main_form[11]; each case then fills city, state, class
        // and discount, breaking one of them.
        tabs(10);
        type("123");
        keys({TAB});
        type(c.city);
        keys({TAB});
        type(c.state);
        keys({TAB});
        type(c.mail_class);
        keys({TAB});
        type(c.discount);
        keys({F10, ESC});
        run_screen();
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(mc.shots.back().attr(25, 1), 4);
        // The number is shown right-aligned.
        EXPECT_EQ(std::string(main_form[11].text), "  123");
        // A failed check prints nothing.
        EXPECT_EQ(out(), "");
    }
}

TEST_F(bulk_screen_test, RangeChecks) {
    make_list();
    struct range_case {
        const char *from;
        bool cut_to;
        const char *to, *message;
    } cases[] = {
        {"20000", false, "10000", "Ending zip code is less than starting zip, reenter"},
        // An empty end is compared before the default fills it.
        {"10000", true, "", "Ending zip code is less than starting zip, reenter"},
        {"1234", false, "99999", "From or to zip code is invalid."},
        {"10000", false, "2000-1", "From or to zip code is invalid."},
    };
    for (const range_case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        mc.shots.clear();
        // Eight tabs reach the starting ZIP; the next tab reaches the ending ZIP.
        tabs(8);
        type(c.from);
        keys({TAB});
        // Ctrl+End empties the ending field instead of typing into it.
        if (c.cut_to) keys({CUT});
        else type(c.to);
        keys({F10, ESC});
        run_screen();
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(out(), "");
        // A rejected range leaves no mailing file behind.
        EXPECT_TRUE(mailing_file_gone());
    }
}

TEST_F(bulk_screen_test, BulkMailingPrintsInPresortOrder) {
    make_list();
    keys({F10, ESC});
    run_screen();
    address_rec bob = person("Bob Bell", "PO BOX 678", "Boston", "MA", "02134");
    address_rec amy = person("Amy Ash", "12 Oak St", "Austin", "TX", "78704-1234");
    // The sender's own entry is not mailed; the address without a ZIP code
    // is left out and counted.
    EXPECT_EQ(out(), laser_envelope_start('H') + laser_envelope(sample_return(), bob, "02134") +
                         laser_envelope(sample_return(), amy, "78704123412") + esc("ESCE"));
    // 2 sent and 1 bad zip follow from make_list: ACME SUPPLY is skipped as the return address and
    // No Zip has no code.
    EXPECT_EQ(last_message(), "Addresses sent to printer = 2, Mailing complete; 1 bad zip skipped");
    EXPECT_EQ(mc.shots.back().attr(25, 1), 15);
    // The mailing file is removed once the action ends.
    EXPECT_TRUE(mailing_file_gone());
    // Redrawn after the action.
    EXPECT_EQ(mc.shots.back().line(13), "City                      ST Zip");
    EXPECT_EQ(bulk_run.pieces_sent, 2);
    // The send-to address is as it was; the settings were saved.
    EXPECT_EQ(std::string(send_address.name()), "JOHN Q PUBLIC");
    EXPECT_EQ(std::string(return_address.name()), "ACME SUPPLY");
    EXPECT_TRUE(file_there("pelim.ini"));
}

// A printer that fails takes the place of the completion message, for the
// mailing and for the statistics.
TEST_F(bulk_screen_test, APrinterThatFailedIsReportedNotTheCompletion) {
    make_list();
    const struct {
        const char *sink;
        const char *message;
    } cases[] = {
        {"/dev/full", "Printer failed: No space left on device"},
        {"|false", "Printer command failed: exit status 1, see pelim.log"},
    };
    for (const auto &c : cases) {
        // Each sink is tried with F10 and F9, four runs in all.
        for (int key : {F10, F9}) {
            // The variable is in force only for this pass, and the printer is reopened below so
            // printer_open reads it.
            scoped_env env("PELIM_PRINTER", c.sink);
            plat::printer_close(printer_stream);
            printer_stream = plat::printer_open();
            // Opening succeeds; the failure only shows when bytes are written or the command ends.
            ASSERT_NE(printer_stream, nullptr) << c.sink;
            mc.shots.clear();
            keys({key, ESC});
            run_screen();
            EXPECT_EQ(last_message(), c.message) << c.sink << " " << (key & 0xFF);
            // Failures show in the same colour as the check messages.
            EXPECT_EQ(mc.shots.back().attr(25, 1), 4) << c.sink;
            EXPECT_TRUE(mailing_file_gone());
        }
    }
}

TEST_F(bulk_screen_test, PermitBoxOnEveryEnvelope) {
    make_list();
    tabs(10);
    type("123");
    keys({TAB});
    // Typed in lower case with leading blanks to show the check rewrites the field before
    // printing.
    type("  springfield");  // upper case and left-justified by the check
    keys({TAB});
    type("il");
    keys({F10, ESC});
    run_screen();
    const std::string &bytes = out();
    const std::string permit = esc("ESC&a131C") + "  PERMIT NO. #123\r\n";
    // The permit line is found exactly twice, once on each of the 2 envelopes, proving the box is
    // printed per piece.
    size_t first = bytes.find(permit);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(bytes.find(permit, first + 1), std::string::npos);
    EXPECT_EQ(bytes.find(permit, bytes.find(permit, first + 1) + 1), std::string::npos);
    EXPECT_NE(bytes.find(esc("ESC&a131C") + "  SPRINGFIELD, IL\r\n"), std::string::npos);
    // The form keeps the cleaned city after the run.
    EXPECT_EQ(std::string(main_form[12].text), "SPRINGFIELD");
    EXPECT_EQ(last_message(), "Addresses sent to printer = 2, Mailing complete; 1 bad zip skipped");
}

TEST_F(bulk_screen_test, ReturnEnvelopesAndTheAddressesLeftAfterwards) {
    make_list();
    // F8 swaps roles: the shown return address becomes the addressee of every envelope and the
    // list entries become senders.
    return_address = desk();  // the screen shows it; F8 makes it the addressee
    keys({F8, ESC});
    run_screen();
    address_rec bob = person("Bob Bell", "PO BOX 678", "Boston", "MA", "02134");
    address_rec amy = person("Amy Ash", "12 Oak St", "Austin", "TX", "78704-1234");
    // ACME SUPPLY is no longer the return address, so its entry is mailed.
    EXPECT_EQ(out(), laser_envelope_start('H') + laser_envelope(bob, desk(), "80202441109") +
                         laser_envelope(sample_return(), desk(), "80202441109") +
                         laser_envelope(amy, desk(), "80202441109") + esc("ESCE"));
    EXPECT_EQ(last_message(), "Addresses sent to printer = 3, Mailing complete; 1 bad zip skipped");
    EXPECT_TRUE(mailing_file_gone());
    // In memory the send-to address is back; the settings file holds the
    // screen's address as the send-to address.
    EXPECT_EQ(std::string(send_address.name()), "JOHN Q PUBLIC");
    EXPECT_EQ(std::string(return_address.name()), "Reply Desk");
    // Read back from disk to show that what was saved differs from the send-to address restored in
    // memory.
    settings_rec saved;
    address_rec saved_return, saved_send;
    settings_record_set set{saved, saved_return, saved_send};
    read_settings_file("pelim.ini", set);
    EXPECT_EQ(std::string(saved_send.name()), "Reply Desk");
    EXPECT_EQ(std::string(saved.address_file()), "list.adr");
}

TEST_F(bulk_screen_test, ReturnEnvelopesNeedEnvelopePaper) {
    make_list();
    // Paper 61 is a label sheet, so F8 is refused before any mailing file stays behind.
    use('H', 61);
    keys({F8, ESC});
    run_screen();
    EXPECT_EQ(last_message(), "You do not have a paper type of envelope, printing cancelled");
    EXPECT_EQ(out(), "");
    EXPECT_TRUE(mailing_file_gone());
}

TEST_F(bulk_screen_test, StatisticsReport) {
    make_list();
    keys({F9, ESC});
    run_screen();
    const std::string &bytes = out();
    // 48 bytes: the 44-character title plus two CR LF pairs.
    EXPECT_EQ(bytes.substr(0, 48), "Zip Code Breakdown for Address File list.adr\r\n\r\n");
    EXPECT_NE(bytes.find("  Multi-St                 2        1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Total records in mailing is 2\r\n"), std::string::npos);
    EXPECT_EQ(last_message(), "Statistics sent to printer; 1 bad zip skipped");
    EXPECT_TRUE(mailing_file_gone());
    // The statistics run fills the same count as a mailing.
    EXPECT_EQ(bulk_run.pieces_sent, 2);
}

TEST_F(bulk_screen_test, EscAtTheStatisticsPrinterPromptEndsTheScreen) {
    make_list();
    plat::printer_set_test_status(0x00);
    // The status makes the screen ask for the printer, and this Esc answers that prompt rather
    // than leaving the form.
    keys({F9, ESC});  // the second key answers the printer prompt
    run_screen();
    EXPECT_EQ(out(), "");
    // No message is left for the caller after a cancelled prompt.
    EXPECT_EQ(pending_message[0], '\0');
    EXPECT_TRUE(mailing_file_gone());
}

TEST_F(bulk_screen_test, AddressFileThatCannotBeUsed) {
    std::filesystem::create_directory("folder.adr");
    FILE *f = std::fopen("notes.txt", "w");
    std::fputs("not an address file\n", f);
    std::fclose(f);
    // A missing file, a folder, a file of another kind and a .ptr name; only the last has its own
    // message.
    for (const char *name : {"missing.adr", "folder.adr", "notes.txt", "list.ptr"}) {
        SCOPED_TRACE(name);
        mc.shots.clear();
        keys({CUT});
        type(name);
        keys({F10, ESC});
        run_screen();
        EXPECT_EQ(last_message(), std::string(name) == "list.ptr" ? "You cannot specify a .PTR name here"
                                                                   : "Operation requires an existing address file");
        EXPECT_EQ(out(), "");
        EXPECT_TRUE(mailing_file_gone());
    }
    // The foreign file is left as it was.
    EXPECT_EQ(std::filesystem::file_size("notes.txt"), 20u);
}

TEST_F(bulk_screen_test, MailingFileThatCannotBeCreatedEndsTheScreen) {
    make_list();
    // A folder with the mailing file's name makes creating it fail.
    std::filesystem::create_directory("mailt@@@.@@@");
    // No Esc: the screen ends by itself and leaves its message in pending_message for the caller
    // instead of showing it.
    keys({F10});
    run_screen();
    EXPECT_STREQ(pending_message, "eCould not create new address file");
    EXPECT_EQ(out(), "");
}

TEST_F(bulk_screen_test, EscDuringARunStopsItAfterThePiece) {
    ticking_clock ticking;
    plat::set_clock(&ticking);
    std::vector<address_rec> list;
    for (int i = 1; i <= 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%04d", i);
        list.push_back(person(name, "1 Elm St", "Troy", "NY", "12180"));
    }
    make_address_file("list.adr", list);
    // Queues the Esc so it is read while the run is busy, after the third piece.
    mc.type_while_busy(3, "\x1b");
    keys({F10, ESC});
    run_screen();
    plat::set_clock(&clock);

    // The progress line was up when the Esc was read.
    ASSERT_GE(mc.shots.size(), 3u);
    // Snapshot 1 is the progress line at the moment the Esc was read; the run stops after that
    // piece.
    EXPECT_EQ(mc.shots[1].line(25), "Addresses sent to printer: 3      Esc - Stop Printing");
    EXPECT_EQ(last_message(), "Bulk mailing terminated at user's request");
    std::string expected = laser_envelope_start('H');
    for (int i = 1; i <= 3; ++i) expected += laser_envelope(sample_return(), list[i - 1], "12180");
    // Exactly three envelopes then the closing reset, so the stop still closes the job.
    EXPECT_EQ(out(), expected + esc("ESCE"));
    EXPECT_TRUE(mailing_file_gone());
    EXPECT_EQ(std::string(send_address.name()), "JOHN Q PUBLIC");
}

TEST_F(bulk_screen_test, ProgressIsShownAFewTimesASecond) {
    // The monitor is used directly, without a screen run, to check how often it draws.
    screen_run_monitor monitor(25);
    clock.now_ms += 50;
    EXPECT_TRUE(monitor.piece_sent(1));
    // 50 ms after creation the interval has not passed, so nothing is drawn.
    EXPECT_EQ(mc.line(25), "");  // too soon
    clock.now_ms += PROGRESS_INTERVAL_MS;
    EXPECT_TRUE(monitor.piece_sent(2));
    EXPECT_EQ(mc.line(25), "Addresses sent to printer: 2      Esc - Stop Printing");
    // Other keys typed meanwhile are dropped; the run goes on.
    mc.type_while_busy(1, "x");
    clock.now_ms += PROGRESS_INTERVAL_MS;
    EXPECT_TRUE(monitor.piece_sent(3));
    EXPECT_EQ(mc.pending_input(), 0u);
}

TEST_F(bulk_screen_test, HelpSectionFour) {
    FILE *f = std::fopen("pelim.hlp", "w");
    // Sections start with $ and two digits; only section 04 belongs to this screen, and the text
    // of 03 and 05 must not appear.
    std::fputs("$03Single\nnot this one\n$04Bulk Mailing\nHow bulk mailing works\n$05List\nnor this\n", f);
    std::fclose(f);
    // The first Esc closes the help, the second leaves the screen.
    keys({F1, ESC, ESC});
    run_screen();
    bool shown = false;
    for (const auto &shot : mc.shots)
        for (int row = 1; row <= 25; ++row)
            if (shot.line(row).find("How bulk mailing works") != std::string::npos) shown = true;
    EXPECT_TRUE(shown);
    // Back on the redrawn screen.
    EXPECT_EQ(mc.shots.back().line(24),
              "Esc - Terminate Mailing  F9  - Print Statistics  F10 - Print Bulk Mailing");
}

}  // namespace
