// The text import file, read line by line into address records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fileutil/text_reader.h"
#include "tests/fileutil/fileutil_fixture.h"

namespace {

struct read_result {
    std::vector<std::string> records;  // fields_of each line, empty names included
    int64_t unknown_lines = 0;
    bool after_end_mark = false;
    bool failed = false;
    bool utf8 = false;
};

read_result read_all(const std::string &bytes) {
    FILE *f = tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    read_result out;
    {
        text_reader reader(f);
        address_rec rec;
        while (reader.next(rec)) out.records.push_back(fields_of(rec));
        out.unknown_lines = reader.lines_with_unknown_characters();
        out.after_end_mark = reader.text_after_end_mark();
        out.failed = reader.failed();
        out.utf8 = reader.utf8();
    }
    std::fclose(f);
    return out;
}

std::string one_line(const std::string &bytes) {
    read_result r = read_all(bytes);
    return r.records.size() == 1 ? r.records[0] : "<" + std::to_string(r.records.size()) + " records>";
}

TEST(TextReader, SplitsFieldsAsTheFormatSays) {
    struct row {
        const char *line;
        const char *fields;
    } rows[] = {
        {"Ann Lee,1 Main St,,,Austin,TX,78704\r\n", "Ann Lee|1 Main St|||Austin|TX|78704|0"},
        {"\"Lee, Ann\",1 Main St,Apt 2,Bldg 3,Austin,TX,78704-1234\n",
         "Lee, Ann|1 Main St|Apt 2|Bldg 3|Austin|TX|78704-1234|0"},
        // A line of the address export reads back into the same fields.
        {"\"Ann\",\"\",\"\",\"\",\"Austin\",\"TX\",\"78704\"\r\n", "Ann||||Austin|TX|78704|0"},
        // Four fields: city, state and ZIP stay empty.
        {"Ann,a,b,c\n", "Ann|a|b|c||||0"},
        // Blanks around a field go; the eighth field is ignored.
        {"  Ann  ,  x ,,,City,ST,12345,extra\n", "Ann|x|||City|ST|12345|0"},
        // City 25, state 2, ZIP 11 characters.
        {"N,,,,ABCDEFGHIJKLMNOPQRSTUVWXYZ,TXX,123456789012345\n", "N||||ABCDEFGHIJKLMNOPQRSTUVWXY|TX|12345678901|0"},
        // The character after a closing quote is skipped, whatever it is.
        {"\"Ann\" ,x,y\n", "Ann||x|y||||0"},
        // A stray quote inside an unquoted field is data.
        {"O\"Brien,1 Main\n", "O\"Brien|1 Main||||||0"},
        // An unbalanced quote runs to the line end.
        {"\"Ann, 1 Main St, Austin\n", "Ann, 1 Main St, Austin|||||||0"},
        // An empty line and a line without a name give an empty name.
        {"\n", "|||||||0"},
        {" ,1 Main\n", "|1 Main||||||0"},
    };
    for (const row &r : rows) EXPECT_EQ(one_line(r.line), r.fields) << r.line;
}

TEST(TextReader, FieldsKeepTheirFirst39Characters) {
    std::string name45(45, 'N');
    EXPECT_EQ(one_line(name45 + ",x\n"), std::string(39, 'N') + "|x||||||0");
    // A field of exactly 40 characters keeps 39 too.
    EXPECT_EQ(one_line(std::string(40, 'L') + "\n"), std::string(39, 'L') + "|||||||0");
}

TEST(TextReader, LastLineWithoutLineEndKeepsItsLastField) {
    read_result r = read_all("Ann,1 Main,,,Austin,TX,78704\nBob,2 Elm,,,Tulsa,OK,74101");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1], "Bob|2 Elm|||Tulsa|OK|74101|0");
}

TEST(TextReader, LongLineIsOneRecord) {
    // 10,000 characters: the fields are cut, the tail is no second record.
    std::string line = "Ann," + std::string(5000, 'x') + ",,,Austin,TX," + std::string(4950, '9') + "\r\n";
    read_result r = read_all(line + "Bob,,,,,,\r\n");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0], "Ann|" + std::string(39, 'x') + "|||Austin|TX|99999999999|0");
    EXPECT_EQ(r.records[1], "Bob|||||||0");
}

TEST(TextReader, LineEndsNulAndCtrlZ) {
    // A CR alone ends a line as CR LF and LF do.
    read_result r = read_all("A,1\rB,2\r\nC,3\n");
    EXPECT_EQ(r.records, (std::vector<std::string>{"A|1||||||0", "B|2||||||0", "C|3||||||0"}));

    // NUL bytes are dropped.
    EXPECT_EQ(one_line(std::string("A\0nn,1 M\0ain\n", 13)), "Ann|1 Main||||||0");

    // A Ctrl-Z ends the file; text after it is noticed but not read.
    r = read_all("A,1\nB,2\x1a" "C,3\n");
    EXPECT_EQ(r.records, (std::vector<std::string>{"A|1||||||0", "B|2||||||0"}));
    EXPECT_TRUE(r.after_end_mark);
    r = read_all("A,1\n\x1a\r\n");
    EXPECT_EQ(r.records.size(), 1u);
    EXPECT_FALSE(r.after_end_mark);

    r = read_all("");
    EXPECT_TRUE(r.records.empty());
    EXPECT_FALSE(r.failed);
}

TEST(TextReader, Utf8BecomesCodePage437) {
    // "José Müller" in UTF-8, with and without the byte-order mark.
    const std::string jose = "Jos\xC3\xA9 M\xC3\xBCller,Stra\xC3\x9F" "e 1\n";
    for (const std::string &file : {jose, "\xEF\xBB\xBF" + jose}) {
        read_result r = read_all(file);
        EXPECT_TRUE(r.utf8);
        ASSERT_EQ(r.records.size(), 1u);
        EXPECT_EQ(r.records[0], "Jos\x82 M\x81ller|Stra\xE1" "e 1||||||0");
        EXPECT_EQ(r.unknown_lines, 0);
    }
    // Characters the code page lacks become '?', counted by line.
    read_result r = read_all("\xE2\x80\x9C" "Ann\xE2\x80\x9D,x\nBob,\xE2\x82\xAC 5\nCy,1\n");
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0], "?Ann?|x||||||0");
    EXPECT_EQ(r.records[1], "Bob|? 5||||||0");
    EXPECT_EQ(r.unknown_lines, 2);
}

TEST(TextReader, BytesAboveAsciiThatAreNotUtf8StayAsTheyAre) {
    // Code page 437 text from a DOS machine: "Jos\x82".
    read_result r = read_all("Jos\x82,1 Main\n");
    EXPECT_FALSE(r.utf8);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0], "Jos\x82|1 Main||||||0");
    EXPECT_EQ(r.unknown_lines, 0);
}

TEST(TextReader, StateWrittenOutInFullBecomesItsCode) {
    struct row {
        const char *state, *stored;
    } rows[] = {{"Texas", "TX"},          {"new york", "NY"},      {"NEW   YORK", "NY"},
                {"District of Columbia", "DC"}, {"Puerto Rico", "PR"}, {"TX", "TX"},
                {"Tex", "Te"},            {"Ontario", "On"},       {"", ""}};
    for (const row &r : rows)
        EXPECT_EQ(one_line(std::string("N,,,,C,") + r.state + ",1\n"), std::string("N||||C|") + r.stored + "|1|0")
            << r.state;
}

}  // namespace
