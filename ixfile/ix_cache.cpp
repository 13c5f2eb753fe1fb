// The in-memory copy of an open pair: the index image, the chains in order,
// the keys of the nodes searched and which records the chains name.
#include <algorithm>
#include <cstring>

#include "ixfile/ix_internal.h"

// Marks the cache stale before anything can fail, so a failed load leaves it marked and the next
// ix_ready reads both files again; the stamp is taken before the reads.
bool ix_cache_load(ix_handle *h) {
    if (!h->cache) h->cache = new ix_cache;
    ix_cache *c = h->cache;
    int64_t index_length = 0;
    c->stale = true;
    c->stamp = ix_stamp_of(h->index_file, h->data_file);
    // Offsets are signed 32-bit, so an index longer than INT32_MAX cannot be addressed and is
    // refused like a failed read.
    if (!ix_file_length(h->index_file, index_length) || !ix_file_length(h->data_file, c->data_length) ||
        index_length > INT32_MAX) {
        h->status = IX_READ_FAILED;
        return false;
    }
    c->image.assign(size_t(index_length), 0);
    // Gives back room left over from a larger earlier image.
    c->image.shrink_to_fit();
    if (index_length > 0 && !ix_read_at(h->index_file, 0, c->image.data(), size_t(index_length))) {
        h->status = IX_READ_FAILED;
        return false;
    }
    // Each chain starts unloaded and block ownership, slot keys and referenced bits are emptied,
    // so ix_chain_ready lists every chain afresh against this image.
    c->chains.assign(size_t(h->header->root_count), ix_chain());
    c->block_chain.clear();
    c->slot_keys.reset(size_t(h->header->key_length));
    c->referenced.clear();
    ix_cover_blocks(h);
    c->stale = false;
    return true;
}

void ix_cover_blocks(ix_handle *h) {
    ix_cache *c = h->cache;
    // Rounds up, so an image of 300 bytes covers (300 + 127) / 128 = 3 blocks; the table only
    // grows, so blocks already owned by a chain keep their root number.
    size_t blocks = (c->image.size() + IX_BLOCK_SIZE - 1) / IX_BLOCK_SIZE;
    if (c->block_chain.size() < blocks) c->block_chain.resize(blocks, 0);
}

const uint8_t *ix_slot_keys(ix_handle *h, int32_t node_off, int count) {
    ix_slot_key_store &store = h->cache->slot_keys;
    // Keys are kept per block number: node_off 256 uses block 2.
    const size_t block = size_t(node_off / IX_BLOCK_SIZE), kl = size_t(h->header->key_length);
    if (store.known(block)) return store.filled(block);
    uint8_t *keys = store.of(block);
    const uint8_t *node = ix_block(h, node_off);
    // ix_key_of reuses one buffer, so each key is copied out at once; a failed read returns before
    // set_known, and the block is filled again on its next search.
    for (int s = 0; s < count; ++s) {
        const uint8_t *key = ix_key_of(h, ix_slot_record(node, s));
        if (!key) return nullptr;
        memcpy(keys + size_t(s) * kl, key, kl);
    }
    store.set_known(block, true);
    return keys;
}

void ix_keys_insert(ix_handle *h, int32_t node_off, int slot, const uint8_t *key) {
    ix_slot_key_store &store = h->cache->slot_keys;
    const size_t block = size_t(node_off / IX_BLOCK_SIZE);
    // A block not yet filled is left alone; its keys are read in full when it is next searched.
    if (!store.known(block)) return;
    const size_t kl = size_t(h->header->key_length);
    uint8_t *keys = store.of(block);
    // Moves the keys of slots slot to 12 up one place, dropping the last slot's key: with slot 3,
    // ten keys move and slot 3 takes the new key.
    memmove(keys + (size_t(slot) + 1) * kl, keys + size_t(slot) * kl, size_t(IX_NODE_CAPACITY - 1 - slot) * kl);
    memcpy(keys + size_t(slot) * kl, key, kl);
}

