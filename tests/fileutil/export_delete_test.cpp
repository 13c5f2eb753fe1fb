// The export screen, the Import/Export menu and the delete screen.
#include <gtest/gtest.h>

#include "tests/fileutil/fileutil_fixture.h"

namespace {

class ExportScreenTest : public FileutilScreenTest {
protected:
    void SetUp() override {
        FileutilScreenTest::SetUp();
        make_file("a.adr", {make_record({"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"}),
                            make_record({"Bob Roe", "9 Elm Rd", "", "", "Tulsa", "OK", "74101-2233"})});
    }
    void type_names(const char *file, const char *out) {
        text(file);
        keys({TAB});
        text(out);
    }
};

// Both exports run in one visit to the screen: the keys are queued before export_file starts, each
// F10 submits the typed names, and the final ESC leaves. Both files must hold the same two lines,
// so the second export neither appends to nor skips past the records of the first.
TEST_F(ExportScreenTest, TextExportReportsItsCountEachTime) {
    type_names("a.adr", "a.txt");
    keys({F10});
    type_names("a.adr", "b.txt");
    keys({F10, ESC});
    // The argument picks the export: '4' gives the screen titled "Export an Address File" on row
    // 3, and '3' (used below) gives the one titled "Export for CASS Certification".
    export_file('4');
    EXPECT_TRUE(shown("Export complete, 2 records exported."));
    // Each of the seven fields is quoted, even when empty. Fields are separated by commas and each
    // record ends with CR LF.
    std::string expect = "\"Ann Lee\",\"1 Main St\",\"\",\"\",\"Austin\",\"TX\",\"78704\"\r\n"
                         "\"Bob Roe\",\"9 Elm Rd\",\"\",\"\",\"Tulsa\",\"OK\",\"74101-2233\"\r\n";
    EXPECT_EQ(read_file("a.txt"), expect);
    EXPECT_EQ(read_file("b.txt"), expect);
    // The address file name typed on the screen is kept in the settings after the export.
    EXPECT_STREQ(settings.address_file(), "a.adr");
    EXPECT_NE(shot_with(3, "Export an Address File"), nullptr);
}

TEST_F(ExportScreenTest, CassExportReplacesAnExistingFile) {
    write_file("a.cas", "old contents");
    type_names("a.adr", "a.cas");
    keys({F10, ESC});
    export_file('3');
    EXPECT_TRUE(shown("Export complete, 2 records exported."));
    // Two records of 189 bytes each make 378 bytes. The old 12-byte contents are gone entirely,
    // with nothing left over at the end.
    EXPECT_EQ(read_file("a.cas").size(), 2u * 189);
    EXPECT_NE(shot_with(3, "Export for CASS Certification"), nullptr);
}

// Three refused submissions. "A.ADR" differs from the address file only in letter case and is
// still refused as the address file itself. "a.PTR" must leave no "a.PTR.tmp" behind. A path
// through a folder that does not exist cannot be opened. Afterwards a.adr is unchanged byte for
// byte and still holds both records.
TEST_F(ExportScreenTest, NeverWritesOverTheAddressFileOrIntoNowhere) {
    std::string before = read_file("a.adr");
    type_names("a.adr", "A.ADR");
    keys({F10});
    type_names("a.adr", "a.PTR");
    keys({F10});
    type_names("a.adr", "no/such/folder/x.txt");
    keys({F10, ESC});
    export_file('4');
    EXPECT_TRUE(shown("Export file is the address file itself, export terminated."));
    EXPECT_FALSE(exists("a.PTR.tmp"));
    EXPECT_TRUE(shown("Unable to open output file, export terminated."));
    EXPECT_EQ(read_file("a.adr"), before);
    EXPECT_EQ(field_lines_of("a.adr").size(), 2u);
}

// With no address file to read, the export stops before it creates the output file.
TEST_F(ExportScreenTest, MissingAddressFile) {
    type_names("none.adr", "x.txt");
    keys({F10, ESC});
    export_file('4');
    EXPECT_TRUE(shown("Operation requires an existing address file"));
    EXPECT_FALSE(exists("x.txt"));
}

TEST_F(ExportScreenTest, MenuRefusesAnOtherOptionAndLeadsToTheScreens) {
    // The keys are read in order. Option 9 with F10 is refused. Option 4 with F10 opens the export
    // screen. The first ESC leaves that screen and the second leaves the menu.
    keys({'9', F10, '4', F10, ESC, ESC});
    exchange_menu();
    EXPECT_TRUE(shown("Invalid option chosen, please reenter"));
    EXPECT_NE(shot_with(3, "Export an Address File"), nullptr);
    EXPECT_NE(shot_with(3, "Import/Export Files"), nullptr);
}

class DeleteScreenTest : public FileutilScreenTest {
protected:
    // The setting already names a.adr. That is why the tests that do not clear it press F10
    // without typing a name.
    void SetUp() override {
        FileutilScreenTest::SetUp();
        make_file("a.adr", {make_record({"Ann", "", "", "", "", "", ""})});
        std::strcpy(settings.address_file(), "a.adr");
    }
};

TEST_F(DeleteScreenTest, AnythingButYKeepsTheFile) {
    // 'N' answers the Y/N question. Both the data file and its .PTR index must survive.
    keys({F10, 'N', ESC});
    delete_address_file();
    EXPECT_TRUE(shown("Are you sure you want to delete this file? (Y/N)"));
    EXPECT_TRUE(shown("Delete of address file cancelled"));
    EXPECT_TRUE(exists("a.adr"));
    EXPECT_TRUE(exists("a.PTR"));
}

TEST_F(DeleteScreenTest, YDeletesBothFilesAndClosesTheOpenFile) {
    // Opening the file first makes it the open address file, so the test can check that deleting
    // it also closes it and clears the handle's name.
    ASSERT_EQ(open_named("a.adr", 0), OPEN_OK);
    keys({F10, 'Y', ESC});
    delete_address_file();
    EXPECT_TRUE(shown("Address file deleted"));
    EXPECT_FALSE(exists("a.adr"));
    EXPECT_FALSE(exists("a.PTR"));
    EXPECT_FALSE(address_file_open);
    EXPECT_STREQ(address_handle.data_name, "");
    // The setting is left as it was.
    EXPECT_STREQ(settings.address_file(), "a.adr");
}

TEST_F(DeleteScreenTest, OnlyAnExistingAddressFileAndNeverByItsIndexName) {
    // The setting is emptied so that the name field holds only what is typed. Two submissions
    // follow: the index name a.PTR, then a file that does not exist. Neither deletes anything.
    std::strcpy(settings.address_file(), "");
    text("a.PTR");
    keys({F10});
    text("none.adr");
    keys({F10, ESC});
    delete_address_file();
    EXPECT_TRUE(shown("You cannot specify a .PTR name here"));
    EXPECT_TRUE(shown("Operation requires an existing address file"));
    EXPECT_TRUE(exists("a.adr"));
    EXPECT_TRUE(exists("a.PTR"));
}

// make_file created "plain.PTR" as the index of a data file named "plain" with no extension.
// Deleting "plain" removes both.
TEST_F(DeleteScreenTest, NameWithoutExtensionHasPtrAppended) {
    make_file("plain", {make_record({"Ann", "", "", "", "", "", ""})});
    ASSERT_TRUE(exists("plain.PTR"));
    text("plain");
    keys({F10, 'Y', ESC});
    delete_address_file();
    EXPECT_FALSE(exists("plain"));
    EXPECT_FALSE(exists("plain.PTR"));
}

}  // namespace
