// The in-memory copy of an open pair: the index image, the chains in order
// and the record keys already read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "ixfile/ix_cache.h"

namespace {

bool file_length(FILE *f, int64_t &len) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0) return false;
    len = st.st_size;
    return true;
}

// Shortens a file that grew back to the length it had.
void cut_to(FILE *f, int64_t length) {
    int64_t now = 0;
    if (file_length(f, now) && now > length && ftruncate(fileno(f), length) != 0) {
        // Nothing more can be done; the status already says the write failed.
    }
}

}  // namespace

bool ix_cache_load(ix_handle *h) {
    if (!h->cache) h->cache = new ix_cache;
    ix_cache *c = h->cache;
    int64_t index_length = 0;
    c->stale = true;
    if (!file_length(h->index_file, index_length) || !file_length(h->data_file, c->data_length) ||
        index_length > INT32_MAX) {
        h->status = IX_READ_FAILED;
        return false;
    }
    c->image.assign(size_t(index_length), 0);
    if (index_length > 0 && !ix_read_at(h->index_file, 0, c->image.data(), size_t(index_length))) {
        h->status = IX_READ_FAILED;
        return false;
    }
    c->chains.assign(size_t(h->header->root_count), ix_chain());
    c->block_chain.clear();
    c->keys_known.clear();
    ix_cover_blocks(h);
    c->keys.clear();
    c->key_known.clear();
    c->stale = false;
    return true;
}

void ix_cover_blocks(ix_handle *h) {
    ix_cache *c = h->cache;
    size_t blocks = (c->image.size() + IX_BLOCK_SIZE - 1) / IX_BLOCK_SIZE;
    if (c->block_chain.size() < blocks) c->block_chain.resize(blocks, 0);
    if (c->keys_known.size() < blocks) {
        // Grown in steps, so that appending blocks one by one stays cheap.
        size_t room = std::max(blocks, c->keys_known.size() + c->keys_known.size() / 2);
        c->keys_known.resize(room, 0);
        c->slot_keys.resize(room * IX_NODE_CAPACITY * size_t(h->header->key_length), 0);
    }
}

namespace {

uint8_t *keys_of_block(ix_handle *h, int32_t node_off) {
    return h->cache->slot_keys.data() + size_t(node_off / IX_BLOCK_SIZE) * IX_NODE_CAPACITY * size_t(h->header->key_length);
}

}  // namespace

const uint8_t *ix_slot_keys(ix_handle *h, int32_t node_off, int count) {
    ix_cache *c = h->cache;
    const size_t block = size_t(node_off / IX_BLOCK_SIZE), kl = size_t(h->header->key_length);
    uint8_t *keys = keys_of_block(h, node_off);
    if (!c->keys_known[block]) {
        const uint8_t *node = ix_block(h, node_off);
        for (int s = 0; s < count; ++s) {
            const uint8_t *key = ix_key_of(h, ix_slot_record(node, s));
            if (!key) return nullptr;
            memcpy(keys + size_t(s) * kl, key, kl);
        }
        c->keys_known[block] = 1;
    }
    return keys;
}

void ix_keys_insert(ix_handle *h, int32_t node_off, int slot, const uint8_t *key) {
    if (!h->cache->keys_known[size_t(node_off / IX_BLOCK_SIZE)]) return;
    const size_t kl = size_t(h->header->key_length);
    uint8_t *keys = keys_of_block(h, node_off);
    memmove(keys + (size_t(slot) + 1) * kl, keys + size_t(slot) * kl, size_t(IX_NODE_CAPACITY - 1 - slot) * kl);
    memcpy(keys + size_t(slot) * kl, key, kl);
}

void ix_keys_remove(ix_handle *h, int32_t node_off, int slot) {
    if (!h->cache->keys_known[size_t(node_off / IX_BLOCK_SIZE)]) return;
    const size_t kl = size_t(h->header->key_length);
    uint8_t *keys = keys_of_block(h, node_off);
    memmove(keys + size_t(slot) * kl, keys + (size_t(slot) + 1) * kl, size_t(IX_NODE_CAPACITY - 1 - slot) * kl);
}

