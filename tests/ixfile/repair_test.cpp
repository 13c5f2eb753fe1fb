// What a killed writer or a damaged file leaves, opened again: leftovers of
// an interrupted operation are mended at open, other damage is reported
// and bounded (no walk runs on, no live record is written over), and
// ix_rebuild makes a working index from the data file.
#include <unistd.h>

#include "ix_test_util.h"

namespace {

const pair_shape SHAPE{32, 4, 8, IX_SINGLE_CHAIN};
constexpr int RL = 32;

struct repair_fixture : ::testing::Test {
    scratch_dir dir;
    std::string data = dir.path("LIST.ADR"), index = dir.path("LIST.PTR");
    ix_handle h;

    ~repair_fixture() override {
        if (h.header) ix_close(&h);
    }
    static std::string key(int i) {
        char k[8];
        snprintf(k, sizeof k, "K%03d", i);
        return k;
    }
    // A closed pair of n records, key(i) at record i; payload 0xFF makes
    // every live record end in the byte that marks deleted ones.
    void build(int n, uint8_t payload = 0x20) {
        ASSERT_TRUE(open_pair(h, data, SHAPE, true));
        for (int i = 0; i < n; ++i) {
            ix_insert(&h, make_record(SHAPE, key(i), payload).data());
            ASSERT_EQ(h.status, IX_OK);
        }
        ix_close(&h);
    }
    void remove(int i) {
        ASSERT_TRUE(open_pair(h, data, SHAPE, false));
        ix_delete(&h, make_record(SHAPE, key(i)).data());
        ASSERT_EQ(h.status, IX_OK);
        ix_close(&h);
    }
    int16_t find(int i) {
        bytes r = make_record(SHAPE, key(i));
        ix_find(&h, r.data());
        return h.status;
    }
    // A full scan ends within the number of records; returns its count.
    int scan(int16_t expected_end) {
        bytes r(RL, 0);
        int steps = 0;
        const int bound = int(read_file(data).size() / RL) + 1;
        for (ix_first(&h, r.data()); h.status == IX_OK && steps <= bound; ix_next(&h, r.data())) ++steps;
        EXPECT_EQ(h.status, expected_end);
        EXPECT_LE(steps, bound);
        return steps;
    }
    void rebuild(ix_rebuild_report &report) {
        h = ix_handle();
        snprintf(h.data_name, sizeof h.data_name, "%s", data.c_str());
        ix_rebuild(&h, &report);
    }
    int32_t last_node(const bytes &ix) {
        int32_t last = 128;
        while (le32(ix, size_t(last + 124)) != -1) last = le32(ix, size_t(last + 124));
        return last;
    }
};

TEST_F(repair_fixture, EntryForARecordAnInterruptedAppendNeverWroteIsDropped) {
    // A writer that wrote the entry first was killed before the record:
    // the last entry names the place just past the data file's end.
    build(30);
    bytes dat = read_file(data);
    write_file(data, bytes(dat.begin(), dat.end() - RL));  // key(29) was appended last
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_EQ(h.mended, 1);
    EXPECT_FALSE(h.damaged);
    EXPECT_EQ(scan(IX_END), 29);
    EXPECT_EQ(find(29), IX_NOT_FOUND);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(find(i), IX_OK) << i;
    ix_insert(&h, make_record(SHAPE, key(29)).data());
    EXPECT_EQ(h.status, IX_OK);
    ix_close(&h);
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "");
    // Mended on disk: the next open finds nothing to mend.
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_EQ(h.mended, 0);
}

TEST_F(repair_fixture, EntryForADeletedRecordAnInterruptedReuseNeverWroteIsDropped) {
    // A writer that wrote the entry before the record was killed while
    // reusing a deleted record: the entry for a new key K004A names the
    // free list's head, record 5, which still holds the deleted K005.
    build(30);
    const bytes before = read_file(index);
    ASSERT_NO_FATAL_FAILURE(remove(5));
    bytes ix = before;                      // K005's entry, at slot 5, names record 5
    memcpy(&ix[128 + 12 + 4 * 5], "K004", 4);  // the new key's prefix
    set_le32(ix, 20, 5 * RL);               // the header as the delete left it
    write_file(index, ix);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_EQ(h.mended, 1);
    EXPECT_FALSE(h.damaged);
    EXPECT_EQ(find(5), IX_NOT_FOUND);
    EXPECT_EQ(scan(IX_END), 29);
    // The free list is whole: the next insert takes the deleted record.
    ix_insert(&h, make_record(SHAPE, "K500").data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(h.current_record, 5 * RL);
    ix_close(&h);
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "");
}

