// Byte layouts of the data file and the index file: fresh pairs, header
// fields, the split at the 15th insert, and deleted records and nodes
// with their reuse.
#include "ix_test_util.h"
#include "reference_engine.h"

namespace {

// Records are 32 bytes with the key in bytes 4 to 11, in a single chain, so the index holds one
// root block at offset 128. Deleted records are marked in byte 31.
const pair_shape SMALL{32, 4, 8, IX_SINGLE_CHAIN};

// The destructor closes only when h.header is set, so a test that never opened a pair, or whose
// create failed, calls no close.
struct layout_fixture : ::testing::Test {
    scratch_dir dir;
    std::string data = dir.path("LIST.ADR"), index = dir.path("LIST.PTR");
    ix_handle h;

    ~layout_fixture() override {
        if (h.header) ix_close(&h);
    }
    void create(const pair_shape &s = SMALL) { ASSERT_TRUE(open_pair(h, data, s, true)) << h.status; }
    // Records are always built with SMALL, whatever shape create was given. A wrong status stops
    // only this helper, with the key in the message.
    void insert(const std::string &key, uint8_t payload = 0x20) {
        bytes r = make_record(SMALL, key, payload);
        ix_insert(&h, r.data());
        ASSERT_EQ(h.status, IX_OK) << key;
    }
    void remove(const std::string &key) {
        bytes r = make_record(SMALL, key);
        ix_delete(&h, r.data());
        ASSERT_EQ(h.status, IX_OK) << key;
    }
    // Gives "K" and three digits, so key(5) is "K005". Those four bytes are exactly the prefix
    // that node_keys reads back, and make_record zero-pads the rest of the 8-byte key.
    static std::string key(int i) {
        char k[8];
        snprintf(k, sizeof k, "K%03d", i);
        return k;
    }
    // Keys held by a node block, in slot order.
    std::vector<std::string> node_keys(const bytes &ix, int32_t off) {
        std::vector<std::string> keys;
        // A node holds 14 slots: 4-byte key prefixes at 12 to 67, record offsets at 68 to 123 (-1
        // when empty), and the chain link at 124.
        for (int s = 0; s < 14; ++s)
            if (le32(ix, size_t(off + 68 + 4 * s)) != -1) keys.push_back(std::string(ix.begin() + off + 12 + 4 * s, ix.begin() + off + 16 + 4 * s));
        return keys;
    }
};

// The flags to create with and the root count they must yield. These match order_rules::roots: 1
// root when either low flag bit is set, 66 otherwise.
struct fresh_case {
    uint8_t flags;
    int roots;
};

class fresh_pair : public ::testing::TestWithParam<fresh_case> {};

TEST_P(fresh_pair, HeaderAndRootBlocksAsCreatedByTheAlgorithm) {
    scratch_dir dir;
    const fresh_case c = GetParam();
    const pair_shape shape{260, 12, 44, c.flags};
    ix_handle h;
    ASSERT_TRUE(open_pair(h, dir.path("CLIENTS.ADR"), shape, true));
    ix_close(&h);
    bytes ix = read_file(dir.path("CLIENTS.PTR"));
    // The file is the header block plus one block per root, so 66 roots give 128 × 67 = 8576
    // bytes.
    ASSERT_EQ(ix.size(), size_t(128 * (c.roots + 1)));
    EXPECT_TRUE(read_file(dir.path("CLIENTS.ADR")).empty());
    EXPECT_EQ(le32(ix, 0), c.roots + 1);
    for (size_t i : {4, 8, 12, 24}) EXPECT_EQ(le32(ix, i), 0) << i;
    // The heads of the free-block list (16) and the free-record list (20) both start empty at -1,
    // as check_pair reads them.
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 20), -1);
    EXPECT_EQ(le16(ix, 28), 260);
    EXPECT_EQ(le16(ix, 30), 12);
    EXPECT_EQ(le16(ix, 32), 44);
    EXPECT_EQ(le16(ix, 34), 128);
    std::string name = dir.path("CLIENTS.ADR");
    // The data name is stored at offset 36 as a terminated string, and the rest of the field up to
    // offset 100 is zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(ix.data() + 36)), name);
    for (size_t i = 36 + name.size(); i < 100; ++i) EXPECT_EQ(ix[i], 0) << i;
    EXPECT_EQ(le16(ix, 100), 4);
    EXPECT_EQ(le16(ix, 102), 14);
    EXPECT_EQ(le16(ix, 104), c.roots);
    EXPECT_EQ(le16(ix, 106), 0);
    EXPECT_EQ(ix[108], c.flags);
    for (size_t i = 109; i < 126; ++i) EXPECT_EQ(ix[i], 0) << i;
    EXPECT_EQ(le16(ix, 126), 0x0212);
    // In each fresh root block, the first 68 bytes (head and prefixes) are zero. The last 60 bytes
    // are 0xFF: the 14 record offsets and the link, all -1.
    for (int r = 1; r <= c.roots; ++r) {
        size_t at = size_t(128 * r);
        for (size_t i = 0; i < 68; ++i) ASSERT_EQ(ix[at + i], 0) << r << ":" << i;
        for (size_t i = 68; i < 128; ++i) ASSERT_EQ(ix[at + i], 0xFF) << r << ":" << i;
    }
    // The plain version writes the same bytes.
    ref_handle ref;
    ref.data_name = dir.path("REF.ADR");
    ref.record_length = 260, ref.key_offset = 12, ref.key_length = 44, ref.flags = c.flags;
    ref_create(&ref);
    ref_close(&ref);
    bytes other = read_file(dir.path("REF.PTR"));
    ASSERT_EQ(other.size(), ix.size());
    // Bytes 36 to 99 hold the data name, which is the only field expected to differ between the
    // two files.
    memcpy(other.data() + 36, ix.data() + 36, 64);  // the names differ
    EXPECT_EQ(other, ix);
}

