// The Deskjet label-sheet run of a mailing with the Intelligent Mail
// barcode: row by row, the left label and then the right one take the next
// serial numbers, in the order of the mailing file.
#include <string>
#include <vector>

#include "addrbook/address_file.h"
#include "ixfile/ix.h"
#include "print/labels.h"
#include "print/run_values.h"
#include "tests/print/imb_readback.h"
#include "tests/print/imb_reference.h"
#include "tests/print/print_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// A mailing file in a temporary folder: key = ZIP code, name, name_seq.
class imb_deskjet_run_test : public print_test {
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

    void add(const char *name, const char *line1, const char *zip) {
        rec = make_address(name, line1, "", "", "TOWN", "ST", zip);
        ix_insert(&work, &rec);
        ASSERT_EQ(work.status, IX_OK);
    }

    // Reads the first record, as a bulk run does before the label run.
    void start() { ASSERT_TRUE(cursor.next(rec.raw)); }

    // The run with the barcode settings in the job, as a screen's job
    // carries them.
    int deskjet_label_run(barcode_settings *barcode) {
        job.barcode = barcode;
        int result = ::deskjet_label_run(job, return_address, cursor, rec);
        job.barcode = nullptr;
        return result;
    }

    ix_handle work;
    address_rec rec{};
    record_cursor cursor{work};
    working_folder folder;
};

// The raster bands of the output, one per label row.
std::vector<std::string> bands(const std::string &out) {
    std::vector<std::string> result;
    for (size_t p = out.find(esc("ESC*r0U")); p != std::string::npos; p = out.find(esc("ESC*r0U"), p + 1))
        result.push_back(out.substr(p, out.find(esc("ESC*rC"), p) - p));
    return result;
}

TEST_F(imb_deskjet_run_test, RowsTakeSerialNumbersLeftThenRight) {
    use('D', 61);
    // Keys begin with the ZIP code: the file reads back in this order.
    add("A", "12 OAK ST", "11111");
    add("B", "", "22222-3333");
    add("C", "7 ELM ST", "33333");
    start();
    barcode_settings bs;
    bs.kind = barcode_kind::imb;
    bs.service_type = "040";
    bs.mailer_id = "123456";
    bs.next_serial = 500;
    EXPECT_EQ(deskjet_label_run(&bs), 0);
    EXPECT_EQ(pieces_sent, 3);
    EXPECT_EQ(bs.next_serial, 503u);

    std::vector<std::string> rows = bands(printed());
    ASSERT_EQ(rows.size(), 2u);
    using imb_readback::bar_states;
    using imb_readback::deskjet_label_bars;
    EXPECT_EQ(bar_states(deskjet_label_bars(rows[0], 0, 1264)), imb_ref::encode("00040123456000000500", "11111"));
    // No address line: delivery point 99.
    EXPECT_EQ(bar_states(deskjet_label_bars(rows[0], 1264, 2304)),
              imb_ref::encode("00040123456000000501", "22222333399"));
    EXPECT_EQ(bar_states(deskjet_label_bars(rows[1], 0, 1264)), imb_ref::encode("00040123456000000502", "33333"));
    EXPECT_EQ(deskjet_label_bars(rows[1], 1264, 2304).size(), 0u);
    imb_readback::expect_imb_geometry(deskjet_label_bars(rows[0], 1264, 2304), "right label");
}

}  // namespace
