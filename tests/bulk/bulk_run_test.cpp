// The print runs of a bulk mailing on the printer families and papers,
// compared byte for byte with pieces written out from the formats; and how
// a run stops: Esc at the printer prompt, the caller's monitor, a printer
// that fails.
#include <cstdio>
#include <vector>

#include "tests/bulk/bulk_fixture.h"

namespace {

// Three addresses in name order; presort order is Bob, Cy, Amy.
address_rec amy() { return person("Amy Ash", "12 Oak St", "Austin", "TX", "78704-1234"); }
address_rec bob() { return person("Bob Bell", "PO BOX 678", "Boston", "MA", "02134"); }
address_rec cy() { return person("Cy Cole", "21ST ST", "Chicago", "IL", "60601-0001"); }

// Stops the run after a given piece and records what it was told.
class stop_after : public run_monitor {
public:
    explicit stop_after(int32_t last) : last_(last) {}
    bool piece_sent(int32_t pieces_sent) override {
        told.push_back(pieces_sent);
        return pieces_sent < last_;
    }
    std::vector<int32_t> told;

private:
    int32_t last_;
};

class bulk_run_test : public bulk_logic_test {
protected:
    // Builds the mailing file of the records and prints it.
    run_result run(const std::vector<address_rec> &records, run_kind kind = run_kind::bulk_mailing,
                   run_monitor *monitor = nullptr) {
        auto built = build(records);
        EXPECT_EQ(built.outcome, mailing_build::built);
        record_cursor cursor(mailing);
        cursor.next(rec.raw);
        pieces_sent = 0;
        const address_rec &screen_address = kind == run_kind::bulk_mailing ? sender : screen_addressee;
        return bulk_print_run(job, kind, screen_address, cursor, rec, monitor);
    }