TEST_F(repair_fixture, HalfMadeSplitIsReportedAndRebuildGetsEveryRecordBack) {
    // Killed after the old node of a split was written and before the new
    // one: the root keeps seven entries and links to a block never written.
    build(14);
    bytes ix = read_file(index);
    for (int s = 7; s < 14; ++s) {
        set_le32(ix, size_t(128 + 12 + 4 * s), 0);
        set_le32(ix, size_t(128 + 68 + 4 * s), -1);
    }
    set_le32(ix, 128 + 124, 256);
    write_file(index, ix);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_TRUE(h.damaged);
    EXPECT_EQ(h.mended, 0);
    EXPECT_EQ(find(3), IX_DAMAGED);
    ix_insert(&h, make_record(SHAPE, "K500").data());
    EXPECT_EQ(h.status, IX_DAMAGED);
    scan(IX_DAMAGED);
    // The writer's lock keeps a rebuild out while the pair is open.
    ix_rebuild_report report;
    ix_handle other;
    snprintf(other.data_name, sizeof other.data_name, "%s", data.c_str());
    ix_rebuild(&other, &report);
    EXPECT_EQ(other.status, IX_LOCKED);
    EXPECT_EQ(read_file(index), ix);
    ix_close(&h);

    rebuild(report);
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(report.records, 14);
    EXPECT_EQ(report.left_out, 0);
    EXPECT_TRUE(report.shape_from_header);
    EXPECT_EQ(read_file(index + ".BAK"), ix);
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "");
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_FALSE(h.damaged);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(find(i), IX_OK) << i;
    EXPECT_EQ(scan(IX_END), 14);
}

