// The list screen: on the display page by page, on the printer, and its
// checks of the typed values.
#include <gtest/gtest.h>

#include "tests/fileutil/fileutil_fixture.h"

namespace {

class ListScreenTest : public FileutilScreenTest {
protected:
    // Bob has a second address line, and Cy has neither a street nor a ZIP. This gives the list
    // screen blocks of different heights.
    void SetUp() override {
        FileutilScreenTest::SetUp();
        make_file("a.adr", {make_record({"Bob Roe", "9 Elm Rd", "Apt 4", "", "Tulsa", "OK", "74101-2233"}),
                            make_record({"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"}),
                            make_record({"Cy Poe", "", "", "", "Austin", "TX", ""})});
    }
};

// Each block is the name, the non-empty address lines, a "City, ST ZIP" line and an empty row. Cy
// has no ZIP, so his line ends at the state. The totals pad each count to two columns.
TEST_F(ListScreenTest, ListsOnTheDisplayInKeyOrderWithTotals) {
    text("a.adr");
    keys({F10, ' ', ESC});
    list_address_file();

    const auto *done = shot_with(25, "List complete, press any key to return to List Menu");
    ASSERT_NE(done, nullptr);
    std::vector<std::string> expect = {"Listing of Address File a.adr",
                                       "",
                                       "Ann Lee",
                                       "1 Main St",
                                       "Austin, TX 78704",
                                       "",
                                       "Bob Roe",
                                       "9 Elm Rd",
                                       "Apt 4",
                                       "Tulsa, OK 74101-2233",
                                       "",
                                       "Cy Poe",
                                       "Austin, TX",
                                       "",
                                       "Total Records Listed =  3, Total Records in File =  3."};
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(done->line(static_cast<int>(i) + 1), expect[i]) << i;
    // The file name is kept in the settings.
    EXPECT_STREQ(settings.address_file(), "a.adr");
    // A display listing sends nothing to the printer.
    EXPECT_TRUE(printer_bytes().empty());
}

// Ten records of four rows each, after the title and its empty row.
TEST_F(ListScreenTest, PagesNeverStartABlockWithFewerThanSixLinesLeftAndEscStops) {
    std::vector<address_rec> many;
    for (int i = 0; i < 10; ++i) {
        std::string name = "Name " + std::to_string(i);
        many.push_back(make_record({name.c_str(), "1 Main St", "", "", "Austin", "TX", "78704"}));
    }
    make_file("many.adr", many);
    text("many.adr");
    // The first ESC answers the more prompt, and the second leaves the screen.
    keys({F10, ESC, ESC});
    list_address_file();

    const auto *page = shot_with(25, "<more, press any key to continue (Esc will quit)>");
    ASSERT_NE(page, nullptr);
    // Five blocks of four rows after the title: the fifth block's empty
    // line ends the page.
    EXPECT_EQ(page->line(19), "Name 4");
    EXPECT_EQ(page->line(21), "Austin, TX 78704");
    EXPECT_EQ(page->line(22), "");
    EXPECT_EQ(page->line(23), "");
    // Esc at the page prompt: no totals, no completion message.
    EXPECT_EQ(shot_with(25, "List complete"), nullptr);
    // No picture of any row may show a totals line.
    for (const auto &shot : rc.shots)
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(shot.line(r).find("Total Records"), std::string::npos);
}

// The fields are filled in order: file, then destination "P", then city. Only the two Austin
// records are printed. Printed city lines end with a space after the ZIP, so Cy's shows two
// spaces. The page ends with a form feed, and the totals appear on screen row 1.
TEST_F(ListScreenTest, ListsOneCityOnThePrinter) {
    text("a.adr");
    keys({TAB});
    text("P");
    keys({TAB});
    text("Austin");
    keys({F10, ' ', ESC});
    list_address_file();

    EXPECT_EQ(printer_bytes(),
              "Listing of Address File a.adr\r\n\r\n"
              "Ann Lee\r\n1 Main St\r\nAustin, TX 78704 \r\n\r\n"
              "Cy Poe\r\nAustin, TX  \r\n\r\n"
              "\f");
    const auto *done = shot_with(25, "List complete");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->line(1), "Total Records Listed =  2, Total Records in File =  3.");
}

TEST_F(ListScreenTest, ZipRangeOfOneZipCode) {
    // The same 5 digits at both ends: that ZIP code and its ZIP+4 codes.
    text("a.adr");
    keys({TAB});
    text("P");
    // The three TABs move from the destination to the first ZIP field, passing the fields left
    // empty. Ann's 78704 and Cy's missing ZIP fall outside the range.
    keys({TAB, TAB, TAB});
    text("74101");
    keys({TAB});
    text("74101");
    keys({F10, ' ', ESC});
    list_address_file();
    EXPECT_EQ(printer_bytes(),
              "Listing of Address File a.adr\r\n\r\n"
              "Bob Roe\r\n9 Elm Rd\r\nApt 4\r\nTulsa, OK 74101-2233 \r\n\r\n\f");
}

// Two refused submissions: destination "X", then a three-digit from ZIP.
TEST_F(ListScreenTest, RefusesAWrongDestinationAndAWrongZip) {
    text("a.adr");
    keys({TAB});
    text("X");
    keys({F10});
    text("a.adr");
    keys({TAB});
    text("D");
    keys({TAB, TAB, TAB});
    text("123");
    keys({F10, ESC});
    list_address_file();
    EXPECT_TRUE(shown("Listing destination must be 'P' or 'D', please correct"));
    EXPECT_TRUE(shown("From or to zip code is invalid."));
    EXPECT_TRUE(printer_bytes().empty());
}

TEST_F(ListScreenTest, MissingFileIsReported) {
    text("none.adr");
    keys({F10, ESC});
    list_address_file();
    // The missing file is reported with the same message the export and delete screens use.
    EXPECT_TRUE(shown("Operation requires an existing address file"));
}

}  // namespace