    address_rec screen_addressee = person("Reply Desk", "PO BOX 9", "Denver", "CO", "80202-4411");
};

TEST_F(bulk_run_test, LaserEnvelopesInPresortOrder) {
    run_result r = run({amy(), bob(), cy()});
    EXPECT_EQ(r.outcome, run_outcome::complete);
    EXPECT_EQ(pieces_sent, 3);
    // Only the first piece starts the job; each ends with a form feed; the
    // run ends with the reset. Delivery points: PO BOX 678 is a 5-digit
    // code (none), 21ST ST an ordinal (99), 12 Oak St gives 12.
    std::string expected = laser_envelope_start('H') + laser_envelope(sender, bob(), "02134") +
                           laser_envelope(sender, cy(), "60601000199") +
                           laser_envelope(sender, amy(), "78704123412") + esc("ESCE");
    EXPECT_EQ(printed(), expected);
}

TEST_F(bulk_run_test, PermitImprintOnLexmarkEnvelopes) {
    const std::string box = esc("ESC&a78CESC&a0R") + esc("ESC*c920HESC*c10VESC*c0P") +
                            esc("ESC*c10HESC*c745VESC*c0P") + esc("ESC&a+735V") +
                            esc("ESC*c920HESC*c10VESC*c0P") + esc("ESC&a+910HESC&a0R") +
                            esc("ESC*c10HESC*c745VESC*c0P") + "\r\n" + esc("ESC&k2S");
    const std::string col = esc("ESC&a131C");
    struct permit_case {
        char mail_class, discount;
        int32_t number;
        const char *city;
        std::string lines;
    } cases[] = {
        {'B', 'N', 123, "SPRINGFIELD",
         "\r\n" + col + "     BULK RATE\r\n" + col + " U.S. POSTAGE PAID\r\n" + col + "  SPRINGFIELD, IL\r\n" + col +
             "  PERMIT NO. #123\r\n"},
        {'N', 'Y', 1, "SPRINGFIELD",
         col + "   NONPROFIT ORG\r\n" + col + "   ZIP+4 BARCODED\r\n" + col + " U.S. POSTAGE PAID\r\n" + col +
             "  SPRINGFIELD, IL\r\n" + col + "   PERMIT NO. #1\r\n"},
        {'F', 'Y', 54321, "ABCDEFGHIJKLMNOP",
         col + "     PRESORTED\r\n" + col + "    FIRST CLASS\r\n" + col + "   ZIP+4 BARCODED\r\n" + col +
             " U.S. POSTAGE PAID\r\n" + col + "ABCDEFGHIJKLMNOP, IL\r\n" + col + " PERMIT NO. #54321\r\n"},
    };
    int n = 0;
    for (const permit_case &c : cases) {
        SCOPED_TRACE(std::string(1, c.mail_class) + c.discount);
        clear_printed();
        use('L', 10);
        permit_number = c.number;
        std::snprintf(permit_city, sizeof permit_city, "%s", c.city);
        std::snprintf(permit_state, sizeof permit_state, "IL");
        mail_class = c.mail_class;
        zip4_discount = c.discount;
        if (mailing.header) close_mailing_file(mailing);
        if (addresses.header) ix_close(&addresses);
        std::remove("list.adr");
        std::remove("list.PTR");
        run({amy(), bob()});
        const std::string imprint = box + c.lines + esc("ESC&k0S");
        EXPECT_EQ(printed(), laser_envelope_start('L') + laser_envelope(sender, bob(), "02134", imprint) +
                                 laser_envelope(sender, amy(), "78704123412", imprint) + lexmark_end())
            << "case " << n;
        ++n;
    }
}

TEST_F(bulk_run_test, ReturnEnvelopesSwapTheAddressesAndSkipTheAddressee) {
    permit_number = 77;  // never printed on return envelopes
    std::snprintf(permit_city, sizeof permit_city, "X");
    std::snprintf(permit_state, sizeof permit_state, "IL");
    address_rec desk = screen_addressee;
    run_result r = run({amy(), desk, bob()}, run_kind::return_envelopes);
    EXPECT_EQ(r.outcome, run_outcome::complete);
    EXPECT_EQ(pieces_sent, 2);
    EXPECT_EQ(permit_number, 0);
    // The addressee's own record (80202-4411) is not mailed.
    EXPECT_EQ(printed(), laser_envelope_start('H') + laser_envelope(bob(), screen_addressee, "80202441109") +
                             laser_envelope(amy(), screen_addressee, "80202441109") + esc("ESCE"));
}

TEST_F(bulk_run_test, DotMatrixLabelsHaveNoClosingSequence) {
    use('M', 13);
    run({amy(), bob()});
    const char *tall = "\xff\xff\0\0\0\0", *shrt = "\x07\x07\0\0\0\0", *low = "\x01\x01\0\0\0\0";
    auto bars = [&](const std::string &digits) {
        std::string b = postnet_bars(digits);
        return dot_pass(b, tall, shrt) + "\r" + dot_pass(b, tall, shrt) + esc("ESCJ") + "\x03\r" +
               dot_pass(b, low, low) + "\r" + dot_pass(b, low, low) + esc("ESC2") + "\r\n";
    };
    // A 3-line label, its barcode line, then line feeds up to 6 lines.
    std::string expected = esc("ESC2ESCA") + "\x0c" + "\rBob Bell\r\nPO BOX 678\r\nBoston, MA 02134\r\n" +
                           bars("02134") + "\r\n\r\n" + "\rAmy Ash\r\n12 Oak St\r\nAustin, TX 78704-1234\r\n" +
                           bars("78704123412") + "\r\n\r\n";
    EXPECT_EQ(printed(), expected);
}

TEST_F(bulk_run_test, LaserLabelSheetGetsAFormFeedAfterItsLastLabel) {
    use('H', 60);  // 30 labels a sheet
    std::vector<address_rec> list;
    for (int i = 1; i <= 31; ++i) {
        char name[16], zip[8];
        std::snprintf(name, sizeof name, "N%04d", i);
        std::snprintf(zip, sizeof zip, "%05d", 10000 + i);
        list.push_back(person(name, "1 Elm St", "Troy", "NY", zip));
    }
    run(list);
    EXPECT_EQ(pieces_sent, 31);
    const std::string &out = printed();
    size_t ff = out.find('\f');
    ASSERT_NE(ff, std::string::npos);
    EXPECT_EQ(out.find('\f', ff + 1), std::string::npos) << "one sheet is full, one form feed";
    EXPECT_NE(out.rfind("N0030", ff), std::string::npos);
    EXPECT_EQ(out.find("N0031"), out.find("N0031", ff));
    // After the form feed, label 1 of the new sheet: row 1, column 1 (its
    // centring offset of 1 puts the name on row 2).
    const std::string new_sheet = esc("ESC&k0S") + esc("ESC&a02RESC&a001C") + "N0031";
    EXPECT_EQ(out.substr(ff + 1, new_sheet.size()), new_sheet);
    EXPECT_EQ(out.substr(out.size() - 2), esc("ESCE"));
}

TEST_F(bulk_run_test, DeskjetLabelSheetsPrintRowByRow) {
    use('D', 61);  // two labels a row
    stop_after monitor(100);
    run({amy(), bob(), cy()}, run_kind::bulk_mailing, &monitor);
    EXPECT_EQ(pieces_sent, 3);
    // Told after the first row, which is not the last.
    EXPECT_EQ(monitor.told, (std::vector<int32_t>{2}));
    const std::string &out = printed();
    EXPECT_EQ(out.substr(0, 12), esc("ESCE") + esc("ESC&l2EESC&a1L"));
    EXPECT_EQ(out.substr(out.size() - 2), esc("ESCE"));
    EXPECT_LT(out.find("Bob Bell"), out.find("Cy Cole"));
    EXPECT_LT(out.find("Cy Cole"), out.find("Amy Ash"));
}

TEST_F(bulk_run_test, MonitorStopsAfterThePieceItWasToldOf) {
    stop_after monitor(2);
    run_result r = run({amy(), bob(), cy()}, run_kind::bulk_mailing, &monitor);
    EXPECT_EQ(r.outcome, run_outcome::cancelled);
    EXPECT_EQ(monitor.told, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(printed(), laser_envelope_start('H') + laser_envelope(sender, bob(), "02134") +
                             laser_envelope(sender, cy(), "60601000199") + esc("ESCE"));
}

TEST_F(bulk_run_test, EscAtThePrinterPromptEndsTheRunWithTheClosingSequence) {
    plat::printer_set_test_status(0x00);  // not selected
    console.byte(27);
    run_result r = run({amy(), bob()});
    EXPECT_EQ(r.outcome, run_outcome::cancelled);
    EXPECT_EQ(printed(), esc("ESCE"));
}

TEST_F(bulk_run_test, EmptyMailingPrintsOnlyTheClosingSequence) {
    use('L', 10);
    run_result r = run({bob()}, run_kind::bulk_mailing);
    clear_printed();
    // The same again with nothing selected.
    if (mailing.header) close_mailing_file(mailing);
    ix_close(&addresses);
    ASSERT_EQ(open_pair(addresses, "list.adr", ADDRESS_FILE_SHAPE), IX_OK);
    ASSERT_EQ(build_mailing_file(mailing, addresses, sender, "90000", "90000-9999", rec).outcome,
              mailing_build::built);
    record_cursor cursor(mailing);
    cursor.next(rec.raw);
    pieces_sent = 0;
    r = bulk_print_run(job, run_kind::bulk_mailing, sender, cursor, rec);
    EXPECT_EQ(r.outcome, run_outcome::complete);
    EXPECT_EQ(pieces_sent, 0);
    EXPECT_EQ(printed(), lexmark_end());
}

// A printer stream whose device stops taking bytes after a limit.
ssize_t limited_write(void *cookie, const char *, size_t size) {
    size_t &room = *static_cast<size_t *>(cookie);
    if (size > room) return -1;
    room -= size;
    return static_cast<ssize_t>(size);
}

TEST_F(bulk_run_test, PrinterThatFailsStopsTheRun) {
    std::vector<address_rec> list;
    for (int i = 1; i <= 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%04d", i);
        list.push_back(person(name, "1 Elm St", "Troy", "NY", "12180"));
    }
    size_t room = 10000;  // a few envelopes
    cookie_io_functions_t io{};
    io.write = limited_write;
    FILE *failing = fopencookie(&room, "w", io);
    ASSERT_NE(failing, nullptr);
    FILE *memory = job.out;
    job.out = failing;
    stop_after monitor(1000);
    run_result r = run(list, run_kind::bulk_mailing, &monitor);
    job.out = memory;
    std::fclose(failing);
    EXPECT_EQ(r.outcome, run_outcome::printer_failed);
    EXPECT_LT(pieces_sent, 20);
    // The caller's monitor was not asked after the failure.
    EXPECT_EQ(monitor.told.size(), static_cast<size_t>(pieces_sent - 1));
}

}  // namespace