INSTANTIATE_TEST_SUITE_P(Kinds, fresh_pair,
                         ::testing::Values(fresh_case{IX_SINGLE_CHAIN, 1}, fresh_case{0, 66},
                                           fresh_case{IX_NUMERIC_KEY, 1}, fresh_case{IX_FOLD_CASE, 66}));

// The part after the last dot of the final name component is replaced by PTR, or PTR is appended
// when that component has no dot after its first character ("A.B.C", ".ADR", "dir.x/LIST"). The
// drive is the letter before a colon counted from A=1 (C gives 3), else 0.
TEST(IndexName, FormedFromTheDataName) {
    struct {
        const char *data, *index;
        int drive;
    } cases[] = {
        {"CLIENTS.ADR", "CLIENTS.PTR", 0}, {"CLIENTS", "CLIENTS.PTR", 0},
        {"A.B.C", "A.B.PTR", 0},           {"C:\\DATA.OLD\\LIST", "C:\\DATA.OLD\\LIST.PTR", 3},
        {"mailt@@@.@@@", "mailt@@@.PTR", 0}, {"LIST", "LIST.PTR", 0},
        {".ADR", ".ADR.PTR", 0},           {"a:list.adr", "a:list.PTR", 1},
        {"dir.x/LIST", "dir.x/LIST.PTR", 0},
    };
    for (auto &c : cases) {
        ix_handle h;
        snprintf(h.data_name, sizeof h.data_name, "%s", c.data);
        char out[70];
        EXPECT_EQ(ix_index_name(&h, out), 0);
        EXPECT_STREQ(out, c.index) << c.data;
        EXPECT_EQ(h.drive, c.drive) << c.data;
    }
}

