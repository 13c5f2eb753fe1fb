// Insertion, replacement and deletion, with the free lists of both files.
// ix_journal.h gives the order of the writes and why.
#include <chrono>
#include <cstring>
#include <vector>

#include "ixfile/ix_journal.h"
#include "platform/files.h"

namespace {

constexpr int64_t SPACE_MARGIN = 16 << 20;
constexpr int HALF = IX_NODE_CAPACITY / 2;

bool node_is_full(const uint8_t *node) { return ix_slot_record(node, IX_NODE_CAPACITY - 1) != IX_NONE; }

bool damaged(ix_handle *h) {
    h->status = IX_DAMAGED;
    return false;
}

}  // namespace

bool ix_check_space(ix_handle *h) {
    const ix_header *hd = h->header;
    int64_t need = 0;
    if (hd->free_record_head == IX_NONE) need += hd->record_length;
    if (hd->free_node_head == IX_NONE) need += IX_BLOCK_SIZE;
    if (need == 0) return true;
    // The system is asked again after a second, and always when the space
    // known is within SPACE_MARGIN of running out; in between, what this
    // handle's inserts may have used is counted off the last answer.
    ix_cache *c = h->cache;
    const int64_t now = int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
    if (c->free_known < 0 || now - c->free_asked >= 1000 || c->free_known - c->free_spent - need < SPACE_MARGIN) {
        c->free_known = plat::free_space(h->data_name);
        c->free_spent = 0;
        c->free_asked = now;
    }
    if (c->free_known < 0) {
        h->status = IX_BAD_NAME;
        return false;
    }
    if (c->free_known - c->free_spent < need) {
        h->status = IX_DISK_FULL;
        return false;
    }
    c->free_spent += need;
    return true;
}

// The place of the new record: the latest deleted record, or the end of
// the data file. A record is taken off the free list only when it is what
// the list says it is: a whole record of the file, marked deleted, and named
// by no entry; otherwise the list is damaged (IX_DAMAGED, nothing written),
// so a damaged list can never lead to a live record being written over. The
// header keeps the new head in memory; the insert writes it first.
bool ix_take_record_slot(ix_handle *h) {
    ix_header *hd = h->header;
    ix_cache *c = h->cache;
    const int rl = hd->record_length;
    if (hd->free_record_head == IX_NONE) {
        if (c->data_length + rl > INT32_MAX) {
            h->status = IX_DISK_FULL;
            return false;
        }
        h->current_record = int32_t(c->data_length);
        return true;
    }
    const int32_t off = hd->free_record_head;
    if (off < 0 || off % rl != 0 || int64_t(off) + rl > c->data_length) return damaged(h);
    // Which records are named is known only when every chain is sound.
    if (!ix_all_chains_ready(h) || ix_is_referenced(h, off)) return damaged(h);
    std::vector<uint8_t> old(static_cast<size_t>(rl));
    if (!ix_read_at(h->data_file, off, old.data(), old.size())) {
        h->status = IX_READ_FAILED;
        return false;
    }
    if (!ix_record_deleted(old.data(), rl)) return damaged(h);
    h->current_record = off;
    hd->free_record_head = ix_record_free_link(old.data());
    hd->header_changed = 1;
    return true;
}

// A block for a new node: the latest freed block, or a new one at the end
// of the index file. -1 (status set) when the free list points at a block
// that cannot be free.
int32_t ix_take_node(ix_handle *h) {
    ix_header *hd = h->header;
    ix_cache *c = h->cache;
    if (hd->free_node_head == IX_NONE) {
        int64_t end = int64_t(c->image.size());
        if (end % IX_BLOCK_SIZE != 0) {
            h->status = IX_DAMAGED;
            return -1;
        }
        if (end + IX_BLOCK_SIZE > INT32_MAX) {
            h->status = IX_DISK_FULL;
            return -1;
        }
        return int32_t(end);
    }
    const int32_t off = hd->free_node_head;
    if (!ix_all_chains_ready(h)) return -1;
    if (!ix_block_in_file(h, off) || off < IX_BLOCK_SIZE * (hd->root_count + 1) ||
        c->block_chain[size_t(off / IX_BLOCK_SIZE)] != 0) {
        h->status = IX_DAMAGED;
        return -1;
    }
    hd->free_node_head = ix_free_link(ix_block(h, off));
    hd->header_changed = 1;
    return off;
}