void ix_keys_remove(ix_handle *h, int32_t node_off, int slot) {
    ix_slot_key_store &store = h->cache->slot_keys;
    const size_t block = size_t(node_off / IX_BLOCK_SIZE);
    if (!store.known(block)) return;
    const size_t kl = size_t(h->header->key_length);
    uint8_t *keys = store.of(block);
    // The last slot's bytes are left as they were.
    memmove(keys + size_t(slot) * kl, keys + (size_t(slot) + 1) * kl, size_t(IX_NODE_CAPACITY - 1 - slot) * kl);
}

void ix_keys_split(ix_handle *h, int32_t node_off, int32_t fresh_off) {
    ix_slot_key_store &store = h->cache->slot_keys;
    // The keys of slots 7 to 13 of the split block become slots 0 to 6 of the fresh block.
    const size_t kl = size_t(h->header->key_length), half = IX_NODE_CAPACITY / 2;
    const size_t from = size_t(node_off / IX_BLOCK_SIZE), to = size_t(fresh_off / IX_BLOCK_SIZE);
    if (!store.known(from)) {
        // A reused block may still be marked filled from its earlier use; clearing the mark makes
        // the fresh node read its keys anew.
        store.set_known(to, false);
        return;
    }
    uint8_t *fresh = store.of(to);
    memcpy(fresh, store.filled(from) + half * kl, (IX_NODE_CAPACITY - half) * kl);
    store.set_known(to, true);
}

void ix_keys_forget(ix_handle *h, int32_t node_off) { h->cache->slot_keys.set_known(size_t(node_off / IX_BLOCK_SIZE), false); }

void ix_cache_free(ix_handle *h) {
    delete h->cache;
    h->cache = nullptr;
}

bool ix_ready(ix_handle *h) {
    ix_cache *c = h->cache;
    // Only a read-only handle compares the stamp with the files; a writing handle keeps its mirror
    // until something marks it stale.
    if (!c->stale && h->read_only && !(ix_stamp_of(h->index_file, h->data_file) == c->stamp)) c->stale = true;
    if (!c->stale) return true;
    // The shared node buffer may hold a block of the old image of this index file; dropping its
    // owner makes it be read again.
    if (buffer_owner == h->index_file) buffer_owner = nullptr;
    if (!ix_cache_load(h)) return false;
    // What the writer's open mended it wrote; here it is mended in memory
    // only when this handle cannot write.
    const int16_t mended = h->mended;
    if (!ix_check_open(h)) return false;
    // ix_check_open sets h->mended afresh, so the count from before the reload is added back.
    h->mended = int16_t(mended + h->mended);
    h->status = IX_OK;
    return true;
}

bool ix_block_in_file(const ix_handle *h, int32_t off) {
    // The whole block must lie in the image: with 384 bytes, off 256 passes (256 + 128 = 384) and
    // off 384 fails.
    return off >= 0 && off % IX_BLOCK_SIZE == 0 && int64_t(off) + IX_BLOCK_SIZE <= int64_t(h->cache->image.size());
}

bool ix_is_referenced(const ix_handle *h, int32_t off) {
    const int rl = h->header->record_length;
    // Records are numbered by off / record_length: with record_length 50, off 150 is record 3, bit
    // 3 of word 0; an off between records names none.
    if (off < 0 || off % rl != 0) return false;
    const size_t n = size_t(off / rl);
    const auto &bits = h->cache->referenced;
    return n / 64 < bits.size() && (bits[n / 64] >> (n % 64) & 1);
}

void ix_set_referenced(ix_handle *h, int32_t off, bool on) {
    const int rl = h->header->record_length;
    if (off < 0 || off % rl != 0) return;
    const size_t n = size_t(off / rl);
    auto &bits = h->cache->referenced;
    if (n / 64 >= bits.size()) {
        // Clearing a bit past the table changes nothing; setting one grows the table by at least a
        // quarter, so appends rarely resize it.
        if (!on) return;
        bits.resize(std::max(n / 64 + 1, bits.size() + bits.size() / 4), 0);
    }
    if (on)
        bits[n / 64] |= uint64_t(1) << (n % 64);
    else
        bits[n / 64] &= ~(uint64_t(1) << (n % 64));
}

