// The printer port status and the printer-ready retry loop.
#include "platform/printer.h"
#include "tests/screen/screen_fixture.h"

namespace {

using namespace plat;

// The status override is reset to -1 after each test so that later tests see no forced printer
// status.
class PrinterTest : public ScreenTest {
protected:
    void TearDown() override {
        printer_set_test_status(-1);
        ScreenTest::TearDown();
    }
};

struct status_case {
    int status_byte;
    int result;
};

class PrinterStatusTest : public PrinterTest, public ::testing::WithParamInterface<status_case> {};

// Each port spelling, in any case, gives the same result for the same status byte.
TEST_P(PrinterStatusTest, Bit5OutOfPaperBeforeBit4Selected) {
    printer_set_test_status(GetParam().status_byte);
    for (const char *port : {"PRN", "lpt2", "LPT2", "Lpt3", "lpt1"})
        EXPECT_EQ(scr_printer_status(port), GetParam().result) << port;
}

// Bit 5 (0x20) gives no paper even with bit 4 set, as 0x30 shows. Bit 4 (0x10) alone gives ready.
// With both clear, as in 0x00, 0x08 or 0xCF, the result is offline.
INSTANTIATE_TEST_SUITE_P(Bytes, PrinterStatusTest,
                         ::testing::Values(status_case{0x10, PRINTER_READY},
                                           status_case{0x90, PRINTER_READY},
                                           status_case{0xD8, PRINTER_READY},
                                           status_case{0x30, PRINTER_NO_PAPER},
                                           status_case{0x20, PRINTER_NO_PAPER},
                                           status_case{0x00, PRINTER_OFFLINE},
                                           status_case{0x08, PRINTER_OFFLINE},
                                           status_case{0xCF, PRINTER_OFFLINE}));

const char *not_ready = "Printer not ready, make ready and press any key to retry or ESC to quit";

TEST_F(PrinterTest, ReadyPrinterAsksNothing) {
    printer_set_test_status(0x10);
    EXPECT_EQ(scr_printer_ready(25), 1);
    EXPECT_EQ(mc.bells, 0);
    EXPECT_EQ(mc.line(25), "");
}

// A printer that never gets ready prompts once per key. 'x' retries and rings a second bell, ESC
// gives 0, and row 25 is blanked on leaving.
TEST_F(PrinterTest, EscAbandonsAfterRetries) {
    printer_set_test_status(0x00);
    mc.type("x\x1b");
    EXPECT_EQ(scr_printer_ready(25), 0);
    EXPECT_EQ(mc.pending_input(), 0u);
    EXPECT_EQ(mc.bells, 2);
    EXPECT_EQ(mc.line(25), "");
}

TEST_F(PrinterTest, QuestionShownInRedOnMessageRow) {
    printer_set_test_status(0x20);
    EXPECT_THROW(scr_printer_ready(24), script_exhausted);
    EXPECT_EQ(mc.line(24), not_ready);
    EXPECT_EQ(mc.attr_at(24, 1), 4);
}

// A console whose key press makes the printer ready, as a user would.
class readying_console : public memory_console {
public:
    // Every key read sets the status to ready, so the retry after the first key press finds the
    // printer ready.
    int read_byte() override {
        int b = memory_console::read_byte();
        printer_set_test_status(0x10);
        return b;
    }
};

// One prompt means one bell; Enter retries, the printer is then ready, 1 is returned and the row
// is blanked.
TEST_F(PrinterTest, AnyKeyRetriesUntilReady) {
    readying_console rc;
    set_console(&rc);
    printer_set_test_status(0x30);
    rc.type("\r");
    EXPECT_EQ(scr_printer_ready(25), 1);
    EXPECT_EQ(rc.bells, 1);
    EXPECT_EQ(rc.line(25), "");
}

}  // namespace