// The walk stops at the first entry with a greater key, so the new entry
// stands between smaller and greater ones (invariant 2 of ix_format.h); an
// equal key is refused (3); entries move up without leaving a gap and a
// split leaves both halves gap-free and non-empty (1, 4); the record taken
// is named by this entry alone (5).
void ix_insert(ix_handle *h, void *rec_in) {
    h->status = IX_OK;
    if (!ix_ready(h) || !ix_may_write(h)) return;
    const auto *rec = static_cast<const uint8_t *>(rec_in);
    int r = ix_locate(h, rec, 0);
    if (r < 0) return;
    if (r == 1) {
        h->status = IX_DUPLICATE;
        return;
    }
    if (!ix_check_space(h)) return;
    ix_journal j(h);
    ix_cache *c = h->cache;
    uint8_t node[IX_BLOCK_SIZE], fresh[IX_BLOCK_SIZE];
    memcpy(node, ix_block(h, h->current_node), IX_BLOCK_SIZE);
    const bool shift = h->current_slot == IX_NODE_CAPACITY || ix_slot_record(node, h->current_slot) != IX_NONE;
    const bool split = shift && node_is_full(node);
    // Both places are taken before anything is written.
    int32_t fresh_off = IX_NONE;
    if (!ix_take_record_slot(h) || (split && (fresh_off = ix_take_node(h)) < 0)) {
        *h->header = j.saved_header;
        return;
    }
    const int32_t old_off = h->current_node;
    uint8_t *target = node;
    if (split) {
        // The seven smallest entries stay, the seven largest move to the new
        // node, which follows the old one and inherits its other bytes.
        memcpy(fresh, node, IX_BLOCK_SIZE);
        ix_set_next_node(node, fresh_off);
        for (int i = HALF; i < IX_NODE_CAPACITY; ++i) {
            ix_copy_slot(fresh, i - HALF, node, i);
            ix_set_slot(fresh, i, nullptr, IX_NONE);
            ix_set_slot(node, i, nullptr, IX_NONE);
        }
        if (h->current_slot >= HALF) {
            target = fresh;
            h->current_slot = int16_t(h->current_slot - HALF);
            h->current_node = fresh_off;
        }
    }
    if (shift)
        for (int i = IX_NODE_CAPACITY - 2; i >= h->current_slot; --i) ix_copy_slot(target, i + 1, target, i);
    uint8_t prefix[IX_PREFIX_SIZE];
    ix_prefix_of(h, rec, prefix);
    ix_set_slot(target, h->current_slot, prefix, h->current_record);

    // Free-list heads moved off the places taken, the record, the new node,
    // and last the node that links to it or takes the entry.
    if (!j.save_header() || !j.write_record(h->current_record, rec) || (split && !j.write_block(fresh_off, fresh)) ||
        !j.write_block(old_off, node)) {
        j.undo();
        return;
    }
    ix_chain &ch = c->chains[size_t(c->chain - 1)];
    if (split) {
        ch.add_node(c->index + 1, fresh_off, uint8_t(IX_NODE_CAPACITY - HALF));
        ch.refs[c->index].count = uint8_t(HALF);
        ch.forget_image(c->index);
        c->block_chain[size_t(fresh_off / IX_BLOCK_SIZE)] = uint8_t(c->chain);
        ix_keys_split(h, old_off, fresh_off);
        if (h->current_node == fresh_off) ++c->index;
    }
    ++ch.refs[c->index].count;
    ch.forget_image(c->index);
    ix_keys_insert(h, h->current_node, h->current_slot, rec + h->header->key_offset);
    ix_set_referenced(h, h->current_record, true);
    buffer_owner = h->index_file;
    buffer_node = h->current_node;
}

void ix_replace(ix_handle *h, void *rec_in) {
    h->status = IX_OK;
    if (!ix_ready(h) || !ix_may_write(h)) return;
    const auto *rec = static_cast<const uint8_t *>(rec_in);
    int r = ix_locate(h, rec, 0);
    if (r < 0) return;
    if (r == 0) {
        h->status = IX_NOT_FOUND;
        return;
    }
    ix_journal j(h);
    if (!j.write_record(h->current_record, rec)) j.undo();
}

// The later entries move down over the gap (invariant 1 of ix_format.h); a
// chain node left empty leaves its chain for the free-block list (4); the
// record, named by no entry now, goes on the free-record list marked (5).
void ix_delete(ix_handle *h, void *rec_in) {
    h->status = IX_OK;
    if (!ix_ready(h) || !ix_may_write(h)) return;
    ix_header *hd = h->header;
    ix_cache *c = h->cache;
    int r = ix_locate(h, rec_in, 0);
    if (r < 0) return;
    if (r == 0) {
        h->status = IX_NOT_FOUND;
        return;
    }
    std::vector<uint8_t> copy(size_t(hd->record_length));
    if (!ix_read_record(h, h->current_record, copy.data())) return;

    ix_journal j(h);
    uint8_t node[IX_BLOCK_SIZE];
    memcpy(node, ix_block(h, h->current_node), IX_BLOCK_SIZE);
    ix_remove_slot(node, h->current_slot);

    // The entry leaves the index first (with an emptied chain node, the
    // node leaves its chain); only then does its record go on the free list.
    ix_chain &ch = c->chains[size_t(c->chain - 1)];
    bool unlink = ix_slot_record(node, 0) == IX_NONE && h->current_node > IX_BLOCK_SIZE * hd->root_count;
    if (unlink) {
        uint8_t link[IX_BLOCK_SIZE];
        memcpy(link, ix_block(h, h->previous_node), IX_BLOCK_SIZE);
        ix_set_next_node(link, ix_next_node(node));
        if (!j.write_block(h->previous_node, link)) {
            j.undo();
            return;
        }
        ix_set_free_link(node, hd->free_node_head);
        ix_set_next_node(node, IX_NONE);
        hd->free_node_head = h->current_node;
        hd->header_changed = 1;
    }
    if (!j.write_block(h->current_node, node)) {
        j.undo();
        return;
    }
    ix_mark_deleted(copy.data(), hd->record_length, hd->free_record_head);
    hd->free_record_head = h->current_record;
    hd->header_changed = 1;
    if (!j.write_record(h->current_record, copy.data()) || !j.save_header()) {
        j.undo();
        return;
    }
    ix_set_referenced(h, h->current_record, false);
    ix_keys_remove(h, h->current_node, h->current_slot);
    if (unlink) {
        ix_keys_forget(h, h->current_node);
        c->block_chain[size_t(h->current_node / IX_BLOCK_SIZE)] = 0;
        ch.drop_node(c->index);
    } else {
        --ch.refs[c->index].count;
        ch.forget_image(c->index);
    }
    buffer_owner = h->index_file;
    buffer_node = h->current_node;
}