TEST_F(repair_fixture, FreeListLoopStopsTheReuseBeforeALiveRecord) {
    build(30, 0xFF);
    ASSERT_NO_FATAL_FAILURE(remove(3));
    ASSERT_NO_FATAL_FAILURE(remove(7));  // free list: record 7, then 3
    bytes dat = read_file(data);
    set_le32(dat, 3 * RL, 7 * RL);  // record 3 leads back to record 7
    write_file(data, dat);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    ix_insert(&h, make_record(SHAPE, "K500").data());  // takes record 7
    ASSERT_EQ(h.status, IX_OK);
    ix_insert(&h, make_record(SHAPE, "K501").data());  // takes record 3
    ASSERT_EQ(h.status, IX_OK);
    const bytes ix_now = read_file(index), dat_now = read_file(data);
    ix_insert(&h, make_record(SHAPE, "K502").data());  // would take record 7 again
    EXPECT_EQ(h.status, IX_DAMAGED);
    EXPECT_EQ(read_file(index), ix_now);
    EXPECT_EQ(read_file(data), dat_now);
    bytes r = make_record(SHAPE, "K500");
    ix_find(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(scan(IX_END), 30);
    ix_close(&h);
    // Reopened, the list's head is on a live record: the list is cut off
    // and inserts append.
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_EQ(h.mended, 1);
    EXPECT_FALSE(h.damaged);
    ix_insert(&h, make_record(SHAPE, "K502").data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(h.current_record, 30 * RL);
    EXPECT_EQ(scan(IX_END), 31);
}

TEST_F(repair_fixture, RebuildGivesUpAFreeListThatLoops) {
    build(30);
    ASSERT_NO_FATAL_FAILURE(remove(3));
    ASSERT_NO_FATAL_FAILURE(remove(7));
    bytes dat = read_file(data);
    set_le32(dat, 3 * RL, 7 * RL);
    write_file(data, dat);
    ix_rebuild_report report;
    rebuild(report);
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(report.records, 28);  // the deleted records stay out
    EXPECT_EQ(le32(read_file(index), 20), -1);
    EXPECT_EQ(read_file(data), dat);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    EXPECT_FALSE(h.damaged);
    EXPECT_EQ(find(3), IX_NOT_FOUND);
    ix_insert(&h, make_record(SHAPE, "K500").data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(h.current_record, 30 * RL);
    EXPECT_EQ(scan(IX_END), 29);
}

TEST_F(repair_fixture, FreeListHeadOnALiveRecordIsCutOffAndTheRecordKept) {
    // With payload 0xFF the live records end in the deleted mark too: only
    // the index tells that record 2 is live.
    for (uint8_t payload : {uint8_t(0x20), uint8_t(0xFF)}) {
        SCOPED_TRACE(int(payload));
        std::remove(data.c_str());
        std::remove(index.c_str());
        build(30, payload);
        bytes ix = read_file(index);
        set_le32(ix, 20, 2 * RL);
        write_file(index, ix);
        const bytes dat = read_file(data);
        ASSERT_TRUE(open_pair(h, data, SHAPE, false));
        EXPECT_EQ(h.mended, 1);
        EXPECT_FALSE(h.damaged);
        EXPECT_EQ(le32(read_file(index), 20), -1);
        ix_insert(&h, make_record(SHAPE, "K500").data());
        EXPECT_EQ(h.status, IX_OK);
        EXPECT_EQ(h.current_record, 30 * RL);  // appended
        bytes r = make_record(SHAPE, key(2));
        ix_find(&h, r.data());
        EXPECT_EQ(h.status, IX_OK);
        EXPECT_EQ(r, make_record(SHAPE, key(2), payload));
        EXPECT_EQ(scan(IX_END), 31);
        ix_close(&h);
        const bytes now = read_file(data);
        EXPECT_EQ(bytes(now.begin(), now.begin() + long(dat.size())), dat);
        EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "");
    }
}

TEST_F(repair_fixture, FreeListHeadPastTheDataOrUnmarkedStopsInserts) {
    struct {
        const char *what;
        int32_t head;
    } cases[] = {{"past the data file", 100 * RL}, {"inside a record", 2 * RL + 3}};
    build(30);
    const bytes good = read_file(index), dat = read_file(data);
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        bytes ix = good;
        set_le32(ix, 20, c.head);
        write_file(index, ix);
        ASSERT_TRUE(open_pair(h, data, SHAPE, false));
        EXPECT_TRUE(h.damaged);
        ix_insert(&h, make_record(SHAPE, "K500").data());
        EXPECT_EQ(h.status, IX_DAMAGED);
        EXPECT_EQ(find(2), IX_OK);
        EXPECT_EQ(scan(IX_END), 30);
        ix_close(&h);
        EXPECT_EQ(read_file(data), dat);
        EXPECT_EQ(read_file(index), ix);
    }
}

TEST_F(repair_fixture, EntriesThatNameOtherRecordsEndEveryScan) {
    struct {
        const char *what;
        void (*damage)(bytes &ix);
    } cases[] = {
        {"prefix of another key", [](bytes &ix) { memcpy(&ix[128 + 12 + 4 * 3], "ZZZZ", 4); }},
        {"two entries swapped", [](bytes &ix) {
             int32_t a = le32(ix, 128 + 68 + 4 * 2), b = le32(ix, 128 + 68 + 4 * 9);
             set_le32(ix, 128 + 68 + 4 * 2, b);
             set_le32(ix, 128 + 68 + 4 * 9, a);
         }},
        {"entry naming a record twice", [](bytes &ix) { set_le32(ix, 128 + 68 + 4 * 4, le32(ix, 128 + 68)); }},
    };
    build(30);
    const bytes good = read_file(index);
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        bytes ix = good;
        c.damage(ix);
        write_file(index, ix);
        ASSERT_TRUE(open_pair(h, data, SHAPE, false));
        EXPECT_LT(scan(IX_DAMAGED), 30);
        // Searches end too, with a status.
        for (int i = 0; i < 30; ++i) {
            int16_t s = find(i);
            EXPECT_TRUE(s == IX_OK || s == IX_NOT_FOUND || s == IX_DAMAGED) << i << " " << s;
        }
        ix_close(&h);
        EXPECT_EQ(read_file(index), ix);
    }
}

