// CASS records: the exported record, the certified record read back, the
// code list, and reading a certified file in its layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fileutil/cass_reader.h"
#include "fileutil/cass_record.h"
#include "tests/fileutil/fileutil_fixture.h"

namespace {

// A 189-byte record written from the layout: texts padded with blanks at
// their offsets.
struct cass_bytes {
    std::string b = std::string(189, ' ');
    cass_bytes &at(size_t offset, const std::string &text) {
        b.replace(offset, text.size(), text);
        return *this;
    }
};

std::string encoded(const address_rec &r) {
    unsigned char out[CASS_RECORD_SIZE];
    encode_cass_record(r, out);
    return std::string(reinterpret_cast<char *>(out), sizeof out);
}

address_rec decoded(const std::string &bytes) {
    address_rec r;
    decode_cass_record(reinterpret_cast<const unsigned char *>(bytes.data()), r);
    return r;
}

TEST(CassRecord, ExportPlacesTheFieldsAtTheirOffsets) {
    // Three address lines: line 1 at 40, line 3 at 80, line 2 not exported.
    address_rec three = make_record({"Ann Lee", "Attn Billing", "Suite 5", "1 Main St", "Austin", "TX", "78704-1234"});
    std::string expect = cass_bytes()
                             .at(0, "Ann Lee")
                             .at(40, "Attn Billing")
                             .at(80, "1 Main St")
                             .at(120, "Austin")
                             .at(146, "TX")
                             .at(148, "78704")
                             .b;
    EXPECT_EQ(encoded(three), expect);

    // Only line 1: at 80, with 40 blank.
    address_rec one = make_record({"Bob", "9 Elm", "", "", "Tulsa", "OK", "74101"});
    EXPECT_EQ(encoded(one), cass_bytes().at(0, "Bob").at(80, "9 Elm").at(120, "Tulsa").at(146, "OK").at(148, "74101").b);

    // Short state and ZIP are padded with zero bytes; no address line at all.
    address_rec bare = make_record({"Cy", "", "", "", "", "T", "123"});
    EXPECT_EQ(encoded(bare), cass_bytes().at(0, "Cy").at(146, std::string("T\0", 2)).at(148, std::string("123\0\0", 5)).b);
}

TEST(CassRecord, ImportTakesTheCertifiedFields) {
    std::string rec = cass_bytes()
                          .at(0, "ANN LEE")
                          .at(80, "1 MAIN ST")
                          .at(120, "AUSTIN")
                          .at(146, "TX")
                          .at(148, "78704")
                          .at(153, "A1B2")
                          .at(157, "78704-1234")
                          .at(167, "C3")
                          .at(169, "FOOTNOTEFLAGS123")
                          .at(187, "31")
                          .b;
    address_rec r = decoded(rec);
    EXPECT_EQ(fields_of(r), "ANN LEE|1 MAIN ST|||AUSTIN|TX|78704-1234|0");
    EXPECT_EQ(std::string(r.cass_before_zip(), 4), "A1B2");
    EXPECT_EQ(std::string(r.cass_after_zip(), 2), "C3");
    EXPECT_FALSE(cass_certification_error(reinterpret_cast<const unsigned char *>(rec.data())));

    // Both lines: the secondary one is line 1, the delivery line line 2.
    rec = cass_bytes().at(0, "B").at(40, "ATTN X").at(80, "2 ELM").at(157, "11111-2222").at(187, "21").b;
    r = decoded(rec);
    EXPECT_EQ(fields_of(r), "B|ATTN X|2 ELM|||  |11111-2222|0");
    EXPECT_TRUE(cass_certification_error(reinterpret_cast<const unsigned char *>(rec.data())));
}

TEST(CassRecord, FullWidthTextsAreCutInsideTheirFields) {
    std::string rec = cass_bytes()
                          .at(0, std::string(40, 'N'))
                          .at(40, std::string(40, 'S'))
                          .at(80, std::string(40, 'D'))
                          .at(120, std::string(26, 'C'))
                          .at(146, "TX")
                          .at(157, "12345-6789")
                          .b;
    address_rec r = decoded(rec);
    EXPECT_EQ(fields_of(r), std::string(39, 'N') + "|" + std::string(39, 'S') + "|" + std::string(39, 'D') +
                                "||" + std::string(25, 'C') + "|TX|12345-6789|0");
    // Nothing spilled into the next field: name_seq and the state are whole.
    EXPECT_EQ(r.raw[AR_NAME + 39], 0);
    EXPECT_EQ(r.raw[AR_CITY + 25], 0);
    EXPECT_EQ(std::string(r.state()), "TX");
}

TEST(CassRecord, ExportThenImportGivesTheAddressBack) {
    // Not certified: the ZIP+4 field is blank, the exported ZIP comes back.
    std::vector<address_rec> records = {
        make_record({"Ann Lee", "1 Main St", "", "", "Austin", "TX", "78704"}),
        make_record({"Bob Roe", "Attn Desk", "9 Elm Rd", "", "Tulsa", "OK", "74101-2233"}),
    };
    EXPECT_EQ(fields_of(decoded(encoded(records[0]))), "Ann Lee|1 Main St|||Austin|TX|78704|0");
    EXPECT_EQ(fields_of(decoded(encoded(records[1]))), "Bob Roe|Attn Desk|9 Elm Rd||Tulsa|OK|74101|0");
}

TEST(CassRecord, CodeListEntry) {
    std::string rec = cass_bytes()
                          .at(0, "ANN LEE")
                          .at(40, "ATTN X")
                          .at(80, "1 MAIN ST")
                          .at(120, "AUSTIN")
                          .at(146, "TX")
                          .at(157, "78704-1234")
                          .at(169, "AB              ")
                          .at(187, "31")
                          .b;
    const auto *in = reinterpret_cast<const unsigned char *>(rec.data());
    address_rec r = decoded(rec);
    char out[512];
    size_t n = cass_code_list_entry(in, r, out, sizeof out);
    std::string expect = "ANN LEE" + std::string(33, ' ') + std::string(7, ' ') + "AB" + std::string(15, ' ') + " " +
                         "31 \n" + "ATTN X" + std::string(34, ' ') + "\n" + "1 MAIN ST" + std::string(31, ' ') +
                         "\n" + "AUSTIN, TX 78704-1234 \n\n";
    EXPECT_EQ(std::string(out, n), expect);
}

std::vector<std::string> read_cass(const std::string &bytes, int64_t *skipped = nullptr) {
    FILE *f = tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    std::vector<std::string> out;
    {
        cass_reader reader(f);
        unsigned char rec[CASS_RECORD_SIZE];
        while (reader.next(rec)) out.emplace_back(reinterpret_cast<char *>(rec), CASS_RECORD_SIZE);
        if (skipped) *skipped = reader.skipped();
    }
    std::fclose(f);
    return out;
}

TEST(CassReader, ReadsStreamAndLineLayouts) {
    std::string a = cass_bytes().at(0, "A").at(157, "11111-1111").b;
    std::string b = cass_bytes().at(0, "B").at(157, "22222-2222").b;
    int64_t skipped = -1;

    // 378 bytes: two records; a shorter piece at the end is not one.
    EXPECT_EQ(read_cass(a + b, &skipped), (std::vector<std::string>{a, b}));
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(read_cass(a + b + "SHORT", &skipped), (std::vector<std::string>{a, b}));
    EXPECT_EQ(skipped, 1);

    // Each record on its own line, CR LF or LF, a Ctrl-Z at the end.
    EXPECT_EQ(read_cass(a + "\r\n" + b + "\r\n\x1a", &skipped), (std::vector<std::string>{a, b}));
    EXPECT_EQ(skipped, 0);
    // A line of the wrong length is skipped; the others are read.
    EXPECT_EQ(read_cass(a + "\n" + a.substr(0, 100) + "\n" + b + "\n", &skipped), (std::vector<std::string>{a, b}));
    EXPECT_EQ(skipped, 1);
}

TEST(CassReader, RecordWithALineEndInsideIsSkipped) {
    std::string a = cass_bytes().at(0, "A").b;
    std::string broken = cass_bytes().at(0, "B").b;
    broken[100] = '\n';
    std::string c = cass_bytes().at(0, "C").b;
    int64_t skipped = 0;
    EXPECT_EQ(read_cass(a + a + broken + c, &skipped), (std::vector<std::string>{a, a, c}));
    EXPECT_EQ(skipped, 1);
    // A CR LF pair in place of two bytes: that record only is skipped.
    std::string crlf = cass_bytes().at(0, "D").b;
    crlf.replace(60, 2, "\r\n");
    EXPECT_EQ(read_cass(a + a + crlf + c, &skipped), (std::vector<std::string>{a, a, c}));
    EXPECT_EQ(skipped, 1);
}

TEST(CassReader, WrongRecordSizeIsNotPlausible) {
    std::string good = cass_bytes()
                           .at(0, "ANN LEE")
                           .at(80, "1 MAIN ST")
                           .at(120, "AUSTIN")
                           .at(146, "TX")
                           .at(148, "78704")
                           .at(153, "A1B2")
                           .at(157, "78704-1234")
                           .at(187, "31")
                           .b;
    EXPECT_TRUE(cass_record_plausible(reinterpret_cast<const unsigned char *>(good.data())));
    // Records of 200 bytes (11 more at the end): the second record read
    // starts 11 bytes early and shows the state where the ZIP+4 belongs.
    std::string file;
    for (int i = 0; i < 3; ++i) file += good + "20260101XYZ";
    std::vector<std::string> read = read_cass(file);
    ASSERT_GE(read.size(), 2u);
    EXPECT_TRUE(cass_record_plausible(reinterpret_cast<const unsigned char *>(read[0].data())));
    EXPECT_FALSE(cass_record_plausible(reinterpret_cast<const unsigned char *>(read[1].data())));
    // Records of 150 bytes: the next name lands on the ZIP codes.
    std::string short_records;
    for (int i = 0; i < 3; ++i) short_records += good.substr(0, 120) + "AUSTIN TX 78704" + std::string(15, ' ');
    read = read_cass(short_records);
    EXPECT_FALSE(cass_record_plausible(reinterpret_cast<const unsigned char *>(read[0].data())));
}

}  // namespace
