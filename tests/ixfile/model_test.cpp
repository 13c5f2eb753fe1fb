// Many thousands of random operations on two open pairs at once, each
// result checked against an in-memory model and the index rules checked
// from disk after every step and after closing and opening again.
#include <map>
#include <random>

#include "ix_test_util.h"

namespace {

using model_map = std::map<std::string, bytes, order_rules>;

// Keys that often share their first bytes, so that records are read to
// tell them apart; with many root blocks, first bytes from every class.
struct key_source {
    pair_shape shape;
    std::mt19937 &rng;

    // Numeric keys are -60 to 60, stored little-endian in the first four bytes with the rest zero.
    // Only 121 values exist, so duplicates come often.
    std::string make() {
        std::string k(size_t(shape.key_length), '\0');
        if (shape.flags & IX_NUMERIC_KEY) {
            int32_t v = int32_t(rng() % 121) - 60;
            for (int i = 0; i < 4; ++i) k[size_t(i)] = char(uint32_t(v) >> (8 * i));
            return k;
        }
        static const char *stems[] = {"SMITH", "SMITHERS", "SMYTHE", "JOHNSON", "JOHNS", "BROWN", "BROWNING", "BRO"};
        // These first bytes sit at the edges of order_rules::bucket's classes: digits, the ':' to
        // '@' class, 'A' and 'Z', '[' to '`', 'a' and 'z', and the top class. Bytes from 0x80 up
        // are negative as int8_t, and ' ', '/' and 0x00 fall below '0'.
        static const uint8_t firsts[] = {'0', '5', '9', ':', ';', '@', 'A', 'M', 'S', 'Z', '[', '`', 'a',
                                         's', 'z', '{', '~', 0x7F, 0x80, 0xC4, 0xFF, ' ', '/', 0x00};
        std::string text = stems[rng() % 8];
        if (shape.flags & IX_SINGLE_CHAIN) {
            if (rng() % 3 == 0) text[0] = char(firsts[rng() % sizeof firsts]);
        } else {
            text[0] = char(firsts[rng() % sizeof firsts]);
            // Lowering the second letter makes keys that differ only in case, which must collide
            // under folding.
            if (shape.flags & IX_FOLD_CASE && rng() % 2) text[1] = char(text[1] | 0x20);
        }
        int extra = int(rng() % 3);
        for (int i = 0; i < extra; ++i) text += "ABa"[rng() % 3];
        // Texts are cut to the key length, so a 3-byte key keeps only "SMI", "JOH" or "BRO".
        // Shorter texts stay zero-padded.
        memcpy(&k[0], text.data(), std::min(text.size(), k.size()));
        return k;
    }
};

struct model_file {
    std::string name;
    pair_shape shape;
    order_rules rules;
    ix_handle h;
    model_map model;
    bytes cursor;  // the last record delivered by first, next or a partial search
    bool has_cursor = false;

    // rules is declared before model and so is built first, which the model's comparator needs.
    model_file(const std::string &n, const pair_shape &s) : name(n), shape(s), rules{s}, model(rules) {}
    std::string index_name() const { return name.substr(0, name.rfind('.')) + ".PTR"; }

    // Half the time an existing key is picked, so finds, duplicate inserts, replaces and deletes
    // often hit.
    std::string pick_key(key_source &keys, std::mt19937 &rng) {
        if (!model.empty() && rng() % 2) {
            auto it = model.begin();
            std::advance(it, long(rng() % model.size()));
            return it->first;
        }
        return keys.make();
    }

    const bytes *first() const { return model.empty() ? nullptr : &model.begin()->second; }

