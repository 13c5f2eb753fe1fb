// Reading and writing at offsets, the header block's fields and the index
// file name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ixfile/ix_internal.h"

bool ix_read_at(FILE *f, int64_t off, void *buf, size_t n) {
    if (off < 0) return false;
    auto *p = static_cast<uint8_t *>(buf);
    while (n > 0) {
        ssize_t got = pread(fileno(f), p, n, off);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got, off += got, n -= size_t(got);
    }
    return true;
}

// Written with pwrite on the descriptor: nothing waits in a stream buffer,
// so every write reaches the operating system before the call returns, and
// a process killed after it loses nothing of it.
bool ix_write_at(FILE *f, int64_t off, const void *buf, size_t n) {
    if (off < 0) return false;
    auto *p = static_cast<const uint8_t *>(buf);
    while (n > 0) {
        ssize_t put = pwrite(fileno(f), p, n, off);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put, off += put, n -= size_t(put);
    }
    return true;
}

bool ix_file_length(FILE *f, int64_t &len) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0) return false;
    len = st.st_size;
    return true;
}

bool ix_read_record(ix_handle *h, int32_t off, uint8_t *buf) {
    if (off < 0 || off + int64_t(h->header->record_length) > h->cache->data_length ||
        !ix_read_at(h->data_file, off, buf, size_t(h->header->record_length))) {
        h->status = IX_READ_FAILED;
        return false;
    }
    return true;
}

int16_t ix_roots_for(uint8_t flags) { return (flags & (IX_SINGLE_CHAIN | IX_NUMERIC_KEY)) ? 1 : IX_BUCKETS; }

bool ix_lengths_sound(int16_t record_length, int16_t key_offset, int16_t key_length) {
    return key_offset >= 0 && key_length >= 1 && record_length >= IX_MIN_RECORD_LENGTH &&
           int(key_offset) + int(key_length) <= int(record_length);
}

bool ix_header_sound(const ix_header *hd) {
    return hd->block_size == IX_BLOCK_SIZE && hd->node_capacity == IX_NODE_CAPACITY && hd->magic == IX_MAGIC &&
           hd->root_count == ix_roots_for(hd->flags) &&
           ix_lengths_sound(hd->record_length, hd->key_offset, hd->key_length) &&
           hd->prefix_width == (hd->key_length < IX_PREFIX_SIZE ? hd->key_length : IX_PREFIX_SIZE);
}

void ix_header_decode(ix_header *hd) {
    const uint8_t *r = hd->raw;
    hd->initial_block_count = plat::get_le32(r + IX_HDR_INITIAL_BLOCKS);
    hd->free_node_head = plat::get_le32(r + IX_HDR_FREE_NODE);
    hd->free_record_head = plat::get_le32(r + IX_HDR_FREE_RECORD);
    hd->record_length = plat::get_le16(r + IX_HDR_RECORD_LENGTH);
    hd->key_offset = plat::get_le16(r + IX_HDR_KEY_OFFSET);
    hd->key_length = plat::get_le16(r + IX_HDR_KEY_LENGTH);
    hd->block_size = plat::get_le16(r + IX_HDR_BLOCK_SIZE);
    hd->prefix_width = plat::get_le16(r + IX_HDR_PREFIX_WIDTH);
    hd->node_capacity = plat::get_le16(r + IX_HDR_NODE_CAPACITY);
    hd->root_count = plat::get_le16(r + IX_HDR_ROOT_COUNT);
    hd->header_changed = 0;
    hd->flags = r[IX_HDR_FLAGS];
    hd->magic = plat::get_le16(r + IX_HDR_MAGIC);
}

// Writes the fields into the raw block; bytes the engine does not use keep
// what they held (zero in a file made here). The data name is placed by create.
void ix_header_encode(ix_header *hd) {
    uint8_t *r = hd->raw;
    plat::put_le32(r + IX_HDR_INITIAL_BLOCKS, hd->initial_block_count);
    plat::put_le32(r + IX_HDR_FREE_NODE, hd->free_node_head);
    plat::put_le32(r + IX_HDR_FREE_RECORD, hd->free_record_head);
    plat::put_le16(r + IX_HDR_RECORD_LENGTH, hd->record_length);
    plat::put_le16(r + IX_HDR_KEY_OFFSET, hd->key_offset);
    plat::put_le16(r + IX_HDR_KEY_LENGTH, hd->key_length);
    plat::put_le16(r + IX_HDR_BLOCK_SIZE, hd->block_size);
    plat::put_le16(r + IX_HDR_PREFIX_WIDTH, hd->prefix_width);
    plat::put_le16(r + IX_HDR_NODE_CAPACITY, hd->node_capacity);
    plat::put_le16(r + IX_HDR_ROOT_COUNT, hd->root_count);
    plat::put_le16(r + IX_HDR_CHANGED, hd->header_changed);
    r[IX_HDR_FLAGS] = hd->flags;
    plat::put_le16(r + IX_HDR_MAGIC, hd->magic);
}

int ix_index_name(ix_handle *h, char *out) {
    size_t len = strnlen(h->data_name, sizeof h->data_name);
    if (len > IX_HDR_DATA_NAME_SIZE) {
        h->status = IX_BAD_NAME;
        return 1;
    }
    const char *name = h->data_name;
    h->drive = (len >= 2 && name[1] == ':')
                   ? int16_t((name[0] >= 'a' && name[0] <= 'z' ? name[0] - 32 : name[0]) - '@')
                   : int16_t(0);
    memcpy(out, name, len);
    out[len] = 0;
    // From the last character back to the second: a folder separator ends
    // the look, a dot starts the extension that becomes PTR.
    for (size_t i = len; i-- > 1;) {
        if (name[i] == '\\' || name[i] == '/') break;
        if (name[i] == '.') {
            memcpy(out + i + 1, "PTR", 4);
            return 0;
        }
    }
    memcpy(out + len, ".PTR", 5);
    return 0;
}
