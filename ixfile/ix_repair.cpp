// The check made when a pair is opened. A writer killed between two writes
// of this engine leaves only space nobody uses (ix_format.h). A writer that
// wrote in another order (an index entry before its record, the header
// last) can leave more, each the trace of the one operation it was doing:
//   - one entry naming the record place at the end of the data file that
//     its append never filled: the entry is taken out;
//   - one entry naming the deleted record at the head of the free list,
//     which its reuse never wrote. When that record does not carry the
//     entry's key prefix, it is not the entry's record: the entry is taken
//     out. When it does, the record may be live (a live record may end in
//     the deleted mark too), so the free list is cut off instead: its
//     records become unused space and no record named by an entry is ever
//     written over.
// A chain node emptied by taking an entry out leaves its chain. Anything
// else that contradicts the rules is left alone and marks the handle
// damaged: the operations that meet it give IX_DAMAGED, and ix_rebuild
// makes a new index from the data file.
#include <cstring>
#include <vector>

#include "ixfile/ix_internal.h"

namespace {

struct entry_place {
    int32_t node = IX_NONE, previous = IX_NONE;
    int slot = -1;
};

enum class leftover { none, entry, free_list };

// Walks every chain once, each block at most once, and finds the first
// leftover to mend.
leftover find_leftover(ix_handle *h, entry_place &found) {
    const ix_cache *c = h->cache;
    const ix_header *hd = h->header;
    const int rl = hd->record_length;
    const int64_t append_at = c->data_length - c->data_length % rl;
    const int32_t free_head = hd->free_record_head;
    std::vector<uint8_t> seen(c->image.size() / IX_BLOCK_SIZE, 0);
    std::vector<entry_place> past, on_free_head;
    for (int root = 1; root <= hd->root_count; ++root) {
        int32_t previous = IX_NONE;
        for (int32_t off = IX_BLOCK_SIZE * root; off != IX_NONE && ix_block_in_file(h, off);) {
            if (seen[size_t(off / IX_BLOCK_SIZE)]++) break;
            const uint8_t *node = ix_block(h, off);
            const int count = ix_slot_count(node);
            for (int s = 0; s < count; ++s) {
                const int32_t rec = ix_slot_record(node, s);
                if (rec < 0 || int64_t(rec) + rl > c->data_length) past.push_back({off, previous, s});
                if (rec == free_head) on_free_head.push_back({off, previous, s});
            }
            previous = off;
            off = ix_next_node(node);
        }
    }
    if (past.size() == 1 && ix_slot_record(ix_block(h, past[0].node), past[0].slot) == append_at) {
        found = past[0];
        return leftover::entry;
    }
    if (on_free_head.size() == 1 && free_head % rl == 0 && int64_t(free_head) + rl <= c->data_length) {
        found = on_free_head[0];
        std::vector<uint8_t> rec(static_cast<size_t>(rl));
        if (!ix_read_at(h->data_file, free_head, rec.data(), rec.size())) return leftover::none;
        uint8_t prefix[IX_PREFIX_SIZE];
        ix_prefix_of(h, rec.data(), prefix);
        const bool own = memcmp(prefix, ix_slot_prefix(ix_block(h, found.node), found.slot), IX_PREFIX_SIZE) == 0;
        return ix_record_deleted(rec.data(), rl) && !own ? leftover::entry : leftover::free_list;
    }
    return leftover::none;
}

// Writes a mended block, or only mends the image in a handle that may not
// write.
bool put_block(ix_handle *h, int32_t off, const uint8_t *block) {
    if (!h->read_only && !ix_write_at(h->index_file, off, block, IX_BLOCK_SIZE)) {
        h->status = IX_WRITE_FAILED;
        return false;
    }
    memcpy(h->cache->image.data() + off, block, IX_BLOCK_SIZE);
    return true;
}

bool cut_free_list(ix_handle *h) {
    ix_header *hd = h->header;
    hd->free_record_head = IX_NONE;
    ix_header_encode(hd);
    return put_block(h, 0, hd->raw);
}

bool take_out(ix_handle *h, const entry_place &at) {
    uint8_t node[IX_BLOCK_SIZE];
    memcpy(node, ix_block(h, at.node), IX_BLOCK_SIZE);
    ix_remove_slot(node, at.slot);
    const bool root = at.node <= IX_BLOCK_SIZE * h->header->root_count;
    if (ix_slot_record(node, 0) != IX_NONE || root || at.previous == IX_NONE) return put_block(h, at.node, node);
    // The emptied chain node leaves its chain; its block stays unused.
    uint8_t previous[IX_BLOCK_SIZE];
    memcpy(previous, ix_block(h, at.previous), IX_BLOCK_SIZE);
    ix_set_next_node(previous, ix_next_node(node));
    return put_block(h, at.previous, previous);
}

// The free-list heads name what an insert may take: a deleted record named
// by no entry, a block in no chain.
bool free_heads_sound(ix_handle *h) {
    const ix_header *hd = h->header;
    const int rl = hd->record_length;
    const int32_t rec = hd->free_record_head;
    if (rec != IX_NONE) {
        uint8_t last = 0;
        if (rec < 0 || rec % rl != 0 || int64_t(rec) + rl > h->cache->data_length || ix_is_referenced(h, rec) ||
            !ix_read_at(h->data_file, int64_t(rec) + rl - 1, &last, 1) || last != IX_DELETED_MARK)
            return false;
    }
    const int32_t block = hd->free_node_head;
    if (block != IX_NONE && (!ix_block_in_file(h, block) || block < IX_BLOCK_SIZE * (hd->root_count + 1) ||
                             h->cache->block_chain[size_t(block / IX_BLOCK_SIZE)] != 0))
        return false;
    return true;
}

}  // namespace

bool ix_check_open(ix_handle *h) {
    h->mended = 0;
    h->damaged = false;
    // Each leftover is the trace of one interrupted operation: two at most.
    entry_place at;
    for (leftover found; h->mended < 2 && (found = find_leftover(h, at)) != leftover::none; ++h->mended)
        if (!(found == leftover::entry ? take_out(h, at) : cut_free_list(h))) return false;
    if (h->mended > 0 && !h->read_only && fflush(h->index_file) != 0) {
        h->status = IX_WRITE_FAILED;
        return false;
    }
    for (int root = 1; root <= h->header->root_count; ++root)
        if (!ix_chain_ready(h, root)) h->damaged = true;
    if (!h->damaged && !free_heads_sound(h)) h->damaged = true;
    h->status = IX_OK;
    return true;
}
