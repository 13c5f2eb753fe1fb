// What the engine keeps in memory of an open pair, and the helpers the
// operations share. The index file is mirrored block for block, so a walk
// along a chain reads memory; each chain's nodes are listed in chain order,
// so a search finds its node by halving instead of walking; and the keys of
// records already read are kept, so equal four-byte prefixes rarely cost a
// read. Every write goes to the file at once and to the mirror with it.
#pragma once

#include <cstdint>
#include <vector>

#include "ixfile/ix.h"
#include "platform/byte_order.h"

// Node block layout.
constexpr int IX_NODE_LINK = 0;
constexpr int IX_NODE_PREFIX = 12;
constexpr int IX_NODE_RECORD = 68;
constexpr int IX_NODE_NEXT = 124;

inline int32_t ix_slot_record(const uint8_t *node, int slot) { return plat::get_le32(node + IX_NODE_RECORD + 4 * slot); }
inline const uint8_t *ix_slot_prefix(const uint8_t *node, int slot) { return node + IX_NODE_PREFIX + 4 * slot; }
inline int32_t ix_next_node(const uint8_t *node) { return plat::get_le32(node + IX_NODE_NEXT); }
inline void ix_set_slot(uint8_t *node, int slot, const uint8_t *prefix, int32_t record) {
    for (int i = 0; i < 4; ++i) node[IX_NODE_PREFIX + 4 * slot + i] = prefix ? prefix[i] : 0;
    plat::put_le32(node + IX_NODE_RECORD + 4 * slot, record);
}
inline void ix_copy_slot(uint8_t *to, int to_slot, const uint8_t *from, int from_slot) {
    ix_set_slot(to, to_slot, ix_slot_prefix(from, from_slot), ix_slot_record(from, from_slot));
}

// What a search needs of one node of a chain, packed in one record so that
// each halving step of a search reads one place in memory: the number of
// entries and two order-keeping numbers for the first sixteen bytes of the
// node's last key (filled when first needed).
struct ix_node_ref {
    uint64_t last0 = 0, last1 = 0;
    uint8_t count = 0;
    uint8_t known = 0;
};

// One chain: its nodes in chain order (the root block first) with what a
// search needs of each, so that most steps of a search compare numbers in
// one small array.
struct ix_chain {
    bool loaded = false;
    std::vector<int32_t> nodes;
    std::vector<ix_node_ref> refs;

    void forget_image(size_t i) { refs[i].known = 0; }
    void add_node(size_t at, int32_t off, uint8_t count) {
        nodes.insert(nodes.begin() + long(at), off);
        ix_node_ref r;
        r.count = count;
        refs.insert(refs.begin() + long(at), r);
    }
    void drop_node(size_t at) {
        nodes.erase(nodes.begin() + long(at));
        refs.erase(refs.begin() + long(at));
    }
};

struct ix_cache {
    std::vector<uint8_t> image;        // the index file, byte for byte
    int64_t data_length = 0;           // length of the data file
    bool stale = false;                // the files may differ from memory: read again
    std::vector<ix_chain> chains;      // per root block
    std::vector<uint8_t> block_chain;  // per index block: root number of its chain, 0 none
    std::vector<uint8_t> keys;         // record keys by record number
    std::vector<uint8_t> key_known;
    int chain = 0;                     // after ix_locate: root and node index of current_node
    size_t index = 0;
    std::vector<uint8_t> slot_keys;     // per index block, the keys of its 14 slots,
    std::vector<uint8_t> keys_known;    // kept in step with the slots once filled
    int64_t free_known = -1;           // free space last reported by the system,
    int64_t free_spent = 0;            // what inserts may have used of it since,
    int64_t free_asked = 0;            // and when it was asked (steady clock, ms)
};

// Grows the per-block tables to cover the index image.
void ix_cover_blocks(ix_handle *h);
// The key image of a record or key (ix_search.cpp).
uint64_t ix_key_image(const ix_handle *h, const uint8_t *key, int from = 0);
// The keys of a node's slots, key_length bytes each, filled on first use;
// nullptr (status set) when a key is unreadable.
const uint8_t *ix_slot_keys(ix_handle *h, int32_t node_off, int count);
// Slot keys follow an insert into, a removal from, or a split of a node.
void ix_keys_insert(ix_handle *h, int32_t node_off, int slot, const uint8_t *key);
void ix_keys_remove(ix_handle *h, int32_t node_off, int slot);
void ix_keys_split(ix_handle *h, int32_t node_off, int32_t fresh_off);

// Reads both files' state into memory afresh; false (status set) on failure.
bool ix_cache_load(ix_handle *h);
void ix_cache_free(ix_handle *h);
// Makes the handle ready for an operation: reads again after a failed write.
bool ix_ready(ix_handle *h);
// Lists and checks the chain of a root block; false (IX_DAMAGED) when it
// loops, leaves the file or contradicts the index rules.
bool ix_chain_ready(ix_handle *h, int root);
bool ix_all_chains_ready(ix_handle *h);
// True when off names a whole block of the index file.
bool ix_block_in_file(const ix_handle *h, int32_t off);
inline const uint8_t *ix_block(const ix_handle *h, int32_t off);

// The key of the record at off (key_length bytes); nullptr (status set)
// when it cannot be read.
const uint8_t *ix_key_of(ix_handle *h, int32_t off);
void ix_key_store(ix_handle *h, int32_t off, const uint8_t *rec);
// Stores the key of a record just read unless it is known already.
void ix_key_note(ix_handle *h, int32_t off, const uint8_t *rec);
void ix_key_forget(ix_handle *h, int32_t off);

// The four bytes at key_offset of a record (zero past its end).
void ix_prefix_of(const ix_handle *h, const uint8_t *rec, uint8_t prefix[4]);

// Reads and writes at an offset, straight to the operating system; false
// on failure or a short count.
bool ix_read_at(FILE *f, int64_t off, void *buf, size_t n);
bool ix_write_at(FILE *f, int64_t off, const void *buf, size_t n);
// Reads a record into buf; false with IX_READ_FAILED.
bool ix_read_record(ix_handle *h, int32_t off, uint8_t *buf);

void ix_header_decode(ix_header *hd);
void ix_header_encode(ix_header *hd);

// The writes of one update, with what they replaced, so that a failed write
// can be undone and both files left as the last completed operation left them.
struct ix_journal {
    struct item {
        bool index;
        int64_t off;
        std::vector<uint8_t> old;
    };
    ix_handle *h;
    int64_t index_length, data_length;
    ix_header saved_header;
    std::vector<item> items;

    explicit ix_journal(ix_handle *handle);
    bool write_block(int32_t off, const uint8_t *block);
    bool write_record(int32_t off, const uint8_t *rec);
    // Undoes every write, restores the header and sets IX_WRITE_FAILED.
    void undo();
};

// Update internals.
bool ix_check_space(ix_handle *h);
bool ix_take_record_slot(ix_handle *h);
int32_t ix_take_node(ix_handle *h);
bool ix_split_node(ix_handle *h, uint8_t *node, ix_journal &j);
bool ix_save_header(ix_handle *h, ix_journal &j);

inline const uint8_t *ix_block(const ix_handle *h, int32_t off) { return h->cache->image.data() + off; }
