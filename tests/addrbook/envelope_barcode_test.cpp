// The single envelope screen with the Intelligent Mail barcode chosen: the
// piece carries the next serial number, the file keeps the one after it,
// and a serial number that cannot be kept, a piece without an IMb and a
// printer that failed are reported, the printer first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "addrbook/ui/envelope_screen.h"
#include "print/barcode_file.h"
#include "tests/addrbook/addrbook_fixture.h"
#include "tests/print/imb_readback.h"
#include "tests/print/imb_reference.h"
#include "tests/support/escape.h"

namespace {

const address_text HOME = {"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"};
const address_text FRIEND = {"Bob Roe", "9 Elm Rd", "Apt 4", "", "Tulsa", "OK", "74101-2233"};
const char CONFIG[] = "barcode = imb\nservice_type = 040\nmailer_id = 123456\nnext_serial = 41\n";

class EnvelopeBarcodeTest : public PrintingAddrbookTest {
protected:
    void SetUp() override {
        PrintingAddrbookTest::SetUp();
        write_file("pelimar.cfg", CONFIG);
        ASSERT_EQ(load_barcode_settings(BARCODE_SETTINGS_FILE, &barcode_choice), "");
        return_address = make_record(HOME);
        send_address = make_record(FRIEND);
    }
    void TearDown() override {
        barcode_choice = barcode_settings();
        PrintingAddrbookTest::TearDown();
    }

    // Runs the screen until the script is used up.
    void run_screen() {
        try {
            single_envelope_screen();
        } catch (const plat::script_exhausted &) {
        }
    }
};

TEST_F(EnvelopeBarcodeTest, F10PrintsTheNextSerialNumberAndKeepsTheOneAfter) {
    feed({F10});
    run_screen();
    EXPECT_EQ(mc.line(25), "Envelope printed");
    size_t start = printed.find(esc("ESC&a-70V"));
    ASSERT_NE(start, std::string::npos);
    // 74101-2233 with delivery point 99: the last address line, "Apt 4",
    // does not begin with a number.
    EXPECT_EQ(imb_readback::bar_states(imb_readback::laser_bars(printed.substr(start))),
              imb_ref::encode("00040123456000000041", "74101223399"));
    EXPECT_EQ(read_file("pelimar.cfg"),
              "barcode = imb\nservice_type = 040\nmailer_id = 123456\nnext_serial = 42\n");
}

TEST_F(EnvelopeBarcodeTest, SerialNumberThatCannotBeKeptIsReported) {
    // The settings file has become a folder: the new file cannot replace it.
    std::remove("pelimar.cfg");
    ASSERT_EQ(mkdir("pelimar.cfg", 0755), 0);
    feed({F10});
    run_screen();
    EXPECT_EQ(mc.line(25).rfind("Printed, but next_serial not saved in pelimar.cfg: ", 0), 0u) << mc.line(25);
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_NE(printed.find(esc("ESC&a-70V")), std::string::npos);
    // The serial number stays used for this run.
    EXPECT_EQ(barcode_choice.next_serial, 42u);
}

// A ZIP code the screen takes but that gives no routing code: the piece is
// printed without a barcode, and the message line says so instead of
// "Envelope printed"; no serial number is used.
TEST_F(EnvelopeBarcodeTest, PieceWithoutImbIsReportedInsteadOfSuccess) {
    send_address = make_record({"Bob Roe", "9 Elm Rd", "", "", "Tulsa", "OK", "7410A"});
    feed({F10});
    run_screen();
    EXPECT_EQ(mc.line(25), "1 piece printed without IMb: ZIP code not 5 or 9 digits");
    EXPECT_EQ(mc.attr_at(25, 1), 4);
    EXPECT_NE(printed.find("Bob Roe"), std::string::npos);
    EXPECT_EQ(printed.find(esc("ESC&a-70V")), std::string::npos);
    EXPECT_EQ(read_file("pelimar.cfg"), CONFIG);
    EXPECT_EQ(barcode_choice.pieces_without_imb, 0u);

    // The count belongs to that job: the next piece is reported as printed.
    send_address = make_record(FRIEND);
    feed({F10});
    run_screen();
    EXPECT_EQ(mc.line(25), "Envelope printed");
}

// A printer that failed is the message, not the barcode's; the serial
// number the piece took is still kept, so it is never printed twice.
TEST_F(EnvelopeBarcodeTest, PrinterFailureWinsAndTheSerialNumberIsStillKept) {
    std::remove("pelimar.cfg");
    ASSERT_EQ(mkdir("pelimar.cfg", 0755), 0);  // and the serial cannot be saved
    scoped_env env("PELIM_PRINTER", "/dev/full");
    plat::printer_close(printer_stream);
    printer_stream = plat::printer_open();
    ASSERT_NE(printer_stream, nullptr);
    feed({F10});
    run_screen();
    EXPECT_EQ(mc.line(25), "Printer failed: No space left on device");
    EXPECT_EQ(barcode_choice.next_serial, 42u);
    EXPECT_TRUE(barcode_choice.serial_unsaved);

    // With the file back, the next job's end saves the number after both
    // pieces.
    ASSERT_EQ(rmdir("pelimar.cfg"), 0);
    write_file("pelimar.cfg", CONFIG);
    plat::printer_close(printer_stream);
    printer_stream = plat::printer_open_memory(&printed);
    feed({F10});
    run_screen();
    EXPECT_EQ(mc.line(25), "Envelope printed");
    EXPECT_EQ(read_file("pelimar.cfg"),
              "barcode = imb\nservice_type = 040\nmailer_id = 123456\nnext_serial = 43\n");
}

}  // namespace
