// The text import and CASS import screens.
#include <gtest/gtest.h>

#include "fileutil/cass_record.h"
#include "tests/fileutil/fileutil_fixture.h"

namespace {

class TextImportScreenTest : public FileutilScreenTest {
protected:
    void type_names(const char *from, const char *into) {
        text(from);
        keys({TAB});
        text(into);
    }
};

// One field is quoted because it holds a comma. The line with an empty name and the blank line are
// not imported. The last line, which has no line end, still is, and "Texas" is stored as "TX".
// That makes 2 records, listed in key order, so Bob comes before "Lee, Ann".
TEST_F(TextImportScreenTest, ImportsIntoANewFileAndCountsWhatWasImported) {
    write_file("in.txt",
               "\"Lee, Ann\",1 Main St,,,Austin,Texas,78704\r\n"
               ",no name,,,,,\r\n"
               "\r\n"
               "Bob Roe,9 Elm Rd,,,Tulsa,OK,74101");  // no line end
    type_names("in.txt", "new.adr");
    // 'Y' answers the question asked for an into file that does not exist. The space dismisses the
    // completion message, and ESC leaves the screen.
    keys({F10, 'Y', ' ', ESC});
    text_import();
    EXPECT_TRUE(shown("Import complete, 2 records imported, press any key to return to Import Menu"));
    EXPECT_EQ(field_lines_of("new.adr"), (std::vector<std::string>{"Bob Roe|9 Elm Rd|||Tulsa|OK|74101|0",
                                                                   "Lee, Ann|1 Main St|||Austin|TX|78704|0"}));
}

TEST_F(TextImportScreenTest, SaysHowManyLinesHadCharactersTheCodePageLacks) {
    // The literal is split after "\xE2\x80\x9C" because 'B' is a hex digit. Without the split it
    // would be read as part of the escape.
    write_file("in.txt", "Jos\xC3\xA9,\xE2\x82\xAC 1\nAnn,x\n\xE2\x80\x9C" "Bo\xE2\x80\x9D\n");
    type_names("in.txt", "new.adr");
    keys({F10, 'Y', ' ', ESC});
    text_import();
    const auto *done = shot_with(25, "Import complete, 3 records imported");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->line(24), "2 lines had characters code page 437 lacks, stored as '?'");
    // The first and third lines each hold a character with no code page 437 equivalent, which is
    // stored as '?'. That makes two lines, counted once each. One character of the first line does
    // have an equivalent and is stored as that single byte.
    EXPECT_EQ(field_lines_of("new.adr"), (std::vector<std::string>{"?Bo?|||||||0", "Ann|x||||||0",
                                                                   "Jos\x82|? 1||||||0"}));
}

TEST_F(TextImportScreenTest, IntoTheOpenAddressFile) {
    make_file("a.adr", {make_record({"Ann", "old", "", "", "", "", ""})});
    ASSERT_EQ(open_named("a.adr", 0), OPEN_OK);
    write_file("in.txt", "Ann,new\nBob,x\n");
    type_names("in.txt", "a.adr");
    // 'R' replaces the stored Ann record with the imported one. Bob is new. Both count, so the
    // total is 2.
    keys({F10, 'R', ' ', ESC});
    text_import();
    EXPECT_TRUE(shown("Import complete, 2 records imported, press any key to return to Import Menu"));
    EXPECT_EQ(field_lines_of("a.adr"), (std::vector<std::string>{"Ann|new||||||0", "Bob|x||||||0"}));
}

TEST_F(TextImportScreenTest, FailedAddIsReportedAndNotCounted) {
    // Every sequence number of the name is taken.
    std::vector<address_rec> full;
    // name_seq 0 through LAST_NAME_SEQ are all used by "Full", so adding one more "Full" record
    // cannot succeed.
    for (int32_t seq = 0; seq <= LAST_NAME_SEQ; ++seq) full.push_back(make_record({"Full", "", "", "", "", "", ""}, seq));
    make_file("a.adr", full);
    write_file("in.txt", "Full,x\nNew,y\n");
    type_names("in.txt", "a.adr");
    // 'A' answers the question about the existing "Full" record with Add. The first space
    // dismisses the failure message and the second the completion message. Only "New" is counted.
    keys({F10, 'A', ' ', ' ', ESC});
    text_import();
    EXPECT_TRUE(shown("Unable to place record on the output file, press any key to continue"));
    EXPECT_TRUE(shown("Import complete, 1 records imported, press any key to return to Import Menu"));
}