// Every block of the chain is met once (a block met twice, in this chain
// or another, ends the walk as damage), so the walk is bounded by the
// number of blocks in the file.
bool ix_chain_ready(ix_handle *h, int root) {
    ix_cache *c = h->cache;
    ix_chain &ch = c->chains[size_t(root - 1)];
    if (ch.loaded) return true;
    const ix_header *hd = h->header;
    // Blocks 0 to root_count are the header and roots: with 66 roots, any block after the first
    // lying below 128 × 67 = 8576 is damage.
    const int32_t first_free = IX_BLOCK_SIZE * (hd->root_count + 1);
    ch = ix_chain();
    bool sound = true;
    for (int32_t off = IX_BLOCK_SIZE * root; off != IX_NONE;) {
        // Only the root block may lie among the first blocks; a block met
        // twice (a loop, or two chains sharing it) is damage too.
        if (!ix_block_in_file(h, off) || (!ch.nodes.empty() && off < first_free) ||
            c->block_chain[size_t(off / IX_BLOCK_SIZE)] != 0) {
            sound = false;
            break;
        }
        // Marked before its slots are checked, so a later link back to this block ends the walk.
        c->block_chain[size_t(off / IX_BLOCK_SIZE)] = uint8_t(root);
        const uint8_t *node = ix_block(h, off);
        const int count = ix_slot_count(node);
        // Invariant 1, and every entry names a whole record of the data file.
        for (int s = 0; s < IX_NODE_CAPACITY && sound; ++s) {
            int32_t rec = ix_slot_record(node, s);
            if (s < count ? (rec < 0 || int64_t(rec) + hd->record_length > c->data_length) : rec != IX_NONE) sound = false;
        }
        // Invariant 4.
        if (count == 0 && !ch.nodes.empty()) sound = false;
        // Added even when unsound, so the cleanup below unmarks it.
        ch.add_node(ch.nodes.size(), off, uint8_t(count));
        if (!sound) break;
        off = ix_next_node(node);
    }
    if (!sound) {
        // Only blocks this walk marked with this root are unmarked; a block that ended the walk as
        // another chain's was never added and keeps its owner.
        for (int32_t off : ch.nodes)
            if (ix_block_in_file(h, off) && c->block_chain[size_t(off / IX_BLOCK_SIZE)] == root)
                c->block_chain[size_t(off / IX_BLOCK_SIZE)] = 0;
        ch = ix_chain();
        h->status = IX_DAMAGED;
        return false;
    }
    // Records are marked referenced only once the whole chain has proved sound.
    for (size_t i = 0; i < ch.nodes.size(); ++i) {
        const uint8_t *node = ix_block(h, ch.nodes[i]);
        for (int s = 0; s < ch.refs[i].count; ++s) ix_set_referenced(h, ix_slot_record(node, s), true);
    }
    ch.loaded = true;
    return true;
}

bool ix_all_chains_ready(ix_handle *h) {
    for (int r = 1; r <= h->header->root_count; ++r)
        if (!ix_chain_ready(h, r)) return false;
    return true;
}

const uint8_t *ix_key_of(ix_handle *h, int32_t off) {
    // One buffer for all handles: each call overwrites the key the last one returned.
    static std::vector<uint8_t> key;
    const ix_header *hd = h->header;
    key.resize(size_t(hd->key_length));
    // The bound is the data length read at the last load, not the file as it stands now.
    if (off < 0 || int64_t(off) + hd->record_length > h->cache->data_length ||
        !ix_read_at(h->data_file, int64_t(off) + hd->key_offset, key.data(), key.size())) {
        h->status = IX_READ_FAILED;
        return nullptr;
    }
    return key.data();
}

void ix_prefix_of(const ix_handle *h, const uint8_t *rec, uint8_t prefix[4]) {
    int at = h->header->key_offset;
    // Bytes past the record's end read as zero: with record_length 10 and key_offset 8 the prefix
    // is rec[8], rec[9], 0, 0.
    for (int i = 0; i < IX_PREFIX_SIZE; ++i) prefix[i] = at + i < h->header->record_length ? rec[at + i] : 0;
}
