// Hand-worked sequences of operations with the exact bytes each must leave
// in the index and data files, and the status and position after each step.
// Every expected value below was worked out on paper from the file formats
// and the algorithms, not taken from a run of the engine.
#include "ix_test_util.h"

namespace {

// Expected entry of a node slot: the key text (its first four bytes are the
// prefix, zero padded as the record's key field is) and the record offset.
struct ent {
    std::string key;
    int32_t rec;
};

bytes prefix_of(const std::string &key) {
    bytes p(4, 0);
    for (size_t i = 0; i < 4 && i < key.size(); ++i) p[i] = uint8_t(key[i]);
    return p;
}

// Checks one node block byte for byte: free link, bytes 4-11, the slots
// (used ones first, then prefix 0 and offset -1), and next_node.
void expect_node(const bytes &ix, int32_t at, const std::vector<ent> &slots, int32_t next, int32_t free_link = 0,
                 const bytes &pad = bytes(8, 0)) {
    SCOPED_TRACE("node at " + std::to_string(at));
    ASSERT_GE(ix.size(), size_t(at) + 128);
    const size_t o = size_t(at);
    EXPECT_EQ(le32(ix, o), free_link);
    EXPECT_EQ(bytes(ix.begin() + long(o) + 4, ix.begin() + long(o) + 12), pad);
    for (size_t s = 0; s < 14; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        bytes pre(ix.begin() + long(o + 12 + 4 * s), ix.begin() + long(o + 16 + 4 * s));
        if (s < slots.size()) {
            EXPECT_EQ(pre, prefix_of(slots[s].key)) << slots[s].key;
            EXPECT_EQ(le32(ix, o + 68 + 4 * s), slots[s].rec) << slots[s].key;
        } else {
            EXPECT_EQ(pre, bytes(4, 0));
            EXPECT_EQ(le32(ix, o + 68 + 4 * s), -1);
        }
    }
    EXPECT_EQ(le32(ix, o + 124), next);
}

// The empty node every root block is at creation.
void expect_empty_root(const bytes &ix, int32_t at) { expect_node(ix, at, {}, -1); }

struct pair_fixture : ::testing::Test {
    scratch_dir dir;
    std::string data = dir.path("T.DAT"), index = dir.path("T.PTR");
    pair_shape shape{16, 4, 8, IX_SINGLE_CHAIN};
    ix_handle h;

    ~pair_fixture() override {
        if (h.header) ix_close(&h);
    }
    void create(const pair_shape &s) {
        shape = s;
        ASSERT_TRUE(open_pair(h, data, s, true)) << h.status;
    }
    void reopen() {
        ix_close(&h);
        ASSERT_TRUE(open_pair(h, data, shape, false)) << h.status;
    }
    bytes rec(const std::string &key, uint8_t payload = 0x2E) const { return make_record(shape, key, payload); }
    int16_t ins(const std::string &key, uint8_t payload = 0x2E) {
        bytes r = rec(key, payload);
        ix_insert(&h, r.data());
        return h.status;
    }
    int16_t del(const std::string &key) {
        bytes r = rec(key);
        ix_delete(&h, r.data());
        return h.status;
    }
    int16_t find(const std::string &key) {
        bytes r = rec(key, 0);
        ix_find(&h, r.data());
        return h.status;
    }
    void expect_pos(int32_t node, int slot, int32_t record) const {
        EXPECT_EQ(h.current_node, node);
        EXPECT_EQ(h.current_slot, slot);
        EXPECT_EQ(h.current_record, record);
    }
    bytes ixf() const { return read_file(index); }
    bytes datf() const { return read_file(data); }
};

// "B02", "B04", ...: two-digit even keys.
std::string bkey(int n) {
    char k[8];
    snprintf(k, sizeof k, "B%02d", n);
    return k;
}

// ---------------------------------------------------------------------------
// Fresh pairs: header fields and empty root blocks.

struct fresh_case {
    pair_shape shape;
    int roots;
    int prefix;
};

class fresh_pairs : public ::testing::TestWithParam<fresh_case> {};

TEST_P(fresh_pairs, HeaderAndRootBlocksByteForByte) {
    const fresh_case c = GetParam();
    scratch_dir dir;
    const std::string data = dir.path("F.DAT");
    ix_handle h;
    ASSERT_TRUE(open_pair(h, data, c.shape, true)) << h.status;
    EXPECT_EQ(h.status, IX_OK);
    ix_close(&h);
    EXPECT_EQ(h.status, IX_OK);
    const bytes ix = read_file(dir.path("F.PTR"));
    ASSERT_EQ(ix.size(), size_t(128 * (c.roots + 1)));
    EXPECT_TRUE(read_file(data).empty());
    EXPECT_EQ(le32(ix, 0), c.roots + 1);
    for (size_t i = 4; i < 16; ++i) EXPECT_EQ(ix[i], 0) << i;
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 20), -1);
    for (size_t i = 24; i < 28; ++i) EXPECT_EQ(ix[i], 0) << i;
    EXPECT_EQ(le16(ix, 28), c.shape.record_length);
    EXPECT_EQ(le16(ix, 30), c.shape.key_offset);
    EXPECT_EQ(le16(ix, 32), c.shape.key_length);
    EXPECT_EQ(le16(ix, 34), 128);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&ix[36])), data);
    EXPECT_EQ(le16(ix, 100), c.prefix);
    EXPECT_EQ(le16(ix, 102), 14);
    EXPECT_EQ(le16(ix, 104), c.roots);
    EXPECT_EQ(le16(ix, 106), 0);
    EXPECT_EQ(ix[108], c.shape.flags);
    for (size_t i = 109; i < 126; ++i) EXPECT_EQ(ix[i], 0) << i;
    EXPECT_EQ(ix[126], 0x12);
    EXPECT_EQ(ix[127], 0x02);
    for (int r = 1; r <= c.roots; ++r) expect_empty_root(ix, 128 * r);
}