// 33000 is past 32767, the largest signed 16-bit value, so both the import count and the export
// count must not wrap. Adding 100000 gives every name the same width and keeps each one unique.
TEST_F(TextImportScreenTest, CountsPast32767AreWhole) {
    std::string lines;
    for (int i = 0; i < 33000; ++i) lines += "Name " + std::to_string(100000 + i) + ",1 Main St,,,Austin,TX,78704\n";
    write_file("in.txt", lines);
    type_names("in.txt", "big.adr");
    keys({F10, 'Y', ' ', ESC});
    text_import();
    EXPECT_TRUE(shown("Import complete, 33000 records imported, press any key to return to Import Menu"));

    // The keys for the export screen are queued after those for the import, so they are read only
    // once export_file runs.
    text("big.adr");
    keys({TAB});
    text("big.txt");
    keys({F10, ESC});
    export_file('4');
    EXPECT_TRUE(shown("Export complete, 33000 records exported."));
    EXPECT_EQ(read_file("big.txt").size(), lines.size() + 33000 * 15);  // 14 quotes and a CR a line
}

TEST_F(TextImportScreenTest, TextAfterACtrlZIsNotImportedAndSaidSo) {
    // The string is split after "\x1a" because 'B' is a hex digit and would otherwise extend the
    // escape. Only "Ann" comes before the Ctrl-Z.
    write_file("in.txt", "Ann,x\n\x1a" "Bob,y\n");
    type_names("in.txt", "new.adr");
    keys({F10, 'Y', ' ', ESC});
    text_import();
    const auto *done = shot_with(25, "Import complete, 1 records imported");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->line(23), "Text after a Ctrl-Z (end of file mark) was not imported");
}

// Four submissions: a FROM file that does not exist, a folder as the FROM file, an into file that
// is not an address file, and finally valid names answered 'N'. The first two are checked only
// through the one FROM message, since messages() collapses a repeat that directly follows itself.
TEST_F(TextImportScreenTest, RefusalsLeaveFilesAlone) {
    std::filesystem::create_directory("folder");
    write_file("in.txt", "Ann,x\n");
    write_file("junk.adr", "not an address file");
    type_names("missing.txt", "new.adr");
    keys({F10});
    type_names("folder", "new.adr");
    keys({F10});
    type_names("in.txt", "junk.adr");
    keys({F10});
    type_names("in.txt", "new.adr");
    keys({F10, 'N', ESC});
    text_import();
    EXPECT_TRUE(shown("Unable to open the FROM file"));
    EXPECT_TRUE(shown("Into file is not an address file, is damaged or in use; import terminated."));
    EXPECT_TRUE(shown("Import terminated."));
    EXPECT_EQ(read_file("junk.adr"), "not an address file");
    EXPECT_FALSE(exists("new.adr"));
}

class CassImportScreenTest : public FileutilScreenTest {
protected:
    // Builds one 189-byte CASS record. The name is at 0 and the delivery line at 80. The
    // five-digit ZIP is at 148 and the whole ZIP+4 at 157. The flags field at 169 is 16 bytes. The
    // two-character return code at 187 ends the record.
    static std::string record(const char *name, const char *delivery, const char *zip4, const char *code) {
        std::string b(189, ' ');
        auto at = [&](size_t offset, const std::string &t) { b.replace(offset, t.size(), t); };
        at(0, name);
        at(80, delivery);
        at(120, "AUSTIN");
        at(146, "TX");
        at(148, std::string(zip4).substr(0, 5));
        at(153, "A1B2");
        at(157, zip4);
        at(167, "C3");
        at(169, "F1F2            ");
        at(187, code);
        return b;
    }
    void type_names(const char *from, const char *into) {
        text(from);
        keys({TAB});
        text(into);
    }
};

