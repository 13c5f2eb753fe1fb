// Creating, opening and closing a data file and index file pair.
#include <cerrno>
#include <cstring>
#include <vector>

#include "ixfile/ix_internal.h"
#include "platform/files.h"

// The file and node whose entries the last positioning left in the shared buffer; ix_next keeps
// its position only while buffer_owner is its own index file.
FILE *buffer_owner = nullptr;
int32_t buffer_node = IX_NONE;

namespace {

void open_handle(ix_handle *h, FILE *index, FILE *data, ix_header *hd) {
    h->index_file = index;
    h->data_file = data;
    h->header = hd;
}

// Pointers are nulled after the frees, so ix_close sees a closed handle by its null header.
void close_files(ix_handle *h) {
    // Closing the files releases the writer's lock with them.
    fclose(h->index_file);
    fclose(h->data_file);
    delete h->header;
    ix_cache_free(h);
    h->index_file = h->data_file = nullptr;
    h->header = nullptr;
}

// Opens an existing file for reading and writing, or, when the system
// refuses writing, for reading only (writable turns false).
FILE *open_existing(const char *name, bool &writable) {
    FILE *f = plat::open_file(name, "r+b");
    // Read-only is tried only when the refusal is about permission or a read-only file system; any
    // other error, such as a missing file, returns null.
    if (f || (errno != EACCES && errno != EROFS && errno != EPERM)) return f;
    f = plat::open_file(name, "rb");
    if (f) writable = false;
    return f;
}

}  // namespace

void ix_create(ix_handle *h) {
    const int16_t roots = ix_roots_for(h->flags);
    h->read_only = h->damaged = false;
    h->mended = 0;
    // Lengths are checked before anything is made on disk, so a bad key leaves no files.
    if (!ix_lengths_sound(h->record_length, h->key_offset, h->key_length)) {
        h->status = IX_BAD_KEY;
        return;
    }
    h->status = IX_OK;
    char index_name[IX_INDEX_NAME_SIZE];
    if (ix_index_name(h, index_name) != 0) return;
    // Refuses when either file exists, so no pair is overwritten.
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
    // New files: only a process racing this one could hold them.
    ix_keep_from_children(index);
    ix_keep_from_children(data);
    // A lock that cannot be taken does not fail the create; the handle only turns read-only.
    h->read_only = !ix_lock_pair(index, data);

    auto *hd = new ix_header;
    // Block 0 holds the header and blocks 1 to roots the empty root blocks, so a single root gives
    // two blocks.
    hd->initial_block_count = roots + 1;
    hd->free_node_head = IX_NONE;
    hd->free_record_head = IX_NONE;
    hd->record_length = h->record_length;
    hd->key_offset = h->key_offset;
    hd->key_length = h->key_length;
    hd->block_size = IX_BLOCK_SIZE;
    memcpy(hd->raw + IX_HDR_DATA_NAME, h->data_name, strnlen(h->data_name, IX_HDR_DATA_NAME_SIZE));
    // The prefix width is the key length when that is shorter than IX_PREFIX_SIZE, else
    // IX_PREFIX_SIZE.
    hd->prefix_width = h->key_length < IX_PREFIX_SIZE ? h->key_length : IX_PREFIX_SIZE;
    hd->node_capacity = IX_NODE_CAPACITY;
    hd->root_count = roots;
    hd->header_changed = 0;
    hd->flags = h->flags;
    hd->magic = IX_MAGIC;
    ix_header_encode(hd);

    // The header, then the empty root blocks.
    std::vector<uint8_t> blocks(size_t(IX_BLOCK_SIZE) * size_t(roots + 1), 0);
    memcpy(blocks.data(), hd->raw, IX_BLOCK_SIZE);
    for (int r = 1; r <= roots; ++r) ix_clear_node(blocks.data() + IX_BLOCK_SIZE * r);
    // Clears any remembered position, so none left by an earlier handle is taken to belong to the
    // new file.
    buffer_owner = nullptr;
    // A failed write removes both new files, again leaving nothing of the pair.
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
    // The cache takes the bytes just written, so the new index is not read back.
    h->cache->image = std::move(blocks);
    h->cache->data_length = 0;
    h->cache->chains.assign(size_t(roots), ix_chain());
    h->cache->slot_keys.reset(size_t(h->key_length));
    h->cache->stamp = ix_stamp_of(index, data);
    ix_cover_blocks(h);
}

void ix_open(ix_handle *h) {
    h->status = IX_OK;
    h->read_only = h->damaged = false;
    h->mended = 0;
    char index_name[IX_INDEX_NAME_SIZE];
    if (ix_index_name(h, index_name) != 0) return;
    bool writable = true;
    // writable is shared by both opens, so the handle is read-only when either file could be
    // opened only for reading.
    FILE *index = open_existing(index_name, writable);
    if (!index) {
        h->status = IX_INDEX_OPEN_FAILED;
        return;
    }
    FILE *data = open_existing(h->data_name, writable);
    if (!data) {
        fclose(index);
        h->status = IX_DATA_OPEN_FAILED;
        return;
    }
    // The first opener writes; later ones read what it writes.
    ix_keep_from_children(index);
    ix_keep_from_children(data);
    // Read-only also when another process holds the lock.
    h->read_only = !writable || !ix_lock_pair(index, data);
    auto *hd = new ix_header;
    open_handle(h, index, data, hd);
    // Block 0 must be an index header this engine can work with, and the
    // file must hold the root blocks it announces.
    bool header = ix_read_at(index, 0, hd->raw, IX_BLOCK_SIZE);
    if (header) {
        ix_header_decode(hd);
        header = ix_header_sound(hd);
    }
    if (!header) {
        close_files(h);
        h->status = IX_NOT_INDEX;
        return;
    }
    // On failure the status is whatever ix_cache_load set.
    if (!ix_cache_load(h)) {
        close_files(h);
        return;
    }
    // The file must hold the header and every root block: with two roots, at least three blocks.
    if (int64_t(h->cache->image.size()) < int64_t(IX_BLOCK_SIZE) * (hd->root_count + 1)) {
        close_files(h);
        h->status = IX_NOT_INDEX;
        return;
    }
    h->record_length = hd->record_length;
    h->key_offset = hd->key_offset;
    h->key_length = hd->key_length;
    if (!ix_check_open(h)) {
        // The status ix_check_open gave is kept across the close.
        int16_t status = h->status;
        close_files(h);
        h->status = status;
        return;
    }
    h->status = IX_OK;
}

void ix_close(ix_handle *h) {
    if (h->header) {
        // A position this handle left is dropped before its file is closed.
        if (buffer_owner == h->index_file) buffer_owner = nullptr;
        close_files(h);
    }
    // A handle already closed only gets IX_OK.
    h->status = IX_OK;
}
