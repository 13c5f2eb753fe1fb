// The writes of one update and their undoing after a failed write.
#include "ixfile/ix_journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Shortens a file that grew back to the length it had.
void cut_to(FILE *f, int64_t length) {
    // Does nothing when the length cannot be read or the file is not longer than length, so a file
    // the update never grew keeps its size; for example, a saved length of 8192 and a current
    // length of 12288 cut the file back to 8192.
    int64_t now = 0;
    if (ix_file_length(f, now) && now > length && ftruncate(fileno(f), length) != 0) {
        // Nothing more can be done; the status already says the write failed.
    }
}

}  // namespace

// Snapshots the index image length, the data length and a header copy before any write, so undo
// can tell appended bytes from replaced ones and restore the header.
ix_journal::ix_journal(ix_handle *handle)
    : h(handle),
      index_length(int64_t(handle->cache->image.size())),
      data_length(handle->cache->data_length),
      saved_header(*handle->header) {}

bool ix_journal::write_block(int32_t off, const uint8_t *block) {
    ix_cache *c = h->cache;
    item it{true, off, {}};
    int64_t end = int64_t(off) + IX_BLOCK_SIZE;
    // Only bytes inside the index as it was at the start are kept; a block reaching past that
    // length keeps just its leading part, and the rest goes when undo truncates.
    if (off < index_length) it.old.assign(c->image.begin() + off, c->image.begin() + std::min(end, index_length));
    // The item is recorded before the write, so a write that fails halfway is still undone.
    items.push_back(std::move(it));
    if (!ix_write_at(h->index_file, off, block, IX_BLOCK_SIZE) || fflush(h->index_file) != 0) return false;
    if (end > int64_t(c->image.size())) {
        c->image.resize(size_t(end), 0);
        ix_cover_blocks(h);
    }
    // The cached image changes only after the write and flush succeed.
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
        // A failed read returns before the item is pushed, and nothing has been written yet.
        if (!ix_read_at(h->data_file, off, it.old.data(), it.old.size())) return false;
    }
    items.push_back(std::move(it));
    if (!ix_write_at(h->data_file, off, rec, size_t(rl)) || fflush(h->data_file) != 0) return false;
    // The cached data length only grows here; undo cuts it back through the file.
    if (end > c->data_length) c->data_length = end;
    return true;
}

bool ix_journal::save_header() {
    ix_header *hd = h->header;
    if (hd->header_changed != 1) return true;
    // The flag is cleared before encoding, and the header goes through write_block at offset 0, so
    // it is journaled like any block.
    hd->header_changed = 0;
    ix_header_encode(hd);
    return write_block(0, hd->raw);
}

void ix_journal::undo() {
    // Walks backwards, so when one place was written twice the bytes from before the update are
    // restored last and win.
    for (size_t i = items.size(); i-- > 0;) {
        const item &it = items[i];
        // Items with no saved bytes lay wholly past the old lengths; the truncation below removes
        // them, and failed restore writes are not retried.
        if (!it.old.empty()) ix_write_at(it.index ? h->index_file : h->data_file, it.off, it.old.data(), it.old.size());
    }
    // Blocks and records appended by this operation go again.
    cut_to(h->index_file, index_length);
    cut_to(h->data_file, data_length);
    *h->header = saved_header;
    // The image no longer matches the files after undo, so it is marked stale.
    h->cache->stale = true;
    // This handle's remembered position may name a block that was undone, so ix_next must not
    // trust it.
    if (buffer_owner == h->index_file) buffer_owner = nullptr;
    h->status = IX_WRITE_FAILED;
}