INSTANTIATE_TEST_SUITE_P(shapes, fresh_pairs,
                         ::testing::Values(fresh_case{{260, 12, 44, IX_SINGLE_CHAIN}, 1, 4},
                                           fresh_case{{20, 2, 6, 0}, 66, 4},
                                           fresh_case{{8, 0, 4, IX_NUMERIC_KEY}, 1, 4},
                                           fresh_case{{16, 4, 2, IX_FOLD_CASE}, 66, 2},
                                           fresh_case{{8, 0, 4, IX_NUMERIC_KEY | IX_FOLD_CASE}, 1, 4},
                                           fresh_case{{5, 4, 1, IX_SINGLE_CHAIN | IX_FOLD_CASE}, 1, 1}));

// A deleted record holds a four-byte link and a 0xFF last byte; a record
// of four bytes or fewer cannot hold both apart, so such a pair is refused
// like a key that leaves its record, and nothing is created.
TEST(short_records, RecordsTooShortForTheFreeListAreRefused) {
    scratch_dir dir;
    ix_handle h;
    for (int16_t rl : {1, 3, 4}) {
        EXPECT_FALSE(open_pair(h, dir.path("R.DAT"), {rl, 0, 1, IX_SINGLE_CHAIN}, true)) << rl;
        EXPECT_EQ(h.status, IX_BAD_KEY) << rl;
        EXPECT_FALSE(std::filesystem::exists(dir.path("R.DAT")) || std::filesystem::exists(dir.path("R.PTR")));
    }
    ASSERT_TRUE(open_pair(h, dir.path("R.DAT"), {5, 0, 1, IX_SINGLE_CHAIN}, true));
    bytes r = {'k', 1, 2, 3, 4};
    ix_insert(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    ix_delete(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    ix_close(&h);
    EXPECT_EQ(read_file(dir.path("R.DAT")), (bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// ---------------------------------------------------------------------------
// The first split: 14 inserts fill the root block, the 15th splits it.

struct split_case {
    std::string key;  // the 15th key
    std::vector<ent> root, second;
    int32_t node;
    int slot;
};

// B02..B28 went in at records 0, 16, ..., 208; the 15th record goes to 224.
const std::vector<ent> LOW7 = {{"B02", 0}, {"B04", 16}, {"B06", 32}, {"B08", 48}, {"B10", 64}, {"B12", 80}, {"B14", 96}};
const std::vector<ent> HIGH7 = {{"B16", 112}, {"B18", 128}, {"B20", 144}, {"B22", 160},
                                {"B24", 176}, {"B26", 192}, {"B28", 208}};

std::vector<ent> join(std::vector<ent> a, const std::vector<ent> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class first_split : public pair_fixture, public ::testing::WithParamInterface<split_case> {};

TEST_P(first_split, NodeContentsBytesFourToElevenAndPosition) {
    const split_case c = GetParam();
    create({16, 4, 8, IX_SINGLE_CHAIN});
    for (int i = 0; i < 14; ++i) {
        ASSERT_EQ(ins(bkey(2 + 2 * i), uint8_t('a' + i)), IX_OK);
        expect_pos(128, i, 16 * i);
    }
    bytes ix = ixf();
    ASSERT_EQ(ix.size(), 256u);
    expect_node(ix, 128, join(LOW7, HIGH7), -1);
    ASSERT_EQ(datf().size(), 224u);

    // Bytes 0 to 11 of a live node mean nothing to the engine, but a split
    // copies them into the new node.
    ix_close(&h);
    const bytes pad = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
    ix = ixf();
    set_le32(ix, 128, 0x01020304);
    std::copy(pad.begin(), pad.end(), ix.begin() + 132);
    write_file(index, ix);
    ASSERT_TRUE(open_pair(h, data, shape, false));

    // The header is not written by an insert that appends both the record
    // and the split block: a byte changed on disk behind the engine stays.
    ix = ixf();
    ix[120] = 0x5A;
    write_file(index, ix);

    ASSERT_EQ(ins(c.key, 'z'), IX_OK);
    expect_pos(c.node, c.slot, 224);
    ix = ixf();
    ASSERT_EQ(ix.size(), 384u);
    expect_node(ix, 128, c.root, 256, 0x01020304, pad);
    expect_node(ix, 256, c.second, -1, 0x01020304, pad);
    EXPECT_EQ(ix[120], 0x5A);
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 20), -1);
    bytes d = datf();
    ASSERT_EQ(d.size(), 240u);
    EXPECT_EQ(bytes(d.begin() + 224, d.end()), rec(c.key, 'z'));
    EXPECT_EQ(bytes(d.begin() + 16, d.begin() + 32), rec("B04", 'b'));
}

INSTANTIATE_TEST_SUITE_P(
    fifteenth_key, first_split,
    ::testing::Values(
        // Smallest: slot 0 < 7, the root keeps 7 and takes the new key.
        split_case{"B01", join({{"B01", 224}}, LOW7), HIGH7, 128, 0},
        // Slot 6: still in the old node.
        split_case{"B13",
                   {{"B02", 0}, {"B04", 16}, {"B06", 32}, {"B08", 48}, {"B10", 64}, {"B12", 80}, {"B13", 224}, {"B14", 96}},
                   HIGH7,
                   128,
                   6},
        // Slot 7: the first slot of the new node.
        split_case{"B15", LOW7, join({{"B15", 224}}, HIGH7), 256, 0},
        // Past every key: slot 14 of a full last node becomes slot 7.
        split_case{"B30", LOW7, join(HIGH7, {{"B30", 224}}), 256, 7}),
    [](const ::testing::TestParamInfo<split_case> &i) { return i.param.key; });

// ---------------------------------------------------------------------------
// After the split: where further inserts land, and previous_node.

TEST_F(pair_fixture, InsertsAfterTheSplitLandByTheWalk) {
    create({16, 4, 8, IX_SINGLE_CHAIN});
    for (int i = 0; i < 14; ++i) ASSERT_EQ(ins(bkey(2 + 2 * i)), IX_OK);
    ASSERT_EQ(ins("B01"), IX_OK);  // root: B01 + LOW7, node 256: HIGH7

    // Greater than every root key: the walk passes the root's first free
    // slot on to node 256 and stops at its slot 0 (B16 > B15).
    ASSERT_EQ(ins("B15"), IX_OK);
    expect_pos(256, 0, 240);
    EXPECT_EQ(h.previous_node, 128);
    ASSERT_EQ(ins("B29"), IX_OK);
    expect_pos(256, 8, 256);
    // Below B14: stays in the root block, which has room.
    ASSERT_EQ(ins("B13"), IX_OK);
    expect_pos(128, 7, 272);

    const bytes ix = ixf();
    ASSERT_EQ(ix.size(), 384u);
    expect_node(ix, 128,
                {{"B01", 224},
                 {"B02", 0},
                 {"B04", 16},
                 {"B06", 32},
                 {"B08", 48},
                 {"B10", 64},
                 {"B12", 80},
                 {"B13", 272},
                 {"B14", 96}},
                256);
    expect_node(ix, 256, join(join({{"B15", 240}}, HIGH7), {{"B29", 256}}), -1);

    // Searches: found, not found (the place the key would stand), and
    // previous_node as the node read before the current one.
    EXPECT_EQ(find("B29"), IX_OK);
    expect_pos(256, 8, 256);
    EXPECT_EQ(h.previous_node, 128);
    EXPECT_EQ(find("B02"), IX_OK);  // a walk of the root alone
    expect_pos(128, 1, 0);
    EXPECT_EQ(h.previous_node, 256);  // the node current before this walk
    EXPECT_EQ(find("B27"), IX_NOT_FOUND);
    EXPECT_EQ(h.current_node, 256);
    EXPECT_EQ(h.current_slot, 7);
    EXPECT_EQ(find("B99"), IX_NOT_FOUND);  // first empty slot of the last node
    EXPECT_EQ(h.current_node, 256);
    EXPECT_EQ(h.current_slot, 9);
    EXPECT_EQ(find("B00"), IX_NOT_FOUND);
    EXPECT_EQ(h.current_node, 128);
    EXPECT_EQ(h.current_slot, 0);
    EXPECT_EQ(h.previous_node, 256);
}

// ---------------------------------------------------------------------------
// Deletes that empty chain nodes, the free-block list, and splits that take
// its blocks last-in first-out.

TEST_F(pair_fixture, EmptiedNodesGoToTheFreeListAndSplitsReuseThem) {
    create({16, 4, 8, IX_SINGLE_CHAIN});
    // B02..B44 in increasing order: record of B(2k) at 16*(k-1).
    for (int k = 1; k <= 22; ++k) ASSERT_EQ(ins(bkey(2 * k)), IX_OK);
    bytes ix = ixf();
    ASSERT_EQ(ix.size(), 512u);
    expect_node(ix, 128, LOW7, 256);
    expect_node(ix, 256, HIGH7, 384);
    expect_node(ix, 384,
                {{"B30", 224}, {"B32", 240}, {"B34", 256}, {"B36", 272}, {"B38", 288}, {"B40", 304}, {"B42", 320},
                 {"B44", 336}},
                -1);

    // Empty the last node, smallest key first: each delete leaves the
    // position on slot 0; the last one links node 256 past it.
    for (int k = 15; k <= 22; ++k) {
        ASSERT_EQ(del(bkey(2 * k)), IX_OK);
        expect_pos(384, 0, 16 * (k - 1));
        EXPECT_EQ(h.previous_node, 256);
    }
    ix = ixf();
    expect_node(ix, 256, HIGH7, -1);
    expect_node(ix, 384, {}, -1, -1);
    EXPECT_EQ(le32(ix, 16), 384);
    EXPECT_EQ(le32(ix, 20), 336);

    // Then node 256, whose predecessor is the root block.
    for (int k = 8; k <= 14; ++k) {
        ASSERT_EQ(del(bkey(2 * k)), IX_OK);
        expect_pos(256, 0, 16 * (k - 1));
        EXPECT_EQ(h.previous_node, 128);
    }
    ix = ixf();
    ASSERT_EQ(ix.size(), 512u);
    expect_node(ix, 128, LOW7, -1);
    expect_node(ix, 256, {}, -1, 384);
    expect_node(ix, 384, {}, -1, -1);
    EXPECT_EQ(le32(ix, 16), 256);
    EXPECT_EQ(le32(ix, 20), 208);
    bytes d = datf();
    ASSERT_EQ(d.size(), 352u);
    // Free records: 208 -> 192 -> ... -> 112 -> 336 -> 320 -> ... -> 224 -> -1.
    const std::vector<int32_t> free_order = {208, 192, 176, 160, 144, 128, 112, 336, 320, 304, 288, 272, 256, 240, 224};
    for (size_t i = 0; i < free_order.size(); ++i) {
        const int32_t next = i + 1 < free_order.size() ? free_order[i + 1] : -1;
        EXPECT_EQ(le32(d, size_t(free_order[i])), next) << free_order[i];
        EXPECT_EQ(d[size_t(free_order[i]) + 15], 0xFF);
    }

    // B60..B88 refill: the root fills, B74 splits it into block 256 (the
    // free-list head), B88 splits 256 into block 384; records come from the
    // free-record list in its order.
    for (int n = 60; n <= 88; n += 2) ASSERT_EQ(ins(bkey(n)), IX_OK);
    expect_pos(384, 7, 224);
    ix = ixf();
    ASSERT_EQ(ix.size(), 512u);
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 20), -1);
    expect_node(ix, 128, LOW7, 256);
    expect_node(ix, 256,
                {{"B60", 208}, {"B62", 192}, {"B64", 176}, {"B66", 160}, {"B68", 144}, {"B70", 128}, {"B72", 112}},
                384);
    expect_node(ix, 384,
                {{"B74", 336}, {"B76", 320}, {"B78", 304}, {"B80", 288}, {"B82", 272}, {"B84", 256}, {"B86", 240},
                 {"B88", 224}},
                -1);
    EXPECT_EQ(datf().size(), 352u);
}

TEST_F(pair_fixture, SplitTakesTheFreeBlockAndWritesTheHeader) {
    create({16, 4, 8, IX_SINGLE_CHAIN});
    for (int i = 0; i < 14; ++i) ASSERT_EQ(ins(bkey(2 + 2 * i)), IX_OK);
    ASSERT_EQ(ins("B01"), IX_OK);  // root: B01 + LOW7 (8), node 256: HIGH7
    for (const char *k : {"B20", "B16", "B28", "B18", "B22", "B24", "B26"}) {
        ASSERT_EQ(del(k), IX_OK) << k;
        EXPECT_EQ(h.current_node, 256);
        EXPECT_EQ(h.previous_node, 128);
    }
    EXPECT_EQ(h.current_slot, 0);
    bytes ix = ixf();
    expect_node(ix, 128, join({{"B01", 224}}, LOW7), -1);
    expect_node(ix, 256, {}, -1, -1);
    EXPECT_EQ(le32(ix, 16), 256);
    EXPECT_EQ(le32(ix, 20), 192);
    // Free records 192 -> 176 -> 160 -> 128 -> 208 -> 112 -> 144 -> -1.
    bytes d = datf();
    EXPECT_EQ(le32(d, 192), 176);
    EXPECT_EQ(le32(d, 176), 160);
    EXPECT_EQ(le32(d, 160), 128);
    EXPECT_EQ(le32(d, 128), 208);
    EXPECT_EQ(le32(d, 208), 112);
    EXPECT_EQ(le32(d, 112), 144);
    EXPECT_EQ(le32(d, 144), -1);

    for (const char *k : {"B03", "B05", "B07", "B09", "B11", "B50"}) ASSERT_EQ(ins(k), IX_OK) << k;
    // The 15th entry of the root: slot 12 (before B14), so after the split
    // it stands in slot 5 of the reused block 256.
    ASSERT_EQ(ins("B13"), IX_OK);
    expect_pos(256, 5, 144);
    ix = ixf();
    ASSERT_EQ(ix.size(), 384u);
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 20), -1);
    EXPECT_EQ(le16(ix, 106), 0);
    expect_node(ix, 128, {{"B01", 224}, {"B02", 0}, {"B03", 192}, {"B04", 16}, {"B05", 176}, {"B06", 32}, {"B07", 160}},
                256);
    expect_node(ix, 256,
                {{"B08", 48},
                 {"B09", 128},
                 {"B10", 64},
                 {"B11", 208},
                 {"B12", 80},
                 {"B13", 144},
                 {"B14", 96},
                 {"B50", 112}},
                -1);
    d = datf();
    ASSERT_EQ(d.size(), 240u);
    EXPECT_EQ(bytes(d.begin() + 144, d.begin() + 160), rec("B13"));
}

