// Address files built from a text source, the sample address file among
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_source.h"
#include "tests/addrbook/addrbook_fixture.h"

namespace {

// The sample source in the product's dist folder, found from this file.
std::string sample_source() {
    // Cuts __FILE__ at its last /tests/addrbook/ and appends the dist path, so the sample is found
    // from the folder tree this source was built in.
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/addrbook/")) + "/dist/sample_addresses.txt";
}

class AddressSourceTest : public AddrbookTest {
protected:
    static void write(const char *name, const std::string &text) {
        // Binary mode writes the bytes as given, so the builder sees the \r\n line ends the test
        // puts in.
        FILE *f = std::fopen(name, "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

// The comment line and the blank line make no record, and the two Amy Ash lines get sequences 0
// and 1. The listing is in key order, so Zed Quill comes last although it is the first line.
TEST_F(AddressSourceTest, LinesBecomeRecordsAndRepeatedNamesGetTheNextSequence) {
    write("in.txt",
          "# comment\r\n"
          "\n"
          "Zed Quill|PO Box 9|||Troy|NY|12180-0009\r\n"
          "Amy Ash|1 Elm St|Apt 2|Rear|Erie|PA|16501\n"
          "Amy Ash|2 Elm St|||Erie|PA|16501\n");
    // Starts at -1 so that the check below shows the builder wrote it; on success it holds 0.
    int line = -1;
    ASSERT_EQ(build_address_file("in.txt", "out.adr", &line), SOURCE_OK);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(list_file("out.adr"),
              (std::vector<std::string>{"Amy Ash/0", "Amy Ash/1", "Zed Quill/0"}));

    // Opening through field 1 leaves the file in address_handle. ix_find with only the name set
    // then returns the first Amy Ash, whose third line is Rear.
    ASSERT_EQ(open_named("out.adr", 0), OPEN_OK);
    address_record.clear();
    std::strcpy(address_record.name(), "Amy Ash");
    ix_find(&address_handle, address_record.raw);
    ASSERT_EQ(address_handle.status, IX_OK);
    EXPECT_STREQ(address_record.line3(), "Rear");
    EXPECT_STREQ(address_record.zip(), "16501");
}

TEST_F(AddressSourceTest, BadLinesAreNamed) {
    const char *bad[] = {
        "Amy|1 Elm|||Erie|PA",                                      // six fields
        "Amy|1 Elm|||Erie|PA|16501|x",                              // eight
        "Amy|1 Elm|||Erie|P|16501",                                 // state
        "Amy|1 Elm|||Erie|PA|1650",                                 // ZIP
        "|1 Elm|||Erie|PA|16501",                                   // no name
        "A name that is far too long for its forty byte field|||||PA|16501",
    };
    for (const char *text : bad) {
        // Removes the output file and bad.PTR left by the previous case, so each case builds from
        // nothing.
        std::remove("bad.adr");
        std::remove("bad.PTR");
        write("bad.txt", std::string("Ok Name|1 Elm|||Erie|PA|16501\n") + text + "\n");
        int line = 0;
        EXPECT_EQ(build_address_file("bad.txt", "bad.adr", &line), SOURCE_BAD_LINE) << text;
        EXPECT_EQ(line, 2) << text;
    }
    int line = 0;
    // A source that cannot be read has its own result, apart from a bad line.
    EXPECT_EQ(build_address_file("nothere.txt", "x.adr", &line), SOURCE_UNREADABLE);
}

// Only lower bounds and the sort order are checked, so entries can be added to the sample without
// changing the test.
TEST_F(AddressSourceTest, SampleFileOpensAndListsInNameOrder) {
    int line = 0;
    ASSERT_EQ(build_address_file(sample_source().c_str(), "sample.adr", &line), SOURCE_OK)
        << "line " << line;

    ix_handle h;
    std::strcpy(h.data_name, "sample.adr");
    ix_open(&h);
    ASSERT_EQ(h.status, IX_OK);
    address_rec r;
    r.clear();
    std::vector<std::string> names;
    int zip4 = 0, boxes = 0;
    std::vector<std::string> states;
    for (ix_first(&h, r.raw); h.status == IX_OK; ix_next(&h, r.raw)) {
        names.push_back(r.name());
        // Ten characters is the ZIP+4 form, as in 12180-0009.
        if (std::strlen(r.zip()) == 10) ++zip4;
        if (std::strncmp(r.line1(), "PO Box", 6) == 0) ++boxes;
        if (std::find(states.begin(), states.end(), r.state()) == states.end())
            states.push_back(r.state());
    }
    ix_close(&h);
    EXPECT_GE(names.size(), 24u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_GE(zip4, 5);
    EXPECT_GE(boxes, 5);
    EXPECT_GE(states.size(), 10u);
    int sharing_ma = 0;
    // Counts the names that start with Ma; the sample must have at least three that share that
    // prefix.
    for (const auto &n : names) sharing_ma += n.compare(0, 2, "Ma") == 0;
    EXPECT_GE(sharing_ma, 3);
}

}  // namespace