    // Gives the expected status and record of a partial search. Inside 1 to key_length it takes
    // the first key of the search key's own chain that is not less over n bytes: an equal key
    // gives IX_OK and a greater one gives IX_NOT_FOUND.
    int16_t expect_partial(const std::string &key, int n, const bytes *&result) const {
        result = nullptr;
        if (shape.flags & IX_NUMERIC_KEY) return IX_NUMERIC_PARTIAL;
        if (n == 0) return (result = first()) ? IX_OK : IX_END;
        if (n < 0 || n > shape.key_length) return IX_BAD_LENGTH;
        int bucket = rules.bucket(uint8_t(key[0]));
        for (auto &e : model) {
            if (rules.bucket(uint8_t(e.first[0])) != bucket) continue;
            int c = rules.compare(e.first, key, size_t(n));
            if (c >= 0) {
                result = &e.second;
                return c == 0 ? IX_OK : IX_NOT_FOUND;
            }
        }
        if (rules.roots() == 1) return IX_END;
        // Past its chain: the first record of each following first character.
        int c = int8_t(key[0]);
        if ((shape.flags & IX_FOLD_CASE) && c >= 'a' && c <= 'z') c -= 32;
        for (++c; c <= '{'; ++c) {
            if ((shape.flags & IX_FOLD_CASE) && c >= 'a' && c <= 'z') continue;
            std::string one(1, char(c));
            for (auto &e : model) {
                if (rules.bucket(uint8_t(e.first[0])) != rules.bucket(uint8_t(c))) continue;
                int cmp = rules.compare(e.first, one, 1);
                if (cmp == 0) {
                    result = &e.second;
                    return IX_NOT_FOUND;
                }
                // The chain is in key order, so once a key passes c, no later key can start with
                // c.
                if (cmp > 0) break;
            }
        }
        return IX_END;
    }
};

// One random operation on f, checked against its model.
void step(model_file &f, key_source &keys, std::mt19937 &rng, int n) {
    const pair_shape &s = f.shape;
    std::string key = f.pick_key(keys, rng);
    uint8_t payload = uint8_t(rng());
    bytes rec = make_record(s, key, payload);
    bytes before = rec;
    auto found = f.model.find(key);
    bool present = found != f.model.end();
    // The operations are split out of 100: 35 insert, 10 find, 10 partial, 5 first, 20 next, 8
    // replace and 12 delete.
    int op = int(rng() % 100);
    SCOPED_TRACE(testing::Message() << f.name << " step " << n << " op " << op);
    if (op < 35) {
        ix_insert(&f.h, rec.data());
        ASSERT_EQ(f.h.status, present ? IX_DUPLICATE : IX_OK);
        if (!present) f.model.emplace(key, rec);
        EXPECT_EQ(rec, before);
    } else if (op < 45) {
        ix_find(&f.h, rec.data());
        ASSERT_EQ(f.h.status, present ? IX_OK : IX_NOT_FOUND);
        EXPECT_EQ(rec, present ? found->second : before);
    } else if (op < 55) {
        // Lengths run from 0 to key_length + 1, and one time in twenty they shift down by 2, to
        // test negatives. With key_length 12, that gives -2 to 13.
        int len = int(rng() % (size_t(s.key_length) + 2)) - (rng() % 20 == 0 ? 2 : 0);
        const bytes *want = nullptr;
        int16_t status = f.expect_partial(key, len, want);
        ix_find_partial(&f.h, rec.data(), int16_t(len));
        ASSERT_EQ(f.h.status, status) << "n=" << len;
        EXPECT_EQ(rec, want ? *want : before);
        // Any delivered record becomes the cursor, even one that came with IX_NOT_FOUND.
        if (want) f.cursor = rec, f.has_cursor = true;
    } else if (op < 60) {
        ix_first(&f.h, rec.data());
        const bytes *want = f.first();
        ASSERT_EQ(f.h.status, want ? IX_OK : IX_END);
        EXPECT_EQ(rec, want ? *want : before);
        if (want) f.cursor = rec, f.has_cursor = true;
    } else if (op < 80) {
        if (!f.has_cursor) return;
        rec = f.cursor;
        before = rec;
        ix_next(&f.h, rec.data());
        // The model expects IX_NO_POSITION when the cursor's key has since been deleted, and
        // IX_END after the last key.
        auto at = f.model.find(key_of(s, before));
        if (at == f.model.end()) {
            ASSERT_EQ(f.h.status, IX_NO_POSITION);
            EXPECT_EQ(rec, before);
            f.has_cursor = false;
        } else if (++at == f.model.end()) {
            ASSERT_EQ(f.h.status, IX_END);
            EXPECT_EQ(rec, before);
            f.has_cursor = false;
        } else {
            ASSERT_EQ(f.h.status, IX_OK);
            EXPECT_EQ(rec, at->second);
            f.cursor = rec;
        }
    } else if (op < 88) {
        // Under case folding the picked key can match a stored key with different bytes, so the
        // record is rebuilt with the stored key.
        if (present) rec = make_record(s, found->first, payload);  // the stored key, byte for byte
        ix_replace(&f.h, rec.data());
        ASSERT_EQ(f.h.status, present ? IX_OK : IX_NOT_FOUND);
        if (present) found->second = rec;
    } else {
        ix_delete(&f.h, rec.data());
        ASSERT_EQ(f.h.status, present ? IX_OK : IX_NOT_FOUND);
        if (present) f.model.erase(found);
    }
}

// The records read straight from disk must equal the model in count, order and every byte.
void check(model_file &f) {
    std::vector<bytes> delivered;
    ASSERT_EQ(check_pair(f.name, f.index_name(), f.rules, &delivered), "");
    ASSERT_EQ(delivered.size(), f.model.size());
    size_t i = 0;
    for (auto &e : f.model) ASSERT_EQ(delivered[i++], e.second);
}

// A full first/next scan delivers the model in order.
void scan(model_file &f) {
    bytes rec(size_t(f.shape.record_length), 0);
    ix_first(&f.h, rec.data());
    for (auto &e : f.model) {
        ASSERT_EQ(f.h.status, IX_OK);
        ASSERT_EQ(rec, e.second);
        ix_next(&f.h, rec.data());
    }
    ASSERT_EQ(f.h.status, IX_END);
}

struct model_case {
    pair_shape a, b;
    unsigned seed;
};

class model_run : public ::testing::TestWithParam<model_case> {};

TEST_P(model_run, TwoPairsInterleavedFollowTheModel) {
    scratch_dir dir;
    const model_case c = GetParam();
    std::mt19937 rng(c.seed);
    model_file files[2] = {model_file(dir.path("FIRST.DAT"), c.a), model_file(dir.path("SECOND.DAT"), c.b)};
    // Both key sources and both files draw from the one rng, so each seed repeats the same run.
    key_source keys[2] = {{c.a, rng}, {c.b, rng}};
    for (auto &f : files) ASSERT_TRUE(open_pair(f.h, f.name, f.shape, true));
    for (int n = 0; n < 5000; ++n) {
        int which = int(rng() % 2);
        model_file &f = files[which];
        ASSERT_NO_FATAL_FAILURE(step(f, keys[which], rng, n));
        ASSERT_NO_FATAL_FAILURE(check(f));
        // Every 1000 steps both pairs are closed, checked, and reopened with zero lengths, so the
        // shape comes from the header. The cursor is dropped and a full scan must deliver the
        // model.
        if (n % 1000 == 999) {
            for (auto &g : files) {
                ix_close(&g.h);
                ASSERT_NO_FATAL_FAILURE(check(g));
                ASSERT_TRUE(open_pair(g.h, g.name, pair_shape{0, 0, 0, 0}, false)) << g.h.status;
                g.has_cursor = false;
                ASSERT_NO_FATAL_FAILURE(scan(g));
            }
        }
    }
    for (auto &f : files) ix_close(&f.h);
}

// The shapes cover keys at the record's start, a key ending at the record's end (30 + 10 = 40), a
// 3-byte key shorter than the 4-byte prefix, and a 4-byte numeric key.
INSTANTIATE_TEST_SUITE_P(
    Shapes, model_run,
    ::testing::Values(model_case{pair_shape{32, 4, 12, IX_SINGLE_CHAIN}, pair_shape{32, 2, 12, 0}, 1},
                      model_case{pair_shape{24, 0, 10, IX_FOLD_CASE}, pair_shape{16, 8, 4, IX_NUMERIC_KEY}, 2},
                      model_case{pair_shape{40, 30, 10, 0}, pair_shape{20, 16, 3, IX_SINGLE_CHAIN}, 3}));

}  // namespace