TEST_F(CassImportScreenTest, ImportsWithTheCodeList) {
    write_file("cert.dat", record("ANN LEE", "1 MAIN ST", "78704-1234", "31") +
                               record("ANN LEE", "2 SIDE ST", "78705-0001", "21"));
    type_names("cert.dat", "new.adr");
    // 'Y' asks for the printed list of codes.
    keys({F10, 'Y', ' ', ESC});
    cass_import();

    EXPECT_NE(shot_with(1, "As part of your CASS certification process, you received a report"), nullptr);
    const auto *done = shot_with(25, "Import of 2 records complete, press any key to return to Import Menu");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->line(24), "Certification errors were found, please check U.S.P.S certification report");
    // Two records of the same name: name_seq 0 and 1.
    EXPECT_EQ(field_lines_of("new.adr"), (std::vector<std::string>{"ANN LEE|1 MAIN ST|||AUSTIN|TX|78704-1234|0",
                                                                   "ANN LEE|2 SIDE ST|||AUSTIN|TX|78705-0001|1"}));
    std::string name40 = "ANN LEE" + std::string(33, ' ');
    // Each listed record prints the name padded to 40 columns, then the footnote flags and return
    // code, then the delivery line padded to 40 and "CITY, ST ZIP+4". The report ends with a form
    // feed.
    std::string expect = "Listing of Errors in CASS Certified File cert.dat\r\n\r\n"
                         "                                               FOOTNOTE         RETURN\r\n"
                         "NAME & ADDRESS                                  FLAGS            CODE\r\n\r\n" +
                         name40 + "       F1F2" + std::string(13, ' ') + " 31 \r\n" + "1 MAIN ST" +
                         std::string(31, ' ') + "\r\nAUSTIN, TX 78704-1234 \r\n\r\n" + name40 + "       F1F2" +
                         std::string(13, ' ') + " 21 \r\n" + "2 SIDE ST" + std::string(31, ' ') +
                         "\r\nAUSTIN, TX 78705-0001 \r\n\r\n" +
                         "\r\nReport Complete. Check CASS certification document for meaning of codes\f";
    EXPECT_EQ(printer_bytes(), expect);
}

TEST_F(CassImportScreenTest, AllCertifiedAndNoCodeList) {
    // The 11 bytes after the whole record are counted as one piece that is not imported. With only
    // return code "31" present, row 24 stays empty, unlike the test above where a "21" is also
    // present.
    write_file("cert.dat", record("BOB", "9 ELM", "74101-2233", "31") + "SHORT PIECE");
    type_names("cert.dat", "new.adr");
    // 'N' declines the printed code list, so nothing reaches the printer.
    keys({F10, 'N', ' ', ESC});
    cass_import();
    const auto *done = shot_with(25, "Import of 1 records complete");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->line(24), "");
    EXPECT_EQ(done->line(23), "1 pieces of the file were not whole CASS records, not imported");
    EXPECT_TRUE(printer_bytes().empty());
}

// No answer key is scripted. The existing into file is refused outright, and both of its files
// stay byte for byte the same.
TEST_F(CassImportScreenTest, ExistingFileIsNeverTouched) {
    make_file("old.adr", {make_record({"Keep", "", "", "", "", "", ""})});
    std::string before = read_file("old.adr") + read_file("old.PTR");
    write_file("cert.dat", record("BOB", "9 ELM", "74101-2233", "31"));
    type_names("cert.dat", "old.adr");
    keys({F10, ESC});
    cass_import();
    EXPECT_TRUE(shown("New Address File already exist. Import terminated."));
    EXPECT_EQ(read_file("old.adr") + read_file("old.PTR"), before);
}

TEST_F(CassImportScreenTest, FileOfAnotherRecordSizeIsRefused) {
    std::string file;
    // Each piece is 189 + 11 = 200 bytes, so the 600-byte file does not split into 189-byte
    // records and is refused as a whole.
    for (int i = 0; i < 3; ++i) file += record("BOB", "9 ELM", "74101-2233", "31") + "20260101XYZ";
    write_file("cert.dat", file);
    type_names("cert.dat", "new.adr");
    keys({F10});
    type_names("nothere.dat", "new.adr");
    keys({F10, ESC});
    // After both refusals, the into file new.adr has never been created.
    cass_import();
    EXPECT_TRUE(shown("Not a CASS file of 189-character records, import terminated."));
    EXPECT_TRUE(shown("Unable to open the CASS Certified file"));
    EXPECT_FALSE(exists("new.adr"));
}

}  // namespace
