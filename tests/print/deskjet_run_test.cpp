/*
 * Runs deskjet_label_run over a temporary mailing file and compares the exact printer bytes.
 * Records are read in key order, two to a label row at columns 1 and 43, and each row is followed
 * by the raster bars of its ZIP codes. start() must read the first record before a run, as the run
 * begins from rec. Other cases cover the single-label paper with its return address, the form feed
 * after a full sheet, and Esc at the printer prompt.
 */
#include <unistd.h>

#include "addrbook/address_file.h"
#include "ixfile/ix.h"
#include "print/labels.h"
#include "print/postnet.h"
#include "print/run_values.h"
#include "tests/print/print_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds the PCL cursor move for a row and column: at(1, 1) is ESC&a01RESC&a001C, 13 bytes once
// esc turns ESC into the escape byte, which is why the sheet test compares 13 bytes.
std::string at(int row, int column) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "ESC&a%02dRESC&a%03dC", row, column);
    return esc(buf);
}

// A mailing file in a temporary folder: key = ZIP code, name, name_seq.
class deskjet_run_test : public print_test {
protected:
    void SetUp() override {
        print_test::SetUp();
        ASSERT_TRUE(folder.ok());
        ASSERT_EQ(create_pair(work, "mailt@@@.@@@", {ADDRESS_RECORD_SIZE, 0, 55, 0}), IX_OK);
    }

    void TearDown() override {
        ix_close(&work);
        print_test::TearDown();
    }

    // The city is C plus the name and the state is the name's first letter twice, so name A prints
    // as CA, AA.
    void add(const char *name, const char *zip) {
        std::string city = std::string("C") + name;
        std::string state = std::string(2, name[0]);
        rec = make_address(name, "", "", "", city.c_str(), state.c_str(), zip);
        ix_insert(&work, &rec);
        ASSERT_EQ(work.status, IX_OK);
    }

    // Reads the first record, as a bulk run does before the label run.
    void start() { ASSERT_TRUE(cursor.next(rec.raw)); }

    int deskjet_label_run() { return ::deskjet_label_run(job, return_address, cursor, rec); }

    ix_handle work;
    address_rec rec{};
    // Declared after work, so the file handle exists when the cursor is built on it.
    record_cursor cursor{work};
    working_folder folder;
};

// Inserted out of order, the records come back by ZIP code: A and B share row 1, and C starts row
// 2 six lines lower with no right label.
TEST_F(deskjet_run_test, ThreeRecordsOnPaper61PrintTwoRows) {
    use('D', 61);
    add("C", "33333");
    add("A", "11111");
    add("B", "22222");
    start();
    EXPECT_EQ(deskjet_label_run(), 0);
    EXPECT_EQ(pieces_sent, 3);
    std::string row1 = esc("ESCE" "ESC&l2EESC&a1L" "ESC&k0S") + at(1, 1) + "A" + at(1, 43) + "B" + at(2, 1) +
                       "CA, AA 11111" + at(2, 43) + "CB, BB 22222" + at(3, 1) + at(3, 43) + at(4, 1) + at(4, 43) +
                       at(5, 1) + at(5, 43) + at(5, 1) +
                       raster_rows(postnet_bars("11111"), postnet_bars("22222"));
    // The second row has only a left label and one barcode.
    std::string row2 = esc("ESC&k0S") + at(7, 1) + "C" + at(7, 43) + at(8, 1) + "CC, CC 33333" + at(8, 43) +
                       at(9, 1) + at(9, 43) + at(10, 1) + at(10, 43) + at(11, 1) + at(11, 43) + at(11, 1) +
                       raster_rows(postnet_bars("33333"), "");
    EXPECT_EQ(printed(), row1 + row2);
}

TEST_F(deskjet_run_test, OneRecordOnPaper64) {
    use('D', 64);
    add("A", "11111-2222");
    start();
    EXPECT_EQ(deskjet_label_run(), 0);
    EXPECT_EQ(pieces_sent, 1);
    std::string expected = esc("ESCE" "ESC&l2EESC&a1L" "ESC&k0S") + at(1, 1) + "FROM:" + at(2, 1) + "ACME SUPPLY" +
                           at(3, 1) + "PO BOX 678" + at(4, 1) + "SPRINGFIELD, IL 62701" + at(5, 1) +
                           esc("ESC&k0S") + std::string(38, '=') + "\r\n" + at(9, 1) + "TO:" + at(10, 1) + "A" +
                           at(10, 43) + at(11, 1) + "CA, AA 11111-2222" + at(11, 43);
    for (int r = 12; r <= 14; ++r) expected += at(r, 1) + at(r, 43);
    // No address line: delivery point 99.
    expected += at(14, 1) + raster_rows(postnet_bars("11111222299"), "");
    EXPECT_EQ(printed(), expected);
}

// Seven records on paper 64 give exactly one form feed, after which the seventh label restarts at
// row 1; the third row's pair, E and F, sits at row 50.
TEST_F(deskjet_run_test, FullSheetEndsWithFormFeed) {
    use('D', 64);
    const char *names[] = {"A", "B", "C", "D", "E", "F", "G"};
    for (int i = 0; i < 7; ++i) add(names[i], (std::string("1000") + char('0' + i)).c_str());
    start();
    EXPECT_EQ(deskjet_label_run(), 0);
    EXPECT_EQ(pieces_sent, 7);
    const std::string &out = printed();
    // Rows at positions 1, 3 and 5 fill the sheet of 6; the seventh label
    // starts a new sheet at the top.
    size_t ff = out.find('\f');
    ASSERT_NE(ff, std::string::npos);
    EXPECT_EQ(out.find('\f', ff + 1), std::string::npos);
    EXPECT_EQ(out.substr(ff + 1, 5), esc("ESC&k0S"));
    EXPECT_EQ(out.substr(ff + 6, 13), at(1, 1));
    EXPECT_NE(out.find(at(50, 1) + "E" + at(50, 43) + "F"), std::string::npos);
}

// Esc at the printer prompt makes the run return 4 before any byte is sent.
TEST_F(deskjet_run_test, EscAtPrinterPromptEndsRun) {
    use('D', 61);
    add("A", "11111");
    start();
    plat::printer_set_test_status(0x00);
    console.byte(27);
    EXPECT_EQ(deskjet_label_run(), 4);
    EXPECT_EQ(printed(), "");
}

}  // namespace