TEST_F(pair_fixture, EmptiedRootBlockStaysLinkedAndIsPassedThrough) {
    create({16, 4, 8, IX_SINGLE_CHAIN});
    for (int k = 1; k <= 15; ++k) ASSERT_EQ(ins(bkey(2 * k)), IX_OK);  // root LOW7, 256: HIGH7 + B30
    for (int k = 1; k <= 7; ++k) ASSERT_EQ(del(bkey(2 * k)), IX_OK);
    bytes ix = ixf();
    expect_node(ix, 128, {}, 256);  // not freed: it is a root block
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 20), 96);

    bytes r = rec("", 0);
    ix_first(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(r, rec("B16"));
    expect_pos(256, 0, 112);

    EXPECT_EQ(find("B20"), IX_OK);
    expect_pos(256, 2, 144);
    EXPECT_EQ(h.previous_node, 128);

    // A key below every other one: the walk leaves the empty root for node
    // 256 and stops on its slot 0, so the entry goes there.
    ASSERT_EQ(ins("B01"), IX_OK);
    expect_pos(256, 0, 96);
    ix = ixf();
    expect_node(ix, 128, {}, 256);
    expect_node(ix, 256, join(join({{"B01", 96}}, HIGH7), {{"B30", 224}}), -1);
    EXPECT_EQ(le32(ix, 20), 80);

    r = rec("B01");
    ix_next(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(r, rec("B16"));
    expect_pos(256, 1, 112);
}

// ---------------------------------------------------------------------------
// Deleted records in an address-shaped file: link in bytes 0-3, 0xFF in
// byte 259, reuse last-in first-out; replace; duplicates.

struct address_fixture : pair_fixture {
    // Each record carries its own payload so a reused place shows whose it is.
    bytes arec(const std::string &name, uint8_t payload) const { return make_record(shape, name, payload); }
    int16_t ains(const std::string &name, uint8_t payload) {
        bytes r = arec(name, payload);
        ix_insert(&h, r.data());
        return h.status;
    }
};

TEST_F(address_fixture, DeletedRecordsLinkMarkAndReuse) {
    create({260, 12, 44, IX_SINGLE_CHAIN});
    ASSERT_EQ(ains("ADAMS", 'a'), IX_OK);
    ASSERT_EQ(ains("BAKER", 'b'), IX_OK);
    ASSERT_EQ(ains("CLARK", 'c'), IX_OK);
    ASSERT_EQ(ains("DAVIS", 'd'), IX_OK);
    const bytes before = datf();
    ASSERT_EQ(before.size(), 1040u);

    // While open, change a reserved header byte on disk: a header write
    // puts the engine's copy (with 0 there) back.
    bytes ix = ixf();
    ix[120] = 0x5A;
    write_file(index, ix);

    ASSERT_EQ(del("BAKER"), IX_OK);
    expect_pos(128, 1, 260);
    ix = ixf();
    EXPECT_EQ(ix[120], 0);
    EXPECT_EQ(le32(ix, 20), 260);
    EXPECT_EQ(le16(ix, 106), 0);
    expect_node(ix, 128, {{"ADAM", 0}, {"CLAR", 520}, {"DAVI", 780}}, -1);
    bytes d = datf();
    ASSERT_EQ(d.size(), 1040u);
    bytes expect = arec("BAKER", 'b');
    set_le32(expect, 0, -1);
    expect[259] = 0xFF;
    EXPECT_EQ(bytes(d.begin() + 260, d.begin() + 520), expect);
    EXPECT_EQ(bytes(d.begin(), d.begin() + 260), arec("ADAMS", 'a'));

    // ix_next from the record just deleted: its key is gone.
    bytes r = arec("BAKER", 'b');
    ix_next(&h, r.data());
    EXPECT_EQ(h.status, IX_NO_POSITION);
    EXPECT_EQ(r, arec("BAKER", 'b'));

    ASSERT_EQ(del("DAVIS"), IX_OK);
    expect_pos(128, 2, 780);
    d = datf();
    expect = arec("DAVIS", 'd');
    set_le32(expect, 0, 260);
    expect[259] = 0xFF;
    EXPECT_EQ(bytes(d.begin() + 780, d.end()), expect);
    ix = ixf();
    EXPECT_EQ(le32(ix, 20), 780);
    EXPECT_EQ(del("DAVIS"), IX_NOT_FOUND);
    EXPECT_EQ(ixf(), ix);

    // Reuse: DAVIS's place first, then BAKER's, then the end of the file.
    ASSERT_EQ(ains("EVANS", 'e'), IX_OK);
    expect_pos(128, 2, 780);
    EXPECT_EQ(le32(ixf(), 20), 260);
    ASSERT_EQ(ains("BROWN", 'r'), IX_OK);
    expect_pos(128, 1, 260);
    EXPECT_EQ(le32(ixf(), 20), -1);
    ASSERT_EQ(ains("FOX", 'f'), IX_OK);
    expect_pos(128, 4, 1040);
    d = datf();
    ASSERT_EQ(d.size(), 1300u);
    EXPECT_EQ(bytes(d.begin() + 260, d.begin() + 520), arec("BROWN", 'r'));
    EXPECT_EQ(bytes(d.begin() + 780, d.begin() + 1040), arec("EVANS", 'e'));
    EXPECT_EQ(bytes(d.begin() + 1040, d.end()), arec("FOX", 'f'));
    ix = ixf();
    ASSERT_EQ(ix.size(), 256u);
    expect_node(ix, 128, {{"ADAM", 0}, {"BROW", 260}, {"CLAR", 520}, {"EVAN", 780}, {"FOX", 1040}}, -1);

    // A key equal to a stored one: nothing written. One that differs only
    // after its fourth byte goes in after it.
    const bytes ix_before = ixf(), d_before = datf();
    EXPECT_EQ(ains("ADAMS", 'x'), IX_DUPLICATE);
    EXPECT_EQ(ixf(), ix_before);
    EXPECT_EQ(datf(), d_before);
    ASSERT_EQ(ains("ADAMSON", 'o'), IX_OK);
    expect_pos(128, 1, 1300);
    EXPECT_EQ(find("ADAMSON"), IX_OK);
    expect_pos(128, 1, 1300);
    EXPECT_EQ(find("ADAMS"), IX_OK);
    expect_pos(128, 0, 0);
    EXPECT_EQ(find("ADAMSA"), IX_NOT_FOUND);  // between ADAMS and ADAMSON
    EXPECT_EQ(h.current_slot, 1);
}

TEST_F(address_fixture, ReplaceRewritesOnlyTheRecord) {
    create({260, 12, 44, IX_SINGLE_CHAIN});
    ASSERT_EQ(ains("ADAMS", 'a'), IX_OK);
    ASSERT_EQ(ains("CLARK", 'c'), IX_OK);
    ASSERT_EQ(ains("BAKER", 'b'), IX_OK);
    const bytes ix = ixf(), d = datf();

    bytes r = arec("CLARK", 'Q');
    r[0] = 0x11, r[259] = 0x22;
    const bytes sent = r;
    ix_replace(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(r, sent);
    expect_pos(128, 2, 260);
    EXPECT_EQ(ixf(), ix);
    bytes want = d;
    std::copy(sent.begin(), sent.end(), want.begin() + 260);
    EXPECT_EQ(datf(), want);

    bytes miss = arec("CLARKE", 'Q');
    ix_replace(&h, miss.data());
    EXPECT_EQ(h.status, IX_NOT_FOUND);
    EXPECT_EQ(ixf(), ix);
    EXPECT_EQ(datf(), want);
}

// ---------------------------------------------------------------------------
// 66 root blocks: buckets, delivery order and the next-bucket rule.

std::string k2(uint8_t a, uint8_t b) { return std::string{char(a), char(b)}; }

struct bucket_fixture : pair_fixture {
    // Reads the file through with ix_first/ix_next, returning the keys and
    // the position after each delivery.
    struct step {
        std::string key;
        int32_t node;
        int slot;
    };
    std::vector<step> walk() {
        std::vector<step> out;
        bytes r = rec("", 0);
        ix_first(&h, r.data());
        while (h.status == IX_OK) {
            out.push_back({key_of(shape, r).substr(0, 2), h.current_node, h.current_slot});
            const bytes last = r;
            ix_next(&h, r.data());
            if (h.status == IX_END) {
                EXPECT_EQ(r, last);
            }
            if (out.size() > 100) break;
        }
        EXPECT_EQ(h.status, IX_END);
        return out;
    }
};

TEST_F(bucket_fixture, DeliveryFollowsRootBlocksAndTheNextBucketRule) {
    create({8, 2, 4, 0});
    // Key, root block.
    const std::vector<std::pair<std::string, int>> keys = {
        {k2(0x20, 'A'), 1}, {k2('/', 'X'), 1},  {k2(0x80, 'Q'), 1}, {k2(0xFF, 'Z'), 1}, {"0A", 2},  {"9Z", 11},
        {":a", 12},         {"@b", 12},         {"Ap", 13},         {"Zz", 38},         {"[x", 39}, {"`y", 39},
        {"ab", 40},         {"zz", 65},         {"{a", 66},         {k2(0x7F, 'b'), 66}};
    // Insert in a scrambled order; record i of the insert order at 8*i.
    const std::vector<int> order = {9, 3, 15, 0, 12, 6, 1, 14, 4, 11, 7, 2, 13, 5, 10, 8};
    std::vector<int32_t> where(keys.size());
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(ins(keys[size_t(order[i])].first), IX_OK);
        where[size_t(order[i])] = int32_t(8 * i);
        EXPECT_EQ(h.current_node, 128 * keys[size_t(order[i])].second);
    }
    const bytes ix = ixf();
    ASSERT_EQ(ix.size(), 67u * 128);
    expect_node(ix, 128, {{keys[0].first, where[0]}, {keys[1].first, where[1]}, {keys[2].first, where[2]}, {keys[3].first, where[3]}},
                -1);
    expect_node(ix, 128 * 12, {{":a", where[6]}, {"@b", where[7]}}, -1);
    expect_node(ix, 128 * 39, {{"[x", where[10]}, {"`y", where[11]}}, -1);
    expect_node(ix, 128 * 66, {{"{a", where[14]}, {keys[15].first, where[15]}}, -1);
    expect_node(ix, 128 * 40, {{"ab", where[12]}}, -1);
    expect_empty_root(ix, 128 * 3);

    const std::vector<step> got = walk();
    ASSERT_EQ(got.size(), keys.size());
    int slot_in_root = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        slot_in_root = (i > 0 && keys[i - 1].second == keys[i].second) ? slot_in_root + 1 : 0;
        EXPECT_EQ(got[i].key, keys[i].first);
        EXPECT_EQ(got[i].node, 128 * keys[i].second);
        EXPECT_EQ(got[i].slot, slot_in_root);
    }

    // Another pair using the node buffer in between: ix_next finds its
    // place again by key.
    ix_handle other;
    ASSERT_TRUE(open_pair(other, dir.path("U.DAT"), {8, 2, 4, IX_SINGLE_CHAIN}, true));
    bytes o = make_record({8, 2, 4, IX_SINGLE_CHAIN}, "QQ");
    ix_insert(&other, o.data());
    bytes r = rec(k2(0xFF, 'Z'), 0);
    ix_find(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    ix_find(&other, o.data());
    ASSERT_EQ(other.status, IX_OK);
    ix_next(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    EXPECT_EQ(key_of(shape, r).substr(0, 2), "0A");
    expect_pos(256, 0, where[4]);
    ix_close(&other);

    // Partial search across buckets.
    struct partial {
        std::string key;
        int16_t n, status;
        std::string result;  // "" : rec unchanged
    };
    const std::vector<partial> partials = {
        {"1", 1, IX_NOT_FOUND, "9Z"},              // roots 3..10 empty, '9' finds
        {k2(0x90, 0), 1, IX_NOT_FOUND, k2(0xFF, 'Z')},  // stops at a greater entry
        {"|", 1, IX_NOT_FOUND, k2(0x7F, 'b')},
        {"[z", 2, IX_NOT_FOUND, "`y"},
        {"Ax", 2, IX_NOT_FOUND, "Zz"},  // end of root 13, 'B'..'Y' empty
        {k2(0x7F, 'c'), 2, IX_END, ""},  // no character after 0x7F
        {"zz", 4, IX_OK, "zz"},
        {"@", 1, IX_OK, "@b"},
    };
    for (const partial &p : partials) {
        SCOPED_TRACE(p.key);
        bytes q = rec(p.key, 0x33);
        const bytes sent = q;
        ix_find_partial(&h, q.data(), p.n);
        EXPECT_EQ(h.status, p.status);
        if (p.result.empty()) {
            EXPECT_EQ(q, sent);
        } else {
            EXPECT_EQ(key_of(shape, q).substr(0, 2), p.result);
        }
    }
}

TEST_F(bucket_fixture, SharedRootBlockWithTwoNodesIsNotVisitedTwice) {
    create({8, 2, 4, 0});
    ASSERT_EQ(ins("9z"), IX_OK);
    ASSERT_EQ(ins("Ab"), IX_OK);
    std::vector<std::string> shared;
    for (int i = 0; i < 15; ++i) shared.push_back(k2(uint8_t(':' + i / 3), uint8_t('a' + i % 3)));
    for (const std::string &k : shared) ASSERT_EQ(ins(k), IX_OK);
    // Root 12 split into the block appended after the 66 roots.
    const bytes ix = ixf();
    ASSERT_EQ(ix.size(), 68u * 128);
    EXPECT_EQ(le32(ix, 128 * 12 + 124), 67 * 128);
    const std::vector<step> got = walk();
    ASSERT_EQ(got.size(), 17u);
    EXPECT_EQ(got[0].key, "9z");
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(got[1 + i].key, shared[i]);
        EXPECT_EQ(got[1 + i].node, i < 7 ? 128 * 12 : 67 * 128);
        EXPECT_EQ(got[1 + i].slot, i < 7 ? int(i) : int(i - 7));
    }
    EXPECT_EQ(got[16].key, "Ab");
    EXPECT_EQ(got[16].node, 128 * 13);
}

// ---------------------------------------------------------------------------
// Case folding: buckets of the upper-case letter, order with letters taken
// as lower case, and sequential reading across letter buckets.

TEST_F(bucket_fixture, FoldCaseBucketsAndOrder) {
    create({8, 2, 4, IX_FOLD_CASE});
    ASSERT_EQ(ins("Ab"), IX_OK);
    ASSERT_EQ(ins("aa"), IX_OK);
    ASSERT_EQ(ins("AC"), IX_OK);
    ASSERT_EQ(ins("A_"), IX_OK);  // '_' (0x5F) sorts before 'a' (0x61)
    EXPECT_EQ(ins("AB"), IX_DUPLICATE);
    EXPECT_EQ(ins("aB"), IX_DUPLICATE);
    ASSERT_EQ(ins("bz"), IX_OK);
    EXPECT_EQ(h.current_node, 128 * 14);
    ASSERT_EQ(ins("Cq"), IX_OK);
    ASSERT_EQ(ins("d1"), IX_OK);
    EXPECT_EQ(h.current_node, 128 * 16);
    const bytes ix = ixf();
    expect_node(ix, 128 * 13, {{"A_", 24}, {"aa", 8}, {"Ab", 0}, {"AC", 16}}, -1);
    expect_node(ix, 128 * 14, {{"bz", 32}}, -1);
    expect_node(ix, 128 * 15, {{"Cq", 40}}, -1);
    expect_node(ix, 128 * 16, {{"d1", 48}}, -1);
    for (int r = 40; r <= 65; ++r) expect_empty_root(ix, 128 * r);

    EXPECT_EQ(find("ac"), IX_OK);
    expect_pos(128 * 13, 3, 16);
    EXPECT_EQ(find("CQ"), IX_OK);
    expect_pos(128 * 15, 0, 40);

    // After a record whose first letter is lower case, reading goes on
    // with the next letter's bucket (the lower-case characters themselves
    // are never tried, as their buckets stay empty).
    const std::vector<step> got = walk();
    std::vector<std::string> keys;
    for (const step &s : got) keys.push_back(s.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"A_", "aa", "Ab", "AC", "bz", "Cq", "d1"}));

    struct partial {
        std::string key;
        int16_t n, status;
        std::string result;
    };
    for (const partial &p : std::vector<partial>{{"c", 1, IX_OK, "Cq"},
                                                 {"c0", 2, IX_NOT_FOUND, "Cq"},
                                                 {"BY", 2, IX_NOT_FOUND, "bz"},
                                                 {"bzz", 3, IX_NOT_FOUND, "Cq"},
                                                 {"a", 1, IX_OK, "A_"}}) {
        SCOPED_TRACE(p.key);
        bytes q = rec(p.key, 0);
        ix_find_partial(&h, q.data(), p.n);
        EXPECT_EQ(h.status, p.status);
        EXPECT_EQ(key_of(shape, q).substr(0, 2), p.result);
    }
}

