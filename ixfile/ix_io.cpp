// Reading and writing at offsets, and the header block's fields.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ixfile/ix_cache.h"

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
// so every write reaches the operating system before the call returns.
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

bool ix_read_record(ix_handle *h, int32_t off, uint8_t *buf) {
    if (off < 0 || off + int64_t(h->header->record_length) > h->cache->data_length ||
        !ix_read_at(h->data_file, off, buf, size_t(h->header->record_length))) {
        h->status = IX_READ_FAILED;
        return false;
    }
    // Keys are kept in step with every record write, so a key already
    // known is the one just read; only an unknown one is stored.
    ix_key_note(h, off, buf);
    return true;
}

void ix_header_decode(ix_header *hd) {
    const uint8_t *r = hd->raw;
    hd->initial_block_count = plat::get_le32(r + 0);
    hd->free_node_head = plat::get_le32(r + 16);
    hd->free_record_head = plat::get_le32(r + 20);
    hd->record_length = plat::get_le16(r + 28);
    hd->key_offset = plat::get_le16(r + 30);
    hd->key_length = plat::get_le16(r + 32);
    hd->block_size = plat::get_le16(r + 34);
    hd->prefix_width = plat::get_le16(r + 100);
    hd->node_capacity = plat::get_le16(r + 102);
    hd->root_count = plat::get_le16(r + 104);
    hd->header_changed = 0;
    hd->flags = r[108];
    hd->magic = plat::get_le16(r + 126);
}

// Writes the fields into the raw block; bytes the engine does not use keep
// what they held (zero in a file made here). The data name is placed by create.
void ix_header_encode(ix_header *hd) {
    uint8_t *r = hd->raw;
    plat::put_le32(r + 0, hd->initial_block_count);
    plat::put_le32(r + 16, hd->free_node_head);
    plat::put_le32(r + 20, hd->free_record_head);
    plat::put_le16(r + 28, hd->record_length);
    plat::put_le16(r + 30, hd->key_offset);
    plat::put_le16(r + 32, hd->key_length);
    plat::put_le16(r + 34, hd->block_size);
    plat::put_le16(r + 100, hd->prefix_width);
    plat::put_le16(r + 102, hd->node_capacity);
    plat::put_le16(r + 104, hd->root_count);
    plat::put_le16(r + 106, hd->header_changed);
    r[108] = hd->flags;
    plat::put_le16(r + 126, hd->magic);
}

int ix_index_name(ix_handle *h, char *out) {
    size_t len = strnlen(h->data_name, sizeof h->data_name);
    if (len > 64) {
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