void ix_keys_split(ix_handle *h, int32_t node_off, int32_t fresh_off) {
    ix_cache *c = h->cache;
    const size_t kl = size_t(h->header->key_length), half = IX_NODE_CAPACITY / 2;
    c->keys_known[size_t(fresh_off / IX_BLOCK_SIZE)] = c->keys_known[size_t(node_off / IX_BLOCK_SIZE)];
    memcpy(keys_of_block(h, fresh_off), keys_of_block(h, node_off) + half * kl, (IX_NODE_CAPACITY - half) * kl);
}

void ix_cache_free(ix_handle *h) {
    delete h->cache;
    h->cache = nullptr;
}

bool ix_ready(ix_handle *h) {
    if (!h->cache->stale) return true;
    if (buffer_owner == h->index_file) buffer_owner = nullptr;
    return ix_cache_load(h);
}

bool ix_block_in_file(const ix_handle *h, int32_t off) {
    return off >= 0 && off % IX_BLOCK_SIZE == 0 && int64_t(off) + IX_BLOCK_SIZE <= int64_t(h->cache->image.size());
}

bool ix_chain_ready(ix_handle *h, int root) {
    ix_cache *c = h->cache;
    ix_chain &ch = c->chains[size_t(root - 1)];
    if (ch.loaded) return true;
    const ix_header *hd = h->header;
    const int32_t first_free = IX_BLOCK_SIZE * (hd->root_count + 1);
    ch = ix_chain();
    bool sound = true;
    for (int32_t off = IX_BLOCK_SIZE * root; off != -1;) {
        // Only the root block may lie among the first blocks; a block met
        // twice (a loop, or two chains sharing it) is damage too.
        if (!ix_block_in_file(h, off) || (!ch.nodes.empty() && off < first_free) ||
            c->block_chain[size_t(off / IX_BLOCK_SIZE)] != 0) {
            sound = false;
            break;
        }
        c->block_chain[size_t(off / IX_BLOCK_SIZE)] = uint8_t(root);
        const uint8_t *node = ix_block(h, off);
        int count = 0;
        while (count < IX_NODE_CAPACITY && ix_slot_record(node, count) != -1) ++count;
        for (int s = 0; s < IX_NODE_CAPACITY && sound; ++s) {
            int32_t rec = ix_slot_record(node, s);
            if (s < count ? (rec < 0 || int64_t(rec) + hd->record_length > c->data_length) : rec != -1) sound = false;
        }
        if (count == 0 && !ch.nodes.empty()) sound = false;
        ch.add_node(ch.nodes.size(), off, uint8_t(count));
        if (!sound) break;
        off = ix_next_node(node);
    }
    if (!sound) {
        for (int32_t off : ch.nodes)
            if (ix_block_in_file(h, off) && c->block_chain[size_t(off / IX_BLOCK_SIZE)] == root)
                c->block_chain[size_t(off / IX_BLOCK_SIZE)] = 0;
        ch = ix_chain();
        h->status = IX_DAMAGED;
        return false;
    }
    ch.loaded = true;
    return true;
}

bool ix_all_chains_ready(ix_handle *h) {
    for (int r = 1; r <= h->header->root_count; ++r)
        if (!ix_chain_ready(h, r)) return false;
    return true;
}

// Keys are kept by record number for records on a multiple of the record
// length (all of them in a sound file); others are read each time.
namespace {

bool key_slot(const ix_handle *h, int32_t off, size_t &n) {
    int rl = h->header->record_length;
    if (off < 0 || off % rl != 0) return false;
    n = size_t(off / rl);
    return true;
}

// The place of key n, the table grown (doubling) to hold it.
uint8_t *key_place(ix_cache *c, size_t n, size_t kl) {
    if (n >= c->key_known.size()) {
        size_t size = std::max(n + 1, c->key_known.size() * 2);
        c->key_known.resize(size, 0);
        c->keys.resize(size * kl);
    }
    return c->keys.data() + n * kl;
}

}  // namespace