TEST(CreateAndOpen, RefusalsLeaveTheFolderAsItWas) {
    scratch_dir dir;
    ix_handle h;
    // The key may end at the record's end, not beyond it.
    EXPECT_TRUE(open_pair(h, dir.path("A.DAT"), pair_shape{32, 24, 8, 1}, true));
    ix_close(&h);
    EXPECT_FALSE(open_pair(h, dir.path("B.DAT"), pair_shape{32, 24, 9, 1}, true));
    EXPECT_EQ(h.status, IX_BAD_KEY);
    EXPECT_FALSE(std::filesystem::exists(dir.path("B.DAT")) || std::filesystem::exists(dir.path("B.PTR")));

    // Names of 64 characters are accepted, 65 are not.
    std::string base = dir.path("");
    // The padding is sized from the scratch path, so the full name is 64 characters whatever
    // folder mkdtemp chose.
    std::string name64 = base + std::string(64 - base.size() - 4, 'N') + ".DAT";
    ASSERT_EQ(name64.size(), 64u);
    EXPECT_TRUE(open_pair(h, name64, SMALL, true)) << h.status;
    ix_close(&h);
    std::string name65 = base + std::string(65 - base.size() - 4, 'M') + ".DAT";
    EXPECT_FALSE(open_pair(h, name65, SMALL, true));
    EXPECT_EQ(h.status, IX_BAD_NAME);
    EXPECT_FALSE(open_pair(h, name65, SMALL, false));
    EXPECT_EQ(h.status, IX_BAD_NAME);

    // Either file existing is enough to refuse, and neither is touched.
    write_file(dir.path("C.PTR"), bytes{1, 2, 3});
    EXPECT_FALSE(open_pair(h, dir.path("C.DAT"), SMALL, true));
    EXPECT_EQ(h.status, IX_EXISTS);
    EXPECT_EQ(read_file(dir.path("C.PTR")), (bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir.path("C.DAT")));
    write_file(dir.path("D.DAT"), bytes{4});
    EXPECT_FALSE(open_pair(h, dir.path("D.DAT"), SMALL, true));
    EXPECT_EQ(h.status, IX_EXISTS);
    EXPECT_EQ(read_file(dir.path("D.DAT")), (bytes{4}));
    EXPECT_FALSE(std::filesystem::exists(dir.path("D.PTR")));

    // Open: a missing index is 2, a missing data file 3, and nothing stays open.
    EXPECT_FALSE(open_pair(h, dir.path("D.DAT"), SMALL, false));
    EXPECT_EQ(h.status, IX_INDEX_OPEN_FAILED);
    std::filesystem::remove(dir.path("A.DAT"));
    EXPECT_FALSE(open_pair(h, dir.path("A.DAT"), SMALL, false));
    EXPECT_EQ(h.status, IX_DATA_OPEN_FAILED);
    EXPECT_EQ(h.index_file, nullptr);
    EXPECT_EQ(h.header, nullptr);
}

TEST(CreateAndOpen, OpenTakesLengthsFromTheHeaderAndFindsNamesInAnyCase) {
    scratch_dir dir;
    ix_handle h;
    ASSERT_TRUE(open_pair(h, dir.path("CLIENTS.ADR"), pair_shape{260, 12, 44, 1}, true));
    ix_close(&h);
    // All lengths are zero and the name is lower case, yet the files were created in upper case,
    // so both the files and the lengths must come from disk.
    ASSERT_TRUE(open_pair(h, dir.path("clients.adr"), pair_shape{0, 0, 0, 0}, false)) << h.status;
    EXPECT_EQ(h.record_length, 260);
    EXPECT_EQ(h.key_offset, 12);
    EXPECT_EQ(h.key_length, 44);
    ix_close(&h);
}

// The 14 even keys K002 to K028 fill the single root block's 14 slots without growing the file.
// K005 is the 15th key and forces the first split.
TEST_F(layout_fixture, FifteenthInsertSplitsTheRootBlock) {
    create();
    for (int i = 1; i <= 14; ++i) insert(key(2 * i));
    EXPECT_EQ(read_file(index).size(), 256u);
    insert(key(5));  // among the seven smallest: the root keeps eight
    bytes ix = read_file(index);
    ASSERT_EQ(ix.size(), 384u);
    EXPECT_EQ(node_keys(ix, 128), (std::vector<std::string>{"K002", "K004", "K005", "K006", "K008", "K010", "K012", "K014"}));
    EXPECT_EQ(node_keys(ix, 256), (std::vector<std::string>{"K016", "K018", "K020", "K022", "K024", "K026", "K028"}));
    // The root now links to the new block at 256, which ends the chain with -1.
    EXPECT_EQ(le32(ix, 128 + 124), 256);
    EXPECT_EQ(le32(ix, 256 + 124), -1);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(ix[256 + i], 0) << i;  // copied from the root block
    // The new block's unused slots 7 to 13 hold offset -1 and a zero prefix, as check_pair
    // requires of empty slots.
    for (int s = 7; s < 14; ++s) {
        EXPECT_EQ(le32(ix, size_t(256 + 68 + 4 * s)), -1);
        EXPECT_EQ(le32(ix, size_t(256 + 12 + 4 * s)), 0);
    }
    // The new entry points at the 15th record, appended to the data file.
    EXPECT_EQ(le32(ix, 128 + 68 + 4 * 2), 14 * 32);
    EXPECT_EQ(read_file(data).size(), 15u * 32);
    EXPECT_EQ(h.current_node, 128);
    EXPECT_EQ(h.current_slot, 2);
    EXPECT_EQ(h.current_record, 14 * 32);
    EXPECT_EQ(check_pair(data, index, order_rules{SMALL}), "");
}

