// Creating, opening and closing a data file and index file pair.
#include <cstring>
#include <vector>

#include "ixfile/ix_cache.h"
#include "platform/files.h"

FILE *buffer_owner = nullptr;
int32_t buffer_node = -1;

namespace {

int16_t roots_for(uint8_t flags) { return (flags & (IX_SINGLE_CHAIN | IX_NUMERIC_KEY)) ? 1 : IX_BUCKETS; }

// Record and key lengths a pair can work with: the key inside the record,
// and room in a record for the free-list link and the deleted mark.
bool lengths_sound(int16_t record_length, int16_t key_offset, int16_t key_length) {
    return key_offset >= 0 && key_length >= 1 && record_length >= 5 &&
           int(key_offset) + int(key_length) <= int(record_length);
}

void open_handle(ix_handle *h, FILE *index, FILE *data, ix_header *hd) {
    h->index_file = index;
    h->data_file = data;
    h->header = hd;
}

void close_files(ix_handle *h) {
    fclose(h->index_file);
    fclose(h->data_file);
    delete h->header;
    ix_cache_free(h);
    h->index_file = h->data_file = nullptr;
    h->header = nullptr;
}

}  // namespace

void ix_create(ix_handle *h) {
    const int16_t roots = roots_for(h->flags);
    if (!lengths_sound(h->record_length, h->key_offset, h->key_length)) {
        h->status = IX_BAD_KEY;
        return;
    }
    h->status = IX_OK;
    char index_name[70];
    if (ix_index_name(h, index_name) != 0) return;
    if (plat::file_exists(h->data_name) || plat::file_exists(index_name)) {
        h->status = IX_EXISTS;
        return;
    }
    FILE *index = plat::open_file(index_name, "w+b");
    if (!index) {
        h->status = IX_INDEX_OPEN_FAILED;
        return;
    }
    FILE *data = plat::open_file(h->data_name, "w+b");
    if (!data) {
        // Nothing of the pair is left behind.
        fclose(index);
        plat::remove_file(index_name);
        h->status = IX_DATA_OPEN_FAILED;
        return;
    }

    auto *hd = new ix_header;
    hd->initial_block_count = roots + 1;
    hd->free_node_head = -1;
    hd->free_record_head = -1;
    hd->record_length = h->record_length;
    hd->key_offset = h->key_offset;
    hd->key_length = h->key_length;
    hd->block_size = IX_BLOCK_SIZE;
    memcpy(hd->raw + 36, h->data_name, strnlen(h->data_name, 64));
    hd->prefix_width = h->key_length < 4 ? h->key_length : 4;
    hd->node_capacity = IX_NODE_CAPACITY;
    hd->root_count = roots;
    hd->header_changed = 0;
    hd->flags = h->flags;
    hd->magic = IX_MAGIC;
    ix_header_encode(hd);

    // The header, then the empty root blocks.
    std::vector<uint8_t> blocks(size_t(IX_BLOCK_SIZE) * size_t(roots + 1), 0);
    memcpy(blocks.data(), hd->raw, IX_BLOCK_SIZE);
    for (int r = 1; r <= roots; ++r) {
        uint8_t *node = blocks.data() + IX_BLOCK_SIZE * r;
        for (int s = 0; s < IX_NODE_CAPACITY; ++s) ix_set_slot(node, s, nullptr, -1);
        plat::put_le32(node + IX_NODE_NEXT, -1);
    }
    buffer_owner = nullptr;
    if (!ix_write_at(index, 0, blocks.data(), blocks.size()) || fflush(index) != 0) {
        fclose(index);
        fclose(data);
        plat::remove_file(index_name);
        plat::remove_file(h->data_name);
        delete hd;
        h->status = IX_WRITE_FAILED;
        return;
    }
    open_handle(h, index, data, hd);
    h->cache = new ix_cache;
    h->cache->image = std::move(blocks);
    h->cache->data_length = 0;
    h->cache->chains.assign(size_t(roots), ix_chain());
    ix_cover_blocks(h);
}

void ix_open(ix_handle *h) {
    h->status = IX_OK;
    char index_name[70];
    if (ix_index_name(h, index_name) != 0) return;
    FILE *index = plat::open_file(index_name, "r+b");
    if (!index) {
        h->status = IX_INDEX_OPEN_FAILED;
        return;
    }
    FILE *data = plat::open_file(h->data_name, "r+b");
    if (!data) {
        fclose(index);
        h->status = IX_DATA_OPEN_FAILED;
        return;
    }
    auto *hd = new ix_header;
    open_handle(h, index, data, hd);
    // Block 0 must be an index header this engine can work with, and the
    // file must hold the root blocks it announces.
    bool header = ix_read_at(index, 0, hd->raw, IX_BLOCK_SIZE);
    if (header) {
        ix_header_decode(hd);
        header = hd->block_size == IX_BLOCK_SIZE && hd->node_capacity == IX_NODE_CAPACITY &&
                 hd->magic == IX_MAGIC && hd->root_count == roots_for(hd->flags) &&
                 lengths_sound(hd->record_length, hd->key_offset, hd->key_length) &&
                 hd->prefix_width == (hd->key_length < 4 ? hd->key_length : 4);
    }
    if (!header) {
        close_files(h);
        h->status = IX_NOT_INDEX;
        return;
    }
    if (!ix_cache_load(h)) {
        close_files(h);
        return;
    }
    if (int64_t(h->cache->image.size()) < int64_t(IX_BLOCK_SIZE) * (hd->root_count + 1)) {
        close_files(h);
        h->status = IX_NOT_INDEX;
        return;
    }
    h->record_length = hd->record_length;
    h->key_offset = hd->key_offset;
    h->key_length = hd->key_length;
}

void ix_close(ix_handle *h) {
    if (h->header) {
        if (buffer_owner == h->index_file) buffer_owner = nullptr;
        close_files(h);
    }
    h->status = IX_OK;
}
