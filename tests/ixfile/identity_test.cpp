// The same random operations through the engine and through the plain
// walk-from-disk version of the algorithms give the same statuses, records,
// positions and, byte for byte, the same files.
#include <random>

#include "ix_test_util.h"
#include "reference_engine.h"

namespace {

// One pair shape driven twice: through the engine (h, file mine) and through the reference (r,
// file theirs). keys remembers successful inserts, never pruned on delete. cursor is the record
// that the last positioning call left, and ix_next and ref_next continue from it.
struct twin {
    pair_shape shape;
    std::string mine, theirs;
    ix_handle h;
    ref_handle r;
    std::vector<std::string> keys;  // keys inserted so far, to pick from
    bytes cursor;
};

std::string random_key(const pair_shape &s, std::mt19937 &rng) {
    std::string k(size_t(s.key_length), '\0');
    if (s.flags & IX_NUMERIC_KEY) {
        // rng() % 301 spans 0..300, so values run from -150 to 150, stored little-endian in the
        // first four key bytes; for example 0 gives -150.
        int32_t v = int32_t(rng() % 301) - 150;
        for (int i = 0; i < 4; ++i) k[size_t(i)] = char(uint32_t(v) >> (8 * i));
        return k;
    }
    // Several names share their first four bytes (MILL…, GARD/GARC, LEED/LEE), so comparisons must
    // go on past the stored prefix.
    static const char *names[] = {"MILLER", "MILLS", "MILLARD", "MILNE", "GARCIA", "GARCIAS", "GARDNER", "LEE", "LEEDS"};
    static const uint8_t firsts[] = {'0', '3', '9', ':', '?', '@', 'B', 'Q', 'Y', '[', '^', '`', 'b',
                                     'm', 'y', '{', '}', 0x7F, 0x81, 0xA0, 0xFE, '!', '-', 0x00};
    std::string t = names[rng() % 9];
    // Multi-root shapes always take their first character from firsts; single-chain shapes do so
    // only one time in four.
    if (!(s.flags & IX_SINGLE_CHAIN) || rng() % 4 == 0) t[0] = char(firsts[rng() % sizeof firsts]);
    if ((s.flags & IX_FOLD_CASE) && rng() % 2) t[2] = char(t[2] | 0x20);
    for (int i = int(rng() % 3); i > 0; --i) t += "XYz"[rng() % 3];
    // k starts zero-filled, so short texts are zero padded and long ones are cut at key_length.
    memcpy(&k[0], t.data(), std::min(t.size(), k.size()));
    return k;
}

// Compares status, both record buffers and every position field. ASSERT stops at the first
// difference, which the caller turns into a test stop through ASSERT_NO_FATAL_FAILURE.
void expect_same(twin &t, const bytes &a, const bytes &b, const char *what, int n) {
    ASSERT_EQ(t.h.status, t.r.status) << what << " at " << n;
    ASSERT_EQ(a, b) << what << " at " << n;
    ASSERT_EQ(t.h.current_node, t.r.current_node) << what << " at " << n;
    ASSERT_EQ(t.h.current_slot, t.r.current_slot) << what << " at " << n;
    ASSERT_EQ(t.h.current_record, t.r.current_record) << what << " at " << n;
    ASSERT_EQ(t.h.previous_node, t.r.previous_node) << what << " at " << n;
}

void step(twin &t, std::mt19937 &rng, int n) {
    const pair_shape &s = t.shape;
    // Two times in three an earlier key is reused when any exist, so finds, replaces, deletes and
    // duplicate inserts mostly hit stored or once-stored keys.
    std::string key = !t.keys.empty() && rng() % 3 ? t.keys[rng() % t.keys.size()] : random_key(s, rng);
    bytes a = make_record(s, key, uint8_t(rng())), b = a;
    // Out of 100: inserts take 40, finds 8, partial finds 10, firsts 4, nexts 18, replaces 6 and
    // deletes 14.
    int op = int(rng() % 100);
    if (op < 40) {
        ix_insert(&t.h, a.data());
        ref_insert(&t.r, b.data());
        if (t.h.status == IX_OK) t.keys.push_back(key);
        expect_same(t, a, b, "insert", n);
    } else if (op < 48) {
        ix_find(&t.h, a.data());
        ref_find(&t.r, b.data());
        expect_same(t, a, b, "find", n);
    } else if (op < 58) {
        // The length runs from 0 to key_length inclusive.
        int16_t len = int16_t(rng() % size_t(s.key_length + 1));
        ix_find_partial(&t.h, a.data(), len);
        ref_find_partial(&t.r, b.data(), len);
        expect_same(t, a, b, "partial", n);
        if (t.h.status == IX_OK || t.h.status == IX_NOT_FOUND) t.cursor = a;
    } else if (op < 62) {
        ix_first(&t.h, a.data());
        ref_first(&t.r, b.data());
        expect_same(t, a, b, "first", n);
        if (t.h.status == IX_OK) t.cursor = a;
    } else if (op < 80) {
        // A next is skipped until a first or partial call has set a cursor.
        if (t.cursor.empty()) return;
        a = b = t.cursor;
        ix_next(&t.h, a.data());
        ref_next(&t.r, b.data());
        expect_same(t, a, b, "next", n);
        t.cursor = a;
    } else if (op < 86) {
        ix_replace(&t.h, a.data());
        ref_replace(&t.r, b.data());
        expect_same(t, a, b, "replace", n);
    } else {
        ix_delete(&t.h, a.data());
        ref_delete(&t.r, b.data());
        expect_same(t, a, b, "delete", n);
    }
}

void expect_same_files(const twin &t, int n) {
    ASSERT_EQ(read_file(t.mine), read_file(t.theirs)) << "data files at " << n;
    // The index is named by replacing the data file's extension with .PTR.
    bytes x = read_file(t.mine.substr(0, t.mine.rfind('.')) + ".PTR");
    bytes y = read_file(t.theirs.substr(0, t.theirs.rfind('.')) + ".PTR");
    ASSERT_EQ(x.size(), y.size()) << "index files at " << n;
    // Bytes 36 to 99 of the header hold the data file's name, which differs between the two pairs,
    // so those bytes are copied across before the comparison.
    memcpy(y.data() + 36, x.data() + 36, 64);  // the data names differ
    ASSERT_EQ(x, y) << "index files at " << n;
}

struct identity_case {
    pair_shape a, b;
    unsigned seed;
    int steps;
};

class identity_run : public ::testing::TestWithParam<identity_case> {};

TEST_P(identity_run, EngineAndPlainWalkLeaveIdenticalFiles) {
    scratch_dir dir;
    const identity_case c = GetParam();
    std::mt19937 rng(c.seed);
    twin twins[2] = {{c.a, dir.path("M1.DAT"), dir.path("R1.DAT"), {}, {}, {}, {}},
                     {c.b, dir.path("M2.DAT"), dir.path("R2.DAT"), {}, {}, {}, {}}};
    for (auto &t : twins) {
        ASSERT_TRUE(open_pair(t.h, t.mine, t.shape, true));
        t.r.data_name = t.theirs;
        t.r.record_length = t.shape.record_length, t.r.key_offset = t.shape.key_offset;
        t.r.key_length = t.shape.key_length, t.r.flags = t.shape.flags;
        ref_create(&t.r);
    }
    for (int n = 0; n < c.steps; ++n) {
        // Both twins share one rng, so a seed fixes the whole interleaving of the two pairs.
        twin &t = twins[rng() % 2];
        ASSERT_NO_FATAL_FAILURE(step(t, rng, n));
        if (n % 97 == 0) {
            ASSERT_NO_FATAL_FAILURE(expect_same_files(t, n));
        }
        // Every 1500 steps both sides are closed and reopened. The reference position is reset by
        // hand to no node and slot 0 so that later comparisons start level.
        if (n % 1500 == 1499) {
            ix_close(&t.h);
            ref_close(&t.r);
            ASSERT_TRUE(open_pair(t.h, t.mine, t.shape, false));
            ref_open(&t.r);
            t.r.previous_node = t.r.current_node = t.r.current_record = -1;
            t.r.current_slot = 0;
        }
    }
    for (auto &t : twins) {
        ASSERT_NO_FATAL_FAILURE(expect_same_files(t, c.steps));
        ix_close(&t.h);
        ref_close(&t.r);
    }
}

// Each case pairs two shapes covering single-chain, 66-root, fold-case and numeric keys, with a
// fixed seed and step count so that any failure repeats exactly.
INSTANTIATE_TEST_SUITE_P(
    Shapes, identity_run,
    ::testing::Values(identity_case{pair_shape{260, 12, 44, IX_SINGLE_CHAIN}, pair_shape{260, 0, 56, 0}, 11, 6000},
                      identity_case{pair_shape{30, 5, 9, IX_FOLD_CASE}, pair_shape{12, 4, 4, IX_NUMERIC_KEY}, 12, 6000},
                      identity_case{pair_shape{20, 17, 3, 0}, pair_shape{24, 0, 2, IX_SINGLE_CHAIN}, 13, 4000}));

}  // namespace