const uint8_t *ix_key_of(ix_handle *h, int32_t off) {
    ix_cache *c = h->cache;
    const size_t kl = size_t(h->header->key_length);
    size_t n;
    bool keep = key_slot(h, off, n);
    if (keep && n < c->key_known.size() && c->key_known[n]) return c->keys.data() + n * kl;
    static std::vector<uint8_t> loose;
    uint8_t *to;
    if (keep) {
        to = key_place(c, n, kl);
    } else {
        loose.resize(kl);
        to = loose.data();
    }
    if (int64_t(off) + h->header->record_length > c->data_length ||
        !ix_read_at(h->data_file, int64_t(off) + h->header->key_offset, to, kl)) {
        h->status = IX_READ_FAILED;
        return nullptr;
    }
    if (keep) c->key_known[n] = 1;
    return to;
}

void ix_key_store(ix_handle *h, int32_t off, const uint8_t *rec) {
    ix_cache *c = h->cache;
    const size_t kl = size_t(h->header->key_length);
    size_t n;
    if (!key_slot(h, off, n)) return;
    memcpy(key_place(c, n, kl), rec + h->header->key_offset, kl);
    c->key_known[n] = 1;
}

void ix_key_note(ix_handle *h, int32_t off, const uint8_t *rec) {
    size_t n;
    if (key_slot(h, off, n) && n < h->cache->key_known.size() && h->cache->key_known[n]) return;
    ix_key_store(h, off, rec);
}

void ix_key_forget(ix_handle *h, int32_t off) {
    size_t n;
    if (key_slot(h, off, n) && n < h->cache->key_known.size()) h->cache->key_known[n] = 0;
}

void ix_prefix_of(const ix_handle *h, const uint8_t *rec, uint8_t prefix[4]) {
    int at = h->header->key_offset;
    for (int i = 0; i < 4; ++i) prefix[i] = at + i < h->header->record_length ? rec[at + i] : 0;
}

ix_journal::ix_journal(ix_handle *handle)
    : h(handle),
      index_length(int64_t(handle->cache->image.size())),
      data_length(handle->cache->data_length),
      saved_header(*handle->header) {}

bool ix_journal::write_block(int32_t off, const uint8_t *block) {
    ix_cache *c = h->cache;
    item it{true, off, {}};
    int64_t end = int64_t(off) + IX_BLOCK_SIZE;
    if (off < index_length) it.old.assign(c->image.begin() + off, c->image.begin() + std::min(end, index_length));
    items.push_back(std::move(it));
    if (!ix_write_at(h->index_file, off, block, IX_BLOCK_SIZE) || fflush(h->index_file) != 0) return false;
    if (end > int64_t(c->image.size())) {
        c->image.resize(size_t(end), 0);
        ix_cover_blocks(h);
    }
    memcpy(c->image.data() + off, block, IX_BLOCK_SIZE);
    return true;
}

bool ix_journal::write_record(int32_t off, const uint8_t *rec) {
    ix_cache *c = h->cache;
    const int rl = h->header->record_length;
    item it{false, off, {}};
    int64_t end = int64_t(off) + rl;
    if (off < data_length) {
        it.old.resize(size_t(std::min(end, data_length) - off));
        if (!ix_read_at(h->data_file, off, it.old.data(), it.old.size())) return false;
    }
    items.push_back(std::move(it));
    if (!ix_write_at(h->data_file, off, rec, size_t(rl)) || fflush(h->data_file) != 0) return false;
    if (end > c->data_length) c->data_length = end;
    ix_key_store(h, off, rec);
    return true;
}

void ix_journal::undo() {
    for (size_t i = items.size(); i-- > 0;) {
        const item &it = items[i];
        if (!it.old.empty()) ix_write_at(it.index ? h->index_file : h->data_file, it.off, it.old.data(), it.old.size());
    }
    // Blocks and records appended by this operation go again.
    cut_to(h->index_file, index_length);
    cut_to(h->data_file, data_length);
    *h->header = saved_header;
    h->cache->stale = true;
    if (buffer_owner == h->index_file) buffer_owner = nullptr;
    h->status = IX_WRITE_FAILED;
}
