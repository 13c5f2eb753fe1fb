// The plain walk-from-disk version of the engine's algorithms (declared in
// reference_engine.h), used by the tests that prove the engine's files,
// statuses and positions equal those of the algorithms as written.
#include "reference_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// With 14 slots a node holds 12 leading bytes, 14 four-byte prefixes at 12..67, 14 four-byte
// record offsets at 68..123 and a four-byte next link at 124, which is 128 bytes in all.
constexpr int BLOCK = 128, SLOTS = 14;
// Marks the end of next_char's walk, since that walk never yields a character above '{'.
constexpr int NO_CHAR = 1000;

// Every handle shares this one node buffer. buffer_owner records whose index file it was last read
// from, and ref_next trusts the buffer's contents only when the owner is its own file.
uint8_t node_buffer[BLOCK];
// Lets ref_delete rewrite the previous node's link without losing the node being emptied in
// node_buffer.
uint8_t link_buffer[BLOCK];
FILE *buffer_owner = nullptr;

// Little-endian: bytes 01 00 00 00 read as 1, and FF FF FF FF read back as -1.
int32_t get32(const uint8_t *p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
void put32(uint8_t *p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}
// The int16_t cast sign-extends, so FF FF reads as -1.
int16_t get16(const uint8_t *p) { return int16_t(p[0] | p[1] << 8); }
void put16(uint8_t *p, int v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

int32_t free_node_head(ref_handle *h) { return get32(h->header + 16); }
int32_t free_record_head(ref_handle *h) { return get32(h->header + 20); }
int root_count(ref_handle *h) { return get16(h->header + 104); }
int prefix_width(ref_handle *h) { return get16(h->header + 100); }
uint8_t hflags(ref_handle *h) { return h->header[108]; }

int32_t rec_at(const uint8_t *node, int s) { return get32(node + 68 + 4 * s); }
const uint8_t *prefix_at(const uint8_t *node, int s) { return node + 12 + 4 * s; }
int32_t next_of(const uint8_t *node) { return get32(node + 124); }
// A null prefix stores four zero bytes. Freed slots always get a null prefix and record offset -1,
// which is what the walks treat as empty.
void set_slot(uint8_t *node, int s, const uint8_t *prefix, int32_t rec) {
    for (int i = 0; i < 4; ++i) node[12 + 4 * s + i] = prefix ? prefix[i] : 0;
    put32(node + 68 + 4 * s, rec);
}
void copy_slot(uint8_t *to, int ts, const uint8_t *from, int fs) { set_slot(to, ts, prefix_at(from, fs), rec_at(from, fs)); }

// A short read, such as past the end of the file, leaves the block all zeros instead of partly
// stale.
void read_block(FILE *f, int32_t off, uint8_t *b) {
    fseek(f, off, SEEK_SET);
    if (fread(b, 1, BLOCK, f) != size_t(BLOCK)) memset(b, 0, BLOCK);
}
void write_block(FILE *f, int32_t off, const uint8_t *b) {
    fseek(f, off, SEEK_SET);
    fwrite(b, 1, BLOCK, f);
}
void read_record(ref_handle *h, int32_t off, uint8_t *r) {
    fseek(h->data_file, off, SEEK_SET);
    // A record that cannot be read in full comes back as zeros, so a key comparison against it
    // fails instead of using leftover bytes.
    if (fread(r, 1, size_t(h->record_length), h->data_file) != size_t(h->record_length)) memset(r, 0, size_t(h->record_length));
}
void write_record(ref_handle *h, int32_t off, const uint8_t *r) {
    fseek(h->data_file, off, SEEK_SET);
    fwrite(r, 1, size_t(h->record_length), h->data_file);
    fflush(h->data_file);
}
// Gives the offset where an appended block or record will start.
int32_t length_of(FILE *f) {
    fseek(f, 0, SEEK_END);
    return int32_t(ftell(f));
}

void key4_of(ref_handle *h, const uint8_t *rec, uint8_t *k4) {
    // Bytes that would lie past the record's end become 0, so a key near the record's tail still
    // yields four prefix bytes.
    for (int i = 0; i < 4; ++i) k4[i] = h->key_offset + i < h->record_length ? rec[h->key_offset + i] : 0;
}

// With flag 0x02 the first four bytes are compared as signed little-endian integers and n is
// ignored. Otherwise bytes compare unsigned, and with 0x04 A-Z fold to lower case, so "ABC"
// against "abd" gives -1.
int compare(ref_handle *h, const uint8_t *a, const uint8_t *b, int n) {
    if (hflags(h) & 0x02) {
        int32_t p = get32(a), q = get32(b);
        return p < q ? -1 : p > q;
    }
    for (int i = 0; i < n; ++i) {
        int p = a[i], q = b[i];
        if (hflags(h) & 0x04) {
            if (p >= 'A' && p <= 'Z') p += 32;
            if (q >= 'A' && q <= 'Z') q += 32;
        }
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

int root_of(ref_handle *h, uint8_t byte) {
    // The int8_t cast makes bytes from 0x80 up negative, so they fall into root 1 like any
    // character below '0'. For example '0' gives 2, 'A' gives 13, 'a' gives 13 with folding and 40
    // without, and anything above 'z' gives 66.
    int c = int8_t(byte);
    if (root_count(h) == 1 || c < '0') return 1;
    if (c <= '9') return c - 46;
    if (c <= '@') return 12;
    if (c <= 'Z') return c - 52;
    if (c <= '`') return 39;
    if (c <= 'z') return (hflags(h) & 0x04) ? c - 84 : c - 57;
    return 66;
}

int first_char(ref_handle *h, const uint8_t *rec) {
    int c = int8_t(rec[h->key_offset]);
    // With folding, lower-case letters are raised to upper case so that next_char's walk starts in
    // the upper-case range.
    if ((hflags(h) & 0x04) && c >= 'a' && c <= 'z') c -= 32;
    return c;
}
int next_char(ref_handle *h, int c) {
    ++c;
    // With folding, the step after '`' jumps straight to '{', because a..z share buckets with A..Z
    // already visited.
    if ((hflags(h) & 0x04) && c >= 'a' && c <= 'z') c = '{';
    return c <= '{' ? c : NO_CHAR;
}

// The chain walk, node by node from the root block.
bool locate(ref_handle *h, const uint8_t *rec, int n, std::vector<uint8_t> &copy) {
    const uint8_t *key = rec + h->key_offset;
    uint8_t k4[4];
    key4_of(h, rec, k4);
    // n is 0 for a whole-key search. For a partial search with a prefix width of 4 and n=2, rlen
    // and plen are both 2.
    int rlen = n == 0 ? h->key_length : n;
    int plen = n == 0 ? prefix_width(h) : std::min(prefix_width(h), n);
    // Block 0 is the header, so root r starts at byte 128*r.
    int32_t b = BLOCK * root_of(h, key[0]);
    bool finished = false, found = false;
    copy.assign(size_t(h->record_length), 0);
    while (b != -1 && !finished) {
        h->current_slot = 0;
        buffer_owner = h->index_file;
        read_block(h->index_file, b, node_buffer);
        h->previous_node = h->current_node;
        h->current_node = b;
        // The link is taken before the slots are scanned. previous_node keeps the predecessor that
        // ref_delete relinks.
        b = next_of(node_buffer);
        while (h->current_slot < SLOTS && !finished) {
            int s = h->current_slot;
            int32_t r = rec_at(node_buffer, s);
            if (r == -1) {
                // An empty slot in the chain's last node ends the search at the insertion point.
                // In any other node the rest of that node is skipped.
                if (next_of(node_buffer) == -1)
                    finished = true;
                else
                    h->current_slot = SLOTS;
            } else if (hflags(h) & 0x02) {
                // In integer mode the four-byte prefix is the whole key, so no record is read.
                int c = compare(h, prefix_at(node_buffer, s), k4, 4);
                if (c < 0) {
                    ++h->current_slot;
                } else {
                    finished = true;
                    if (c == 0) {
                        found = true;
                        h->current_record = r;
                        read_record(h, r, copy.data());
                    }
                }
            } else {
                int c = compare(h, prefix_at(node_buffer, s), key, plen);
                // Only an equal prefix costs a record read. The full-key comparison then decides
                // both the order and whether the key was found.
                if (c == 0) {
                    h->current_record = r;
                    read_record(h, r, copy.data());
                    c = compare(h, copy.data() + h->key_offset, key, rlen);
                }
                // The walk stops at the first entry not below the key, so a failed search leaves
                // current_node and current_slot on the slot where the key belongs.
                if (c < 0)
                    ++h->current_slot;
                else
                    finished = true, found = c == 0;
            }
        }
    }
    return found;
}

void save_header(ref_handle *h) {
    // The header is written only when an operation has marked it changed, and the mark is cleared
    // first.
    if (h->header_changed != 1) return;
    h->header_changed = 0;
    write_block(h->index_file, 0, h->header);
    fflush(h->index_file);
}

}  // namespace

std::string ref_index_name(const std::string &name) {
    // The scan runs backwards from the last character down to index 1 and stops at a path
    // separator. "A.B.C" gives "A.B.PTR", while "dir.x/LIST" gives "dir.x/LIST.PTR".
    for (size_t i = name.size(); i-- > 1;) {
        if (name[i] == '\\' || name[i] == '/') break;
        if (name[i] == '.') return name.substr(0, i + 1) + "PTR";
    }
    return name + ".PTR";
}

void ref_create(ref_handle *h) {
    // Either of the two low flag bits selects a single root chain; otherwise the file gets 66
    // roots.
    int roots = (h->flags & 3) ? 1 : 66;
    h->status = 0;
    std::string index = ref_index_name(h->data_name);
    h->index_file = fopen(index.c_str(), "w+b");
    h->data_file = fopen(h->data_name.c_str(), "w+b");
    memset(h->header, 0, BLOCK);
    // Counts blocks: the header plus one per root.
    put32(h->header, roots + 1);
    put32(h->header + 16, -1);
    put32(h->header + 20, -1);
    put16(h->header + 28, h->record_length);
    put16(h->header + 30, h->key_offset);
    put16(h->header + 32, h->key_length);
    put16(h->header + 34, BLOCK);
    strncpy(reinterpret_cast<char *>(h->header + 36), h->data_name.c_str(), 64);
    // The prefix stored in an entry holds at most four key bytes.
    put16(h->header + 100, std::min<int>(h->key_length, 4));
    put16(h->header + 102, SLOTS);
    put16(h->header + 104, roots);
    h->header[108] = h->flags;
    put16(h->header + 126, 0x0212);
    write_block(h->index_file, 0, h->header);
    memset(node_buffer, 0, BLOCK);
    for (int s = 0; s < SLOTS; ++s) set_slot(node_buffer, s, nullptr, -1);
    put32(node_buffer + 124, -1);
    // Each root starts as an empty node with no successor.
    for (int r = 1; r <= roots; ++r) write_block(h->index_file, BLOCK * r, node_buffer);
    fflush(h->index_file);
    // node_buffer now holds a blank node rather than a node of any open file.
    buffer_owner = nullptr;
}

void ref_open(ref_handle *h) {
    h->status = 0;
    h->index_file = fopen(ref_index_name(h->data_name).c_str(), "r+b");
    h->data_file = fopen(h->data_name.c_str(), "r+b");
    read_block(h->index_file, 0, h->header);
    // The shape comes from the header, so the caller's values are overwritten.
    h->record_length = get16(h->header + 28);
    h->key_offset = get16(h->header + 30);
    h->key_length = get16(h->header + 32);
}

void ref_close(ref_handle *h) {
    // Releases the shared buffer so a later handle does not take this file's node as its own.
    if (buffer_owner == h->index_file) buffer_owner = nullptr;
    fclose(h->index_file);
    fclose(h->data_file);
    h->index_file = h->data_file = nullptr;
    h->status = 0;
}

void ref_find(ref_handle *h, void *rec) {
    std::vector<uint8_t> copy;
    h->status = 0;
    // On success the whole stored record replaces the caller's. On failure the caller's record is
    // left as it was.
    if (locate(h, static_cast<uint8_t *>(rec), 0, copy))
        memcpy(rec, copy.data(), copy.size());
    else
        h->status = 5;
}

void ref_find_partial(ref_handle *h, void *rec_in, int16_t n) {
    auto *rec = static_cast<uint8_t *>(rec_in);
    h->status = 0;
    // Integer keys have no partial form, so status is 11. n=0 means the first record, and n beyond
    // the key length gives 12.
    if (hflags(h) & 0x02) {
        h->status = 11;
        return;
    }
    if (n == 0) {
        ref_first(h, rec);
        return;
    }
    if (n < 0 || n > h->key_length) {
        h->status = 12;
        return;
    }
    std::vector<uint8_t> copy;
    if (locate(h, rec, n, copy)) {
        memcpy(rec, copy.data(), copy.size());
        return;
    }
    h->status = 5;
    // After a failed search the insertion slot, if occupied, holds the next key in order, and that
    // record is returned with status 5.
    if (h->current_slot < SLOTS && rec_at(node_buffer, h->current_slot) != -1) {
        h->current_record = rec_at(node_buffer, h->current_slot);
        read_record(h, h->current_record, rec);
        return;
    }
    if (root_count(h) == 1) {
        h->status = -1;
        return;
    }
    uint8_t c0 = rec[h->key_offset];
    // With many roots the search moves to each later first character in turn and returns the first
    // record found starting with that character. If none is found, the original first byte is
    // restored and status is -1.
    for (int c = next_char(h, first_char(h, rec)); c != NO_CHAR; c = next_char(h, c)) {
        rec[h->key_offset] = uint8_t(c);
        if (locate(h, rec, 1, copy)) {
            memcpy(rec, copy.data(), copy.size());
            return;
        }
    }
    rec[h->key_offset] = c0;
    h->status = -1;
}

void ref_first(ref_handle *h, void *rec) {
    h->status = -1;
    h->current_slot = 0;
    buffer_owner = h->index_file;
    // Only the root and at most one successor are examined for each bucket, in bucket order.
    // Status stays -1 if every bucket is empty.
    for (int r = 1; r <= root_count(h); ++r) {
        read_block(h->index_file, BLOCK * r, node_buffer);
        int32_t at = BLOCK * r;
        if (rec_at(node_buffer, 0) == -1 && next_of(node_buffer) != -1) {
            at = next_of(node_buffer);
            read_block(h->index_file, at, node_buffer);
        }
        if (rec_at(node_buffer, 0) != -1) {
            h->current_node = at;
            h->current_record = rec_at(node_buffer, 0);
            read_record(h, h->current_record, static_cast<uint8_t *>(rec));
            h->status = 0;
            return;
        }
    }
}

void ref_next(ref_handle *h, void *rec_in) {
    auto *rec = static_cast<uint8_t *>(rec_in);
    h->status = 0;
    bool holds = false;
    // The fast path keeps the current position only if the shared buffer is this file's and the
    // slot still names rec's key. In string mode the stored record is reread to confirm the full
    // key.
    if (buffer_owner == h->index_file && h->current_slot >= 0 && h->current_slot < SLOTS) {
        int32_t at = rec_at(node_buffer, h->current_slot);
        uint8_t k4[4];
        key4_of(h, rec, k4);
        if (at != -1 && compare(h, prefix_at(node_buffer, h->current_slot), (hflags(h) & 2) ? k4 : rec + h->key_offset,
                                prefix_width(h)) == 0) {
            if (hflags(h) & 0x02) {
                holds = true;
            } else {
                std::vector<uint8_t> tmp(size_t(h->record_length));
                read_record(h, at, tmp.data());
                holds = compare(h, tmp.data() + h->key_offset, rec + h->key_offset, h->key_length) == 0;
            }
        }
    }
    if (!holds) {
        std::vector<uint8_t> copy;
        // Otherwise the position is found again from rec's key, and status is 6 if that key is no
        // longer present.
        if (!locate(h, rec, 0, copy)) {
            h->status = 6;
            return;
        }
    }
    int c = first_char(h, rec);
    int bucket = root_of(h, rec[h->key_offset]);
    for (;;) {
        bool read = false;
        ++h->current_slot;
        if (h->current_slot >= SLOTS) {
            h->current_slot = 0;
            h->current_node = next_of(node_buffer);
            if (h->current_node == -1) {
                if (root_count(h) == 1) {
                    h->status = -1;
                    return;
                }
                // At a chain's end the walk steps through later characters until one falls into a
                // different bucket. For example, from 'A' (bucket 13) the next is 'B' (bucket 14).
                int root = bucket;
                while (root == bucket) {
                    c = next_char(h, c);
                    if (c == NO_CHAR) {
                        h->status = -1;
                        return;
                    }
                    root = root_of(h, uint8_t(c));
                }
                bucket = root;
                h->current_node = BLOCK * root;
            }
            read = true;
        }
        if (read) {
            read_block(h->index_file, h->current_node, node_buffer);
            buffer_owner = h->index_file;
        }
        int32_t at = rec_at(node_buffer, h->current_slot);
        if (at != -1) {
            h->current_record = at;
            read_record(h, at, rec);
            return;
        }
    }
}

namespace {

void split(ref_handle *h) {
    int32_t fresh_at;
    uint8_t fresh[BLOCK];
    // A reused node's first four bytes hold the next free node. Without a free node, the new node
    // goes at the end of the file.
    if (free_node_head(h) != -1) {
        fresh_at = free_node_head(h);
        read_block(h->index_file, fresh_at, fresh);
        put32(h->header + 16, get32(fresh));
        h->header_changed = 1;
    } else {
        fresh_at = length_of(h->index_file);
    }
    // The copy is taken before the link is rewritten, so the new node inherits the old successor
    // while the old node links to the new one.
    memcpy(fresh, node_buffer, BLOCK);
    put32(node_buffer + 124, fresh_at);
    for (int i = 7; i < SLOTS; ++i) {
        copy_slot(fresh, i - 7, node_buffer, i);
        set_slot(fresh, i, nullptr, -1);
        set_slot(node_buffer, i, nullptr, -1);
    }
    // The half that will receive the new entry stays in node_buffer and is written by ref_insert.
    // For example, slot 10 becomes slot 3 of the new node, and the old node is written here.
    if (h->current_slot < 7) {
        write_block(h->index_file, fresh_at, fresh);
    } else {
        write_block(h->index_file, h->current_node, node_buffer);
        h->current_slot = int16_t(h->current_slot - 7);
        h->current_node = fresh_at;
        memcpy(node_buffer, fresh, BLOCK);
    }
    fflush(h->index_file);
}

}  // namespace

void ref_insert(ref_handle *h, void *rec_in) {
    auto *rec = static_cast<uint8_t *>(rec_in);
    h->status = 0;
    std::vector<uint8_t> copy;
    // A key already present gives status 4 and writes nothing.
    if (locate(h, rec, 0, copy)) {
        h->status = 4;
        return;
    }
    if (free_record_head(h) != -1) {
        h->current_record = free_record_head(h);
        std::vector<uint8_t> old(size_t(h->record_length));
        read_record(h, h->current_record, old.data());
        // A freed record's first four bytes link to the next free record, so that link becomes the
        // new head.
        put32(h->header + 20, get32(old.data()));
        h->header_changed = 1;
    } else {
        h->current_record = length_of(h->data_file);
    }
    if (h->current_slot == SLOTS || rec_at(node_buffer, h->current_slot) != -1) {
        // A full node is split first, then entries from the insertion slot onward move one slot
        // right to open a place.
        if (rec_at(node_buffer, SLOTS - 1) != -1) split(h);
        for (int i = SLOTS - 2; i >= h->current_slot; --i) copy_slot(node_buffer, i + 1, node_buffer, i);
    }
    uint8_t k4[4];
    key4_of(h, rec, k4);
    set_slot(node_buffer, h->current_slot, k4, h->current_record);
    // The node is written and flushed before the record, and the header is saved last.
    write_block(h->index_file, h->current_node, node_buffer);
    fflush(h->index_file);
    write_record(h, h->current_record, rec);
    save_header(h);
}

void ref_replace(ref_handle *h, void *rec) {
    h->status = 0;
    std::vector<uint8_t> copy;
    // The record is overwritten in place at its found offset, and the index is untouched.
    if (locate(h, static_cast<uint8_t *>(rec), 0, copy))
        write_record(h, h->current_record, static_cast<uint8_t *>(rec));
    else
        h->status = 5;
}

void ref_delete(ref_handle *h, void *rec) {
    h->status = 0;
    std::vector<uint8_t> copy;
    if (!locate(h, static_cast<uint8_t *>(rec), 0, copy)) {
        h->status = 5;
        return;
    }
    // Later entries move one slot left, and the last slot is cleared.
    for (int i = h->current_slot; i < SLOTS - 1; ++i) copy_slot(node_buffer, i, node_buffer, i + 1);
    set_slot(node_buffer, SLOTS - 1, nullptr, -1);
    // Only overflow nodes, those past the last root block, are unlinked and pushed onto the free
    // node list. A root stays in place even when empty.
    if (rec_at(node_buffer, 0) == -1 && h->current_node > BLOCK * root_count(h)) {
        read_block(h->index_file, h->previous_node, link_buffer);
        put32(link_buffer + 124, next_of(node_buffer));
        write_block(h->index_file, h->previous_node, link_buffer);
        put32(node_buffer, free_node_head(h));
        put32(node_buffer + 124, -1);
        put32(h->header + 16, h->current_node);
        h->header_changed = 1;
    }
    write_block(h->index_file, h->current_node, node_buffer);
    fflush(h->index_file);
    // The deleted record holds the old free-list head in its first four bytes, ends in 0xFF, and
    // becomes the new head.
    put32(copy.data(), free_record_head(h));
    copy[size_t(h->record_length - 1)] = 0xFF;
    put32(h->header + 20, h->current_record);
    h->header_changed = 1;
    write_record(h, h->current_record, copy.data());
    save_header(h);
}

TEST(ReferenceEngine, FormsIndexNamesByTheSameRule) {
    // The extension is replaced after the last dot. The second case shows that only the final
    // extension is replaced.
    EXPECT_EQ(ref_index_name("CLIENTS.ADR"), "CLIENTS.PTR");
    EXPECT_EQ(ref_index_name("A.B.C"), "A.B.PTR");
    EXPECT_EQ(ref_index_name("dir.x/LIST"), "dir.x/LIST.PTR");
}
