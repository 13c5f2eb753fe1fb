// Placing records into an output file, the merge's reading through the
// filter, and the listing lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fileutil/listing.h"
#include "fileutil/merge.h"
#include "fileutil/place.h"
#include "fileutil/record_filter.h"
#include "tests/fileutil/fileutil_fixture.h"

namespace {

class PlaceTest : public AddrbookTest {
protected:
    void SetUp() override {
        AddrbookTest::SetUp();
        // SetUp asserts that the fresh into.adr pair was created, so no test in this fixture runs
        // against a handle that failed to open.
        ASSERT_EQ(create_pair(into, "into.adr", ADDRESS_FILE_SHAPE), IX_OK);
    }
    void TearDown() override {
        ix_close(&into);
        AddrbookTest::TearDown();
    }
    // Wraps place_address with a callback that counts how often the question is asked and records
    // both records as "incoming / stored" field strings, then answers with the fixed choice. The
    // count is reset on each call, so it covers only the latest placement, while asked_about keeps
    // the last question seen.
    place_outcome place(const address_rec &r, place_choice choice) {
        asked = 0;
        return place_address(into, r, [&](const address_rec &incoming, const address_rec &stored) {
            ++asked;
            asked_about = fields_of(incoming) + " / " + fields_of(stored);
            return choice;
        });
    }
    ix_handle into;
    int asked = 0;
    std::string asked_about;
};

// An unused key is inserted directly, so the callback never runs and the ignore choice given here
// has no effect.
TEST_F(PlaceTest, NewKeyIsInsertedWithoutAQuestion) {
    EXPECT_EQ(place(make_record({"Ann", "1 Main", "", "", "Austin", "TX", "78704"}), place_choice::ignore),
              place_outcome::inserted);
    EXPECT_EQ(asked, 0);
}

TEST_F(PlaceTest, TakenKeyAsksWithBothRecords) {
    address_rec old_ann = make_record({"Ann", "1 Main", "", "", "Austin", "TX", "78704"});
    address_rec new_ann = make_record({"Ann", "2 Side", "", "", "Dallas", "TX", "75201"});
    // The file is empty, so this first placement inserts old_ann and its choice is never
    // consulted.
    place(old_ann, place_choice::ignore);

    // When the name is taken, the callback gets the new record first and the stored one second.
    // The trailing 0 in each string is the name sequence number. Ignoring leaves the handle status
    // at IX_OK, so a refused placement is not a file error.
    EXPECT_EQ(place(new_ann, place_choice::ignore), place_outcome::ignored);
    EXPECT_EQ(asked_about, "Ann|2 Side|||Dallas|TX|75201|0 / Ann|1 Main|||Austin|TX|78704|0");
    EXPECT_EQ(into.status, IX_OK);

    // Replace overwrites the stored record, so the file ends up with one line holding the new
    // address.
    EXPECT_EQ(place(new_ann, place_choice::replace), place_outcome::replaced);
    ix_close(&into);
    EXPECT_EQ(field_lines_of("into.adr"), (std::vector<std::string>{"Ann|2 Side|||Dallas|TX|75201|0"}));
}

TEST_F(PlaceTest, AddTakesTheFirstFreeSequenceNumberAboveItsOwn) {
    // Fills sequence numbers 0 to 2 of the name Ann, so the add below has to search past them.
    for (int seq = 0; seq < 3; ++seq) place(make_record({"Ann", "", "", "", "", "", ""}, seq), place_choice::add);
    address_rec ann = make_record({"Ann", "new", "", "", "", "", ""});
    // Worked: the new Ann asks with sequence 0, and 0, 1 and 2 are taken, so the stored copy gets
    // 3. It is the fourth record, shown by the trailing 3 in its field string.
    EXPECT_EQ(place(ann, place_choice::add), place_outcome::added);
    EXPECT_EQ(ann.name_seq(), 0);  // the record passed in keeps its own
    ix_close(&into);
    std::vector<address_rec> stored = records_of("into.adr");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(fields_of(stored[3]), "Ann|new||||||3");
}

TEST_F(PlaceTest, FailedAddIsNotPlaced) {
    // Every sequence number of the name taken: the add cannot succeed.
    address_rec r = make_record({"Full", "", "", "", "", "", ""});
    // Inserts with ix_insert, without going through place, for every sequence number from 0
    // through LAST_NAME_SEQ, so no free number is left for the name.
    for (int32_t seq = 0; seq <= LAST_NAME_SEQ; ++seq) {
        r.set_name_seq(seq);
        ix_insert(&into, r.raw);
        ASSERT_EQ(into.status, IX_OK);
    }
    // Back to 0 so that the add starts its search from the lowest number.
    r.set_name_seq(0);
    place_outcome o = place(r, place_choice::add);
    // A failed add reports choice_failed, which was_placed counts as not placed.
    EXPECT_EQ(o, place_outcome::choice_failed);
    EXPECT_FALSE(was_placed(o));
}

// Each row gives a city, a state and a low and high ZIP, then the expected answer for a plain ZIP,
// a ZIP+4 of the same ZIP, and a record without a ZIP. An empty city or state matches any value.
TEST(RecordFilter, CityStateAndZipRange) {
    address_rec austin = make_record({"A", "", "", "", "Austin", "TX", "78704"});
    address_rec plus4 = make_record({"B", "", "", "", "Austin", "TX", "78704-1234"});
    address_rec nozip = make_record({"C", "", "", "", "Tulsa", "OK", ""});
    struct row {
        const char *city, *state, *low, *high;
        bool a, b, c;
    } rows[] = {
        {"", "", "00000", "99999-9999", true, true, true},   // default range: all, also no ZIP
        {"Austin", "", "00000", "99999-9999", true, true, false},
        {"austin", "", "00000", "99999-9999", false, false, false},  // case counts
        {"", "OK", "00000", "99999-9999", false, false, true},
        {"Tulsa", "", "78704", "78704-9999", false, false, true},  // city: range ignored
        {"", "", "78704", "78704-9999", true, true, false},       // a ZIP and its ZIP+4 codes
        {"", "", "78704-0001", "78704-9999", false, true, false},
        {"", "", "78705", "99999-9999", false, false, false},
    };
    // Worked from the rows: 78704 to 78704-9999 takes both 78704 and 78704-1234, but a low of
    // 78704-0001 drops plain 78704. The record without a ZIP passes only the default range or the
    // row where a city is set.
    for (const row &r : rows) {
        record_filter f = make_record_filter(r.city, r.state, r.low, r.high);
        EXPECT_EQ(filter_takes(f, austin), r.a) << r.city << r.state << r.low;
        EXPECT_EQ(filter_takes(f, plus4), r.b) << r.city << r.state << r.low;
        EXPECT_EQ(filter_takes(f, nozip), r.c) << r.city << r.state << r.low;
    }
}

// listing_block skips the empty second address line, so this record fills four lines. The last
// line is "City, ST ZIP" followed by a blank.
TEST(Listing, BlockLinesAndPrintedBlock) {
    address_rec r = make_record({"Ann Lee", "1 Main St", "", "Bldg 3", "Austin", "TX", "78704"});
    char lines[LISTING_BLOCK_LINES][LISTING_LINE_SIZE];
    ASSERT_EQ(listing_block(r, lines), 4);
    EXPECT_STREQ(lines[0], "Ann Lee");
    EXPECT_STREQ(lines[1], "1 Main St");
    EXPECT_STREQ(lines[2], "Bldg 3");
    EXPECT_STREQ(lines[3], "Austin, TX 78704 ");

    std::string sink;
    // The memory printer gathers the printed bytes into sink. Each block line ends in CR LF, and
    // an empty line follows the block.
    FILE *out = plat::printer_open_memory(&sink);
    EXPECT_TRUE(print_listing_block(out, r));
    plat::printer_close(out);
    EXPECT_EQ(sink, "Ann Lee\r\n1 Main St\r\nBldg 3\r\nAustin, TX 78704 \r\n\r\n");
}

class MergeLogicTest : public AddrbookTest {};

TEST_F(MergeLogicTest, ReadsInKeyOrderThroughTheFilterAndStopsOnRequest) {
    // The records are written out of name order (Cy, Ann, Bob), so the callback order shows that
    // merge reads in key order.
    make_file("from.adr", {make_record({"Cy", "", "", "", "Tulsa", "OK", "74101"}),
                           make_record({"Ann", "", "", "", "Austin", "TX", "78704"}),
                           make_record({"Bob", "", "", "", "Austin", "TX", "78705"})});
    ix_handle from;
    ASSERT_EQ(open_pair(from, "from.adr", ADDRESS_FILE_SHAPE), IX_OK);
    address_rec rec;
    std::vector<std::string> seen;
    // All three records are read into rec, and only the two Austin records reach the callback. The
    // status is IX_END because the file ran out rather than being stopped.
    merge_counts c = merge_records(from, rec, make_record_filter("Austin", "", "00000", "99999-9999"),
                                   [&](const address_rec &r) {
                                       seen.push_back(r.name());
                                       return true;
                                   },
                                   {});
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(c.read, 3);
    EXPECT_EQ(c.taken, 2);
    EXPECT_EQ(c.status, IX_END);

    seen.clear();
    // A second run on the same open handle starts again from the first key. The callback returns
    // false after Ann, which ends the merge with stopped set.
    c = merge_records(from, rec, make_record_filter("", "", "00000", "99999-9999"),
                      [&](const address_rec &r) {
                          seen.push_back(r.name());
                          return false;
                      },
                      {});
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann"}));
    ix_close(&from);
}

}  // namespace
