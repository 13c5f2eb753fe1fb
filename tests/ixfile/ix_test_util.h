// Helpers shared by the engine's tests: a scratch folder, records with a
// given key, whole-file reads, an independent reading of a pair from disk
// that checks the index rules, and the delivery order of the model.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ixfile/ix.h"

using bytes = std::vector<uint8_t>;

inline bytes read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string &path, const bytes &b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

inline int32_t le32(const bytes &b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}
inline int16_t le16(const bytes &b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }
inline void set_le32(bytes &b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
inline void set_le16(bytes &b, size_t at, int v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }

// A fresh folder per test, removed afterwards.
class scratch_dir {
  public:
    scratch_dir() {
        char tmpl[] = "/tmp/ixtXXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~scratch_dir() { std::filesystem::remove_all(dir_); }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};

// The shape of a pair: record length, key place and option bits.
struct pair_shape {
    int16_t record_length, key_offset, key_length;
    uint8_t flags;
};

inline bool open_pair(ix_handle &h, const std::string &data, const pair_shape &s, bool create) {
    h = ix_handle();
    memcpy(h.data_name, data.c_str(), std::min(data.size() + 1, sizeof h.data_name));  // 65 bytes: no terminator
    h.record_length = s.record_length, h.key_offset = s.key_offset, h.key_length = s.key_length, h.flags = s.flags;
    if (create)
        ix_create(&h);
    else
        ix_open(&h);
    return h.status == IX_OK;
}

// A record whose key field holds text (zero padded) and whose other bytes
// carry a payload byte.
inline bytes make_record(const pair_shape &s, const std::string &key, uint8_t payload = 0x20) {
    bytes r(size_t(s.record_length), payload);
    std::fill(r.begin() + s.key_offset, r.begin() + s.key_offset + s.key_length, 0);
    memcpy(r.data() + s.key_offset, key.data(), std::min<size_t>(key.size(), size_t(s.key_length)));
    return r;
}

inline std::string key_of(const pair_shape &s, const bytes &r) {
    return std::string(r.begin() + s.key_offset, r.begin() + s.key_offset + s.key_length);
}

// Key order and delivery order of the model, written from the rules, not
// from the engine.
struct order_rules {
    pair_shape shape;
    int roots() const { return (shape.flags & 3) ? 1 : 66; }
    int bucket(uint8_t b) const {
        int c = int8_t(b);
        if (roots() == 1 || c < '0') return 1;
        if (c <= '9') return 2 + (c - '0');
        if (c <= '@') return 12;
        if (c <= 'Z') return 13 + (c - 'A');
        if (c <= '`') return 39;
        if (c <= 'z') return (shape.flags & IX_FOLD_CASE) ? 13 + (c - 'a') : 40 + (c - 'a');
        return 66;
    }
    // Key order over n bytes of two keys.
    int compare(const std::string &a, const std::string &b, size_t n) const {
        if (shape.flags & IX_NUMERIC_KEY) {
            bytes x(a.begin(), a.begin() + 4), y(b.begin(), b.begin() + 4);
            int32_t p = le32(x, 0), q = le32(y, 0);
            return p < q ? -1 : p > q;
        }
        for (size_t i = 0; i < n; ++i) {
            int p = uint8_t(a[i]), q = uint8_t(b[i]);
            if (shape.flags & IX_FOLD_CASE) {
                if (p >= 'A' && p <= 'Z') p += 32;
                if (q >= 'A' && q <= 'Z') q += 32;
            }
            if (p != q) return p < q ? -1 : 1;
        }
        return 0;
    }
    // Delivery order: root blocks first, key order inside.
    bool operator()(const std::string &a, const std::string &b) const {
        int x = bucket(uint8_t(a[0])), y = bucket(uint8_t(b[0]));
        if (x != y) return x < y;
        return compare(a, b, size_t(shape.key_length)) < 0;
    }
};

// Reads a pair from disk without the engine and checks the rules of the
// index: slots without gaps (1), keys rising along each chain (2), no two
// equal keys (3), no empty chain node after a root block (4), every live
// record referenced once and deleted ones by none (5); also that prefixes
// match their records, that each key lies in its own root block's chain,
// and that every block is the header, a chain node or a free block.
// Returns an empty text when all hold, else what broke; fills the records
// in delivery order.
inline std::string check_pair(const std::string &data_path, const std::string &index_path, const order_rules &rules,
                              std::vector<bytes> *delivered = nullptr) {
    bytes ix = read_file(index_path), dat = read_file(data_path);
    if (ix.size() < 128 || ix.size() % 128 != 0) return "index length";
    const size_t rl = size_t(le16(ix, 28)), ko = size_t(le16(ix, 30)), kl = size_t(le16(ix, 32));
    const int roots = le16(ix, 104);
    if (roots != rules.roots()) return "root count";
    if (dat.size() % rl != 0) return "data length";
    const size_t blocks = ix.size() / 128, records = dat.size() / rl;
    std::vector<int> block_use(blocks, 0);
    block_use[0] = 1;
    std::vector<int> record_refs(records, 0);
    std::set<std::string, order_rules> seen(rules);
    if (delivered) delivered->clear();
    for (int root = 1; root <= roots; ++root) {
        std::string last;
        bool any = false;
        for (int32_t off = 128 * root; off != -1;) {
            if (off < 0 || off % 128 != 0 || size_t(off) >= ix.size()) return "chain offset";
            if (block_use[size_t(off / 128)]++) return "block used twice";
            if (off != 128 * root && off <= 128 * roots) return "root block inside a chain";
            int used = 0;
            for (int s = 0; s < 14; ++s) {
                int32_t r = le32(ix, size_t(off + 68 + 4 * s));
                if (r == -1) {
                    if (le32(ix, size_t(off + 12 + 4 * s)) != 0) return "empty slot with a prefix";
                    continue;
                }
                if (used != s) return "gap in a node";  // invariant 1
                ++used;
                if (r < 0 || size_t(r) % rl != 0 || size_t(r) + rl > dat.size()) return "record offset";
                if (record_refs[size_t(r) / rl]++) return "record referenced twice";  // invariant 5
                bytes rec(dat.begin() + r, dat.begin() + r + long(rl));
                std::string key(rec.begin() + long(ko), rec.begin() + long(ko + kl));
                for (size_t i = 0; i < std::min<size_t>(kl, 4); ++i)
                    if (ix[size_t(off + 12 + 4 * s) + i] != rec[ko + i]) return "prefix differs from record";
                if (rules.bucket(uint8_t(key[0])) != root) return "key in a foreign chain";
                if (any && rules.compare(last, key, kl) >= 0) return "keys not rising";  // invariant 2
                if (!seen.insert(key).second) return "duplicate key";                    // invariant 3
                last = key, any = true;
                if (delivered) delivered->push_back(rec);
            }
            if (used == 0 && off != 128 * root) return "empty chain node";  // invariant 4
            off = le32(ix, size_t(off + 124));
        }
    }
    // Deleted records: the free-record list, each marked, none referenced.
    size_t steps = 0;
    for (int32_t r = le32(ix, 20); r != -1; r = le32(dat, size_t(r))) {
        if (r < 0 || size_t(r) % rl != 0 || size_t(r) + rl > dat.size()) return "free record offset";
        if (record_refs[size_t(r) / rl]++) return "deleted record referenced";
        if (dat[size_t(r) + rl - 1] != 0xFF) return "deleted record not marked";
        if (++steps > records) return "free record list loops";
    }
    for (int n : record_refs)
        if (n != 1) return "record neither live nor deleted";
    for (int32_t b = le32(ix, 16); b != -1; b = le32(ix, size_t(b))) {
        if (b < 0 || b % 128 != 0 || size_t(b) >= ix.size()) return "free block offset";
        if (block_use[size_t(b / 128)]++) return "free block in use";
    }
    for (int n : block_use)
        if (n != 1) return "block neither used nor free";
    return "";
}
