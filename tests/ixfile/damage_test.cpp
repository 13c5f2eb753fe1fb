// Damaged and foreign files, failed writes and an unobtainable free space:
// each gives a status of its own and changes nothing.
#include <signal.h>
#include <sys/resource.h>

#include "ix_test_util.h"

namespace {

const pair_shape SHAPE{32, 4, 8, IX_SINGLE_CHAIN};

struct damage_fixture : ::testing::Test {
    scratch_dir dir;
    std::string data = dir.path("LIST.ADR"), index = dir.path("LIST.PTR");
    ix_handle h;

    ~damage_fixture() override {
        if (h.header) ix_close(&h);
    }
    static std::string key(int i) {
        char k[8];
        snprintf(k, sizeof k, "K%03d", i);
        return k;
    }
    // A closed pair of n records: the root block and chain nodes at 256, ...
    void build(int n) {
        ASSERT_TRUE(open_pair(h, data, SHAPE, true));
        for (int i = 0; i < n; ++i) {
            bytes r = make_record(SHAPE, key(i));
            ix_insert(&h, r.data());
            ASSERT_EQ(h.status, IX_OK);
        }
        ix_close(&h);
    }
    void patch_index(size_t at, int32_t value) {
        bytes ix = read_file(index);
        set_le32(ix, at, value);
        write_file(index, ix);
    }
    // Every operation on the reopened pair ends with the status, and
    // neither file changes.
    void expect_every_operation(int16_t status) {
        bytes ix = read_file(index), dat = read_file(data);
        ASSERT_TRUE(open_pair(h, data, SHAPE, false)) << h.status;
        bytes r = make_record(SHAPE, key(3));
        ix_find(&h, r.data());
        EXPECT_EQ(h.status, status);
        ix_insert(&h, make_record(SHAPE, "K0035").data());
        EXPECT_EQ(h.status, status);
        ix_delete(&h, r.data());
        EXPECT_EQ(h.status, status);
        ix_replace(&h, r.data());
        EXPECT_EQ(h.status, status);
        ix_find_partial(&h, r.data(), 2);
        EXPECT_EQ(h.status, status);
        // A scan stops with the status instead of running on.
        int steps = 0;
        for (ix_first(&h, r.data()); h.status == IX_OK && steps < 1000; ix_next(&h, r.data())) ++steps;
        EXPECT_EQ(h.status, status);
        ix_close(&h);
        EXPECT_EQ(read_file(index), ix);
        EXPECT_EQ(read_file(data), dat);
    }
};

TEST_F(damage_fixture, ForeignHeadersAreRefusedAtOpen) {
    build(3);
    const bytes good = read_file(index);
    struct {
        const char *what;
        size_t at;
        int value;
        bool wide;
    } cases[] = {
        {"block size", 34, 256, false},  {"node capacity", 102, 15, false}, {"magic", 126, 0x1202, false},
        {"root count", 104, 66, false},  {"record length", 28, 0, false},   {"key beyond record", 32, 40, false},
        {"negative key offset", 30, -2, false}, {"prefix width", 100, 3, false},
    };
    for (auto &c : cases) {
        bytes ix = good;
        set_le16(ix, c.at, c.value);
        write_file(index, ix);
        EXPECT_FALSE(open_pair(h, data, SHAPE, false)) << c.what;
        EXPECT_EQ(h.status, IX_NOT_INDEX) << c.what;
        EXPECT_EQ(h.index_file, nullptr) << c.what;
        EXPECT_EQ(read_file(index), ix) << c.what;
    }
    // Shorter than its root blocks, or shorter than a header.
    write_file(index, bytes(good.begin(), good.begin() + 200));
    EXPECT_FALSE(open_pair(h, data, SHAPE, false));
    EXPECT_EQ(h.status, IX_NOT_INDEX);
    write_file(index, bytes(good.begin(), good.begin() + 100));
    EXPECT_FALSE(open_pair(h, data, SHAPE, false));
    EXPECT_EQ(h.status, IX_NOT_INDEX);
    write_file(index, good);
    EXPECT_TRUE(open_pair(h, data, SHAPE, false));
}

TEST_F(damage_fixture, TruncatedIndexLosingAChainNode) {
    build(30);  // root block, nodes at 256, 384, ...
    bytes ix = read_file(index);
    write_file(index, bytes(ix.begin(), ix.begin() + 384));
    expect_every_operation(IX_DAMAGED);
}

TEST_F(damage_fixture, ChainThatLoopsBack) {
    build(30);
    bytes ix = read_file(index);
    int32_t last = 128;
    while (le32(ix, size_t(last + 124)) != -1) last = le32(ix, size_t(last + 124));
    patch_index(size_t(last + 124), 256);
    expect_every_operation(IX_DAMAGED);
}

TEST_F(damage_fixture, ChainThatLoopsIntoItsRootBlock) {
    build(30);
    patch_index(256 + 124, 128);
    expect_every_operation(IX_DAMAGED);
}

struct offset_case {
    const char *what;
    size_t at;
    int32_t value;
};

class bad_offset : public damage_fixture, public ::testing::WithParamInterface<offset_case> {};

TEST_P(bad_offset, EndsEveryOperationWithAStatus) {
    build(30);
    patch_index(GetParam().at, GetParam().value);
    expect_every_operation(IX_DAMAGED);
}

INSTANTIATE_TEST_SUITE_P(Offsets, bad_offset,
                         ::testing::Values(offset_case{"next node past the end", 128 + 124, 128 * 40},
                                           offset_case{"next node off a block boundary", 128 + 124, 300},
                                           offset_case{"next node into the header", 128 + 124, 0},
                                           offset_case{"negative next node", 128 + 124, -7},
                                           offset_case{"record past the data file", 128 + 68, 32 * 500},
                                           offset_case{"negative record", 256 + 68 + 4, -64},
                                           offset_case{"gap in a node", 128 + 68 + 4 * 2, -1}));

TEST_F(damage_fixture, DataFileShorterThanItsIndexSays) {
    build(30);
    bytes dat = read_file(data);
    write_file(data, bytes(dat.begin(), dat.begin() + 32 * 20));
    expect_every_operation(IX_DAMAGED);
}

TEST_F(damage_fixture, FreeListsPointingAtLiveOrMissingPlaces) {
    build(30);
    bytes ix = read_file(index), dat = read_file(data);
    // The free-record list points past the data file: the insert stops
    // before writing.
    patch_index(20, 32 * 100);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    ix_insert(&h, make_record(SHAPE, "K0035").data());
    EXPECT_EQ(h.status, IX_DAMAGED);
    ix_close(&h);
    EXPECT_EQ(read_file(data), dat);
    // The free-block list names a live chain node: the split that would
    // take it stops before writing. Fill the last node first.
    write_file(index, ix);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    for (int i = 30; i < 60 && h.status == IX_OK; ++i) {
        ix_insert(&h, make_record(SHAPE, key(i)).data());
        ASSERT_EQ(h.status, IX_OK);
        bytes now = read_file(index);
        int32_t last = 128;
        while (le32(now, size_t(last + 124)) != -1) last = le32(now, size_t(last + 124));
        if (le32(now, size_t(last + 68 + 4 * 13)) != -1) break;  // full: the next insert at its end splits
    }
    ix_close(&h);
    patch_index(16, 256);
    ix = read_file(index), dat = read_file(data);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    ix_insert(&h, make_record(SHAPE, "K999").data());
    EXPECT_EQ(h.status, IX_DAMAGED);
    ix_close(&h);
    EXPECT_EQ(read_file(index), ix);
    EXPECT_EQ(read_file(data), dat);
}

// Writes past a file-size limit fail as on a full disk.
struct size_limit {
    rlimit saved{};
    explicit size_limit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit r = saved;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~size_limit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

TEST_F(damage_fixture, FailedWritesAreUndoneAndReported) {
    build(14);  // a full root block: the next insert splits and appends
    const bytes ix = read_file(index), dat = read_file(data);
    ASSERT_TRUE(open_pair(h, data, SHAPE, false));
    bytes r = make_record(SHAPE, "K0005");
    {
        size_limit limit(dat.size() + 8);  // the index block fits, the record does not
        ix_insert(&h, r.data());
        EXPECT_EQ(h.status, IX_WRITE_FAILED);
    }
    EXPECT_EQ(read_file(index), ix);
    EXPECT_EQ(read_file(data), dat);
    {
        size_limit limit(ix.size());  // the split's new block cannot be appended
        ix_insert(&h, r.data());
        EXPECT_EQ(h.status, IX_WRITE_FAILED);
    }
    EXPECT_EQ(read_file(index), ix);
    EXPECT_EQ(read_file(data), dat);
    // Afterwards the pair works on as if the attempts had not been made.
    ix_insert(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    bytes found = make_record(SHAPE, "K0005", 0);
    ix_find(&h, found.data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(found, r);
    ix_close(&h);
    EXPECT_EQ(check_pair(data, index, order_rules{SHAPE}), "");
}

TEST(FreeSpace, UnobtainableFreeSpaceStopsTheInsertBeforeWriting) {
    scratch_dir dir;
    setenv("PELIM_DRIVE_Q", dir.path("").c_str(), 1);
    ix_handle h;
    ASSERT_TRUE(open_pair(h, "Q:LIST.ADR", SHAPE, true));
    EXPECT_EQ(h.drive, 17);
    unsetenv("PELIM_DRIVE_Q");  // the drive has gone
    bytes r = make_record(SHAPE, "JONES");
    ix_insert(&h, r.data());
    EXPECT_EQ(h.status, IX_BAD_NAME);
    ix_close(&h);
    EXPECT_TRUE(read_file(dir.path("LIST.ADR")).empty());
    EXPECT_EQ(read_file(dir.path("LIST.PTR")).size(), 256u);
}

}  // namespace