// ---------------------------------------------------------------------------
// Numeric keys: signed 32-bit order, prefix is the number's bytes, no
// partial search.

bytes num_rec(int32_t v, uint8_t tail0 = 0, uint8_t tail1 = 0) {
    bytes r(8, 0x44);
    set_le32(r, 0, v);
    r[4] = tail0, r[5] = tail1;
    return r;
}

TEST_F(pair_fixture, NumericKeysOrderAsSignedNumbers) {
    create({8, 0, 4, IX_NUMERIC_KEY});
    const std::vector<int32_t> values = {3, -5, 1000, -300, 0, 256};
    for (int32_t v : values) {
        bytes r = num_rec(v);
        ix_insert(&h, r.data());
        ASSERT_EQ(h.status, IX_OK) << v;
    }
    bytes r = num_rec(1000, 9, 9);
    ix_insert(&h, r.data());
    EXPECT_EQ(h.status, IX_DUPLICATE);

    const bytes ix = ixf();
    ASSERT_EQ(ix.size(), 256u);
    // Sorted: -300 (24), -5 (8), 0 (32), 3 (0), 256 (40), 1000 (16).
    const std::vector<std::pair<int32_t, int32_t>> sorted = {{-300, 24}, {-5, 8}, {0, 32}, {3, 0}, {256, 40}, {1000, 16}};
    for (size_t s = 0; s < sorted.size(); ++s) {
        EXPECT_EQ(le32(ix, 128 + 12 + 4 * s), sorted[s].first) << s;
        EXPECT_EQ(le32(ix, 128 + 68 + 4 * s), sorted[s].second) << s;
    }
    EXPECT_EQ(le32(ix, 128 + 68 + 4 * 6), -1);

    r = num_rec(256);
    ix_find(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    expect_pos(128, 4, 40);
    r = num_rec(4);
    ix_find(&h, r.data());
    EXPECT_EQ(h.status, IX_NOT_FOUND);
    EXPECT_EQ(h.current_slot, 4);
    for (int16_t n : {0, 1, 4, 9}) {
        ix_find_partial(&h, r.data(), n);
        EXPECT_EQ(h.status, IX_NUMERIC_PARTIAL) << n;
    }

    r = num_rec(0);
    ix_first(&h, r.data());
    std::vector<int32_t> seen;
    while (h.status == IX_OK) {
        seen.push_back(le32(r, 0));
        ix_next(&h, r.data());
    }
    EXPECT_EQ(h.status, IX_END);
    EXPECT_EQ(seen, (std::vector<int32_t>{-300, -5, 0, 3, 256, 1000}));
}

TEST_F(pair_fixture, NumericKeyLongerThanFourBytesComparesItsNumberOnly) {
    create({8, 0, 6, IX_NUMERIC_KEY});
    bytes r = num_rec(7, 'a', 'b');
    ix_insert(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    r = num_rec(7, 'c', 'd');
    ix_insert(&h, r.data());
    EXPECT_EQ(h.status, IX_DUPLICATE);
    ix_find(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(r, num_rec(7, 'a', 'b'));
}

// A key shorter than four bytes: the prefix holds the four record bytes
// from the key's place; only the key's bytes are compared.
TEST_F(pair_fixture, ShortKeyPrefixTakesFourRecordBytes) {
    create({8, 1, 2, IX_SINGLE_CHAIN});
    const bytes a = {0x00, 'K', '1', 0x77, 0x88, 0x99, 0xAA, 0xBB};
    const bytes b = {0x00, 'K', '1', 0x01, 0x02, 0x03, 0x04, 0x05};
    const bytes c = {0x00, 'K', '0', 0xFF, 0xFE, 0x03, 0x04, 0x05};
    bytes r = a;
    ix_insert(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    r = b;
    ix_insert(&h, r.data());
    EXPECT_EQ(h.status, IX_DUPLICATE);
    r = c;
    ix_insert(&h, r.data());
    ASSERT_EQ(h.status, IX_OK);
    expect_pos(128, 0, 8);
    const bytes ix = ixf();
    EXPECT_EQ(le16(ix, 100), 2);
    EXPECT_EQ(bytes(ix.begin() + 140, ix.begin() + 148), (bytes{'K', '0', 0xFF, 0xFE, 'K', '1', 0x77, 0x88}));
    EXPECT_EQ(le32(ix, 196), 8);
    EXPECT_EQ(le32(ix, 200), 0);
    r = b;
    ix_find(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(r, a);
}

}  // namespace
