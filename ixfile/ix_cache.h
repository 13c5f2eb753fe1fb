// What the engine keeps in memory of an open pair. The index file is
// mirrored block for block, so a walk along a chain reads memory; each
// chain's nodes are listed in chain order, so a search finds its node by
// halving instead of walking; and the keys of each node's entries are kept
// once read, so equal four-byte prefixes rarely cost a read. Every write
// goes to the file at once and to the mirror with it.
//
// Memory for a pair of n records with keys of k bytes in b index blocks:
// the mirror (128 b), the node lists (28 bytes a chain node), the slot keys
// of the nodes searched (14 k a block at most, about 1.4 k n), and a bit per
// record telling whether an entry references it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ixfile/ix_format.h"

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

// The keys of the 14 slots of each index block, key_length bytes each, kept
// in step with the slots once filled. Held in chunks of CHUNK blocks that
// are allocated when a block of theirs is first filled, so the store grows
// without copying and holds no room for blocks never searched.
class ix_slot_key_store {
  public:
    static constexpr size_t CHUNK = 4096;
    void reset(size_t key_length) {
        per_block_ = IX_NODE_CAPACITY * key_length;
        chunks_.clear();
        known_.clear();
    }
    bool known(size_t block) const { return block < known_.size() && known_[block]; }
    void set_known(size_t block, bool k) {
        if (block >= known_.size()) {
            if (!k) return;
            known_.resize(block + 1, 0);
        }
        known_[block] = k;
    }
    // The keys of a block; room is made for them on first use.
    uint8_t *of(size_t block) {
        size_t c = block / CHUNK;
        if (c >= chunks_.size()) chunks_.resize(c + 1);
        if (!chunks_[c]) chunks_[c].reset(new uint8_t[CHUNK * per_block_]);
        return chunks_[c].get() + (block % CHUNK) * per_block_;
    }
    // The keys of a block known to be filled.
    const uint8_t *filled(size_t block) const { return chunks_[block / CHUNK].get() + (block % CHUNK) * per_block_; }

  private:
    size_t per_block_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    std::vector<uint8_t> known_;
};

// When the files were last read: a handle that only reads takes them in
// again when another writer has changed them.
struct ix_file_stamp {
    int64_t index_size = -1, data_size = -1;
    int64_t index_mtime_ns = 0, data_mtime_ns = 0, index_ctime_ns = 0, data_ctime_ns = 0;
    bool operator==(const ix_file_stamp &o) const {
        return index_size == o.index_size && data_size == o.data_size && index_mtime_ns == o.index_mtime_ns &&
               data_mtime_ns == o.data_mtime_ns && index_ctime_ns == o.index_ctime_ns && data_ctime_ns == o.data_ctime_ns;
    }
};

struct ix_cache {
    std::vector<uint8_t> image;        // the index file, byte for byte
    int64_t data_length = 0;           // length of the data file
    bool stale = false;                // the files may differ from memory: read again
    ix_file_stamp stamp;               // of the files as last read (read-only handles)
    std::vector<ix_chain> chains;      // per root block
    std::vector<uint8_t> block_chain;  // per index block: root number of its chain, 0 none
    ix_slot_key_store slot_keys;       // per index block, the keys of its slots
    std::vector<uint64_t> referenced;  // per record number: an entry of a loaded chain names it
    int chain = 0;                     // after ix_locate: root and node index of current_node
    size_t index = 0;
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
void ix_keys_forget(ix_handle *h, int32_t node_off);

// Reads both files' state into memory afresh; false (status set) on failure.
bool ix_cache_load(ix_handle *h);
void ix_cache_free(ix_handle *h);
// Makes the handle ready for an operation: reads the files again after a
// failed write, or, in a read-only handle, after another writer changed them.
bool ix_ready(ix_handle *h);
// Lists and checks the chain of a root block; false (IX_DAMAGED) when it
// loops, leaves the file or contradicts the index rules.
bool ix_chain_ready(ix_handle *h, int root);
bool ix_all_chains_ready(ix_handle *h);
// True when off names a whole block of the index file.
bool ix_block_in_file(const ix_handle *h, int32_t off);
inline const uint8_t *ix_block(const ix_handle *h, int32_t off) { return h->cache->image.data() + off; }

// Whether an entry of a loaded chain names the record at off.
bool ix_is_referenced(const ix_handle *h, int32_t off);
void ix_set_referenced(ix_handle *h, int32_t off, bool on);

// The key of the record at off (key_length bytes), read from the data file
// into space that holds until the next call; nullptr (status set) when it
// cannot be read.
const uint8_t *ix_key_of(ix_handle *h, int32_t off);