TEST_F(repair_fixture, RebuildWithoutAReadableHeaderTakesTheShapeFromTheCaller) {
    build(40);
    ASSERT_NO_FATAL_FAILURE(remove(10));
    write_file(index, bytes(300, 0xAB));
    ix_rebuild_report report;
    h = ix_handle();
    snprintf(h.data_name, sizeof h.data_name, "%s", data.c_str());
    h.record_length = 32, h.key_offset = 4, h.key_length = 40;  // a key beyond the record
    ix_rebuild(&h, &report);
    EXPECT_EQ(h.status, IX_BAD_KEY);
    EXPECT_EQ(read_file(index), bytes(300, 0xAB));
    h.key_length = SHAPE.key_length, h.flags = SHAPE.flags;
    ix_rebuild(&h, &report);
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_FALSE(report.shape_from_header);
    EXPECT_EQ(report.records, 39);  // the deleted record stays out
    EXPECT_EQ(read_file(index + ".BAK"), bytes(300, 0xAB));
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "record neither live nor deleted");  // its free list is lost
    ASSERT_TRUE(open_pair(h, data, pair_shape{0, 0, 0, 0}, false));
    EXPECT_FALSE(h.damaged);
    EXPECT_EQ(find(10), IX_NOT_FOUND);
    EXPECT_EQ(scan(IX_END), 39);
    ix_close(&h);

    // Without any index file the same works; two live records with one
    // key leave one out.
    std::remove(index.c_str());
    bytes dat = read_file(data);
    bytes twin = make_record(SHAPE, key(20), 'q');
    dat.insert(dat.end(), twin.begin(), twin.end());
    write_file(data, dat);
    h = ix_handle();
    snprintf(h.data_name, sizeof h.data_name, "%s", data.c_str());
    h.record_length = SHAPE.record_length, h.key_offset = SHAPE.key_offset, h.key_length = SHAPE.key_length;
    h.flags = SHAPE.flags;
    ix_rebuild(&h, &report);
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(report.records, 39);
    EXPECT_EQ(report.left_out, 1);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    bytes r = make_record(SHAPE, key(20));
    ix_find(&h, r.data());
    EXPECT_EQ(r, make_record(SHAPE, key(20)));  // the first in the file
}

TEST_F(repair_fixture, RebuiltIndexOfManyBucketsWorksLikeAMadeOne) {
    const pair_shape many{24, 0, 6, 0};
    ASSERT_TRUE(open_pair(h, data, many, true));
    const char *firsts = "0A9Zaz{[:!";
    for (int i = 0; i < 200; ++i) {
        std::string k = std::string(1, firsts[i % 10]) + std::to_string(1000 + i * 7919 % 997);
        ix_insert(&h, make_record(many, k).data());
        ASSERT_TRUE(h.status == IX_OK || h.status == IX_DUPLICATE);
    }
    ix_close(&h);
    std::vector<bytes> want, got;
    ASSERT_EQ(check_pair(data, index, order_rules{many}, &want), "");
    ix_rebuild_report report;
    rebuild(report);
    ASSERT_EQ(h.status, IX_OK);
    ASSERT_EQ(check_pair(data, index, order_rules{many}, &got), "");
    EXPECT_EQ(got, want);
    ASSERT_TRUE(open_pair(h, data, many, false));
    bytes r(24, 0);
    size_t n = 0;
    for (ix_first(&h, r.data()); h.status == IX_OK; ix_next(&h, r.data())) ASSERT_EQ(r, want[n++]);
    EXPECT_EQ(n, want.size());
    for (int i = 0; i < 100; ++i) {
        ix_insert(&h, make_record(many, "M" + std::to_string(i)).data());
        ASSERT_EQ(h.status, IX_OK);
    }
    ix_close(&h);
    EXPECT_EQ(check_pair(data, index, order_rules{many}), "");
}

}  // namespace