// Each split caused by a larger key leaves 7 keys in the full node and moves 8 to a new block,
// which later fills and splits again. Seven splits give seven nodes of 7 keys, and the last node,
// the eighth block at 1024, holds the remaining 11.
TEST_F(layout_fixture, RisingKeysLeaveSevenBehindAtEachSplit) {
    create();
    for (int i = 0; i < 60; ++i) insert(key(i));
    EXPECT_EQ(h.current_slot, 10);  // 60 = 7 x 7 + 11
    bytes ix = read_file(index);
    std::vector<size_t> counts;
    // Walks the chain from the root through each node's link at offset 124.
    for (int32_t off = 128; off != -1; off = le32(ix, size_t(off + 124))) counts.push_back(node_keys(ix, off).size());
    EXPECT_EQ(counts, (std::vector<size_t>{7, 7, 7, 7, 7, 7, 7, 11}));
    EXPECT_EQ(h.current_node, 128 * 8);
}

// The records are appended in insert order: ALPHA at 0, BRAVO at 32, CHARLIE at 64.
TEST_F(layout_fixture, DeletedRecordsFormAListAndTheLatestIsReusedFirst) {
    create();
    insert("ALPHA", 'a');
    insert("BRAVO", 'b');
    insert("CHARLIE", 'c');
    bytes before = read_file(data);
    remove("BRAVO");
    bytes after = read_file(data);
    ASSERT_EQ(after.size(), before.size());
    // The deleted record's first four bytes take the old free-list head (-1 here), and its last
    // byte is set to 0xFF. The header's head at 20 then points to it.
    EXPECT_EQ(le32(after, 32), -1);
    EXPECT_EQ(after[63], 0xFF);
    EXPECT_TRUE(std::equal(after.begin() + 36, after.begin() + 63, before.begin() + 36));  // the rest stays
    EXPECT_EQ(le32(read_file(index), 20), 32);
    // After a delete the position stays on the removed entry's record and slot.
    EXPECT_EQ(h.current_record, 32);
    EXPECT_EQ(h.current_slot, 1);
    remove("ALPHA");
    after = read_file(data);
    // The free list is last-in-first-out: ALPHA at 0 now heads it and links to BRAVO at 32. The
    // next two inserts take 0 and then 32, so the file stays at three records.
    EXPECT_EQ(le32(after, 0), 32);
    EXPECT_EQ(after[31], 0xFF);
    EXPECT_EQ(le32(read_file(index), 20), 0);
    insert("DELTA", 'd');  // takes offset 0, the list goes back to 32
    after = read_file(data);
    EXPECT_EQ(after.size(), 96u);
    EXPECT_EQ(bytes(after.begin(), after.begin() + 32), make_record(SMALL, "DELTA", 'd'));
    EXPECT_EQ(le32(read_file(index), 20), 32);
    insert("ECHO", 'e');
    EXPECT_EQ(h.current_record, 32);
    EXPECT_EQ(le32(read_file(index), 20), -1);
    EXPECT_EQ(read_file(data).size(), 96u);
    EXPECT_EQ(check_pair(data, index, order_rules{SMALL}), "");
}

TEST_F(layout_fixture, EmptiedChainNodeGoesToTheFreeListAndIsReused) {
    create();
    for (int i = 0; i < 15; ++i) insert(key(i));  // root: K000-K006, node 256: K007-K014
    // Removing K007 to K014 empties the whole non-root node at 256.
    for (int i = 7; i < 15; ++i) remove(key(i));
    bytes ix = read_file(index);
    EXPECT_EQ(ix.size(), 384u);
    EXPECT_EQ(le32(ix, 128 + 124), -1);  // unlinked from the root block
    EXPECT_EQ(le32(ix, 16), 256);        // head of the free-block list
    EXPECT_EQ(le32(ix, 256), -1);        // its link: the list was empty
    EXPECT_EQ(le32(ix, 256 + 124), -1);
    EXPECT_TRUE(node_keys(ix, 256).empty());
    EXPECT_EQ(check_pair(data, index, order_rules{SMALL}), "");
    // K020 to K026 bring the root to 14 keys, and K027 splits it. The new node takes block 256
    // from the free list, so the file stays at 384 bytes.
    for (int i = 20; i < 28; ++i) insert(key(i));  // the root fills and splits again
    ix = read_file(index);
    EXPECT_EQ(ix.size(), 384u);
    EXPECT_EQ(le32(ix, 16), -1);
    EXPECT_EQ(le32(ix, 128 + 124), 256);
    EXPECT_EQ(node_keys(ix, 256).size(), 8u);
    EXPECT_EQ(check_pair(data, index, order_rules{SMALL}), "");
}

// Removing K000 to K006 empties the root, but root blocks are never unlinked.
TEST_F(layout_fixture, EmptiedRootBlockStaysLinkedAndIsPassedThrough) {
    create();
    for (int i = 0; i < 15; ++i) insert(key(i));
    for (int i = 0; i < 7; ++i) remove(key(i));
    bytes ix = read_file(index);
    EXPECT_TRUE(node_keys(ix, 128).empty());
    EXPECT_EQ(le32(ix, 128 + 124), 256);
    // ix_first skips the empty root and delivers K007 from block 256.
    bytes r = make_record(SMALL, "");
    ix_first(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(key_of(SMALL, r).substr(0, 4), "K007");
    EXPECT_EQ(h.current_node, 256);
    // A four-byte partial search for K000 finds no match and reports IX_NOT_FOUND, yet still
    // delivers the next larger record, K007.
    r = make_record(SMALL, "K000");
    ix_find_partial(&h, r.data(), 4);
    EXPECT_EQ(h.status, IX_NOT_FOUND);
    EXPECT_EQ(key_of(SMALL, r).substr(0, 4), "K007");
    insert("K001");  // goes before K007: into the successor's first slot, where the walk stops
    EXPECT_EQ(h.current_node, 256);
    EXPECT_EQ(h.current_slot, 0);
    EXPECT_EQ(h.previous_node, 128);
}

// SMITHERS and SMITHSON share the prefix SMIT, so telling them apart needs the records themselves.
TEST_F(layout_fixture, ReplaceRewritesOnlyItsRecordAndDuplicatesWriteNothing) {
    create();
    insert("SMITHERS");
    insert("SMITHSON");  // equal in the first four bytes
    bytes ix = read_file(index), dat = read_file(data);
    bytes r = make_record(SMALL, "SMITHERS", 'x');
    ix_insert(&h, r.data());
    EXPECT_EQ(h.status, IX_DUPLICATE);
    EXPECT_EQ(read_file(index), ix);
    EXPECT_EQ(read_file(data), dat);
    // ix_replace finds SMITHERS by its key and rewrites only its 32 bytes at offset 0. Both the
    // index and SMITHSON's record stay as they were.
    ix_replace(&h, r.data());
    EXPECT_EQ(h.status, IX_OK);
    EXPECT_EQ(read_file(index), ix);
    bytes now = read_file(data);
    EXPECT_EQ(bytes(now.begin(), now.begin() + 32), r);
    EXPECT_EQ(bytes(now.begin() + 32, now.end()), bytes(dat.begin() + 32, dat.end()));
    // SMITH is a prefix of both keys but equals neither in full, so replace and delete report not
    // found and write nothing.
    r = make_record(SMALL, "SMITH", 'y');
    ix_replace(&h, r.data());
    EXPECT_EQ(h.status, IX_NOT_FOUND);
    ix_delete(&h, r.data());
    EXPECT_EQ(h.status, IX_NOT_FOUND);
    EXPECT_EQ(read_file(data), now);
}

// buffer_owner holds the index file of whichever handle last loaded the shared buffer. A search by
// a sets it, closing the other handle b leaves it unchanged, and closing a clears it.
TEST(SharedBuffer, ClosingTheOwnerLeavesTheBufferWithoutOwner) {
    scratch_dir dir;
    ix_handle a, b;
    ASSERT_TRUE(open_pair(a, dir.path("A.DAT"), SMALL, true));
    ASSERT_TRUE(open_pair(b, dir.path("B.DAT"), SMALL, true));
    EXPECT_EQ(buffer_owner, nullptr);  // create leaves no owner
    bytes r = make_record(SMALL, "X");
    ix_find(&a, r.data());
    EXPECT_EQ(buffer_owner, a.index_file);
    ix_close(&b);
    EXPECT_EQ(buffer_owner, a.index_file);
    ix_close(&a);
    EXPECT_EQ(buffer_owner, nullptr);
}

}  // namespace
