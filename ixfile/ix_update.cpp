// Insertion, replacement and deletion, with the free lists of both files.
#include <chrono>
#include <cstring>

#include "ixfile/ix_cache.h"
#include "platform/files.h"

namespace {

constexpr int64_t SPACE_MARGIN = 16 << 20;

bool node_is_full(const uint8_t *node) { return ix_slot_record(node, IX_NODE_CAPACITY - 1) != -1; }

}  // namespace

bool ix_check_space(ix_handle *h) {
    const ix_header *hd = h->header;
    int64_t need = 0;
    if (hd->free_record_head == -1) need += hd->record_length;
    if (hd->free_node_head == -1) need += IX_BLOCK_SIZE;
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
// the data file.
bool ix_take_record_slot(ix_handle *h) {
    ix_header *hd = h->header;
    ix_cache *c = h->cache;
    if (hd->free_record_head == -1) {
        if (c->data_length + hd->record_length > INT32_MAX) {
            h->status = IX_DISK_FULL;
            return false;
        }
        h->current_record = int32_t(c->data_length);
        return true;
    }
    const int32_t off = hd->free_record_head;
    uint8_t link[4];
    if (off < 0 || int64_t(off) + hd->record_length > c->data_length) {
        h->status = IX_DAMAGED;
        return false;
    }
    if (!ix_read_at(h->data_file, off, link, 4)) {
        h->status = IX_READ_FAILED;
        return false;
    }
    ix_key_forget(h, off);
    h->current_record = off;
    hd->free_record_head = plat::get_le32(link);
    hd->header_changed = 1;
    return true;
}

// A block for a new node: the latest freed block, or a new one at the end
// of the index file. -1 (status set) when the free list points at a block
// that cannot be free.
int32_t ix_take_node(ix_handle *h) {
    ix_header *hd = h->header;
    ix_cache *c = h->cache;
    if (hd->free_node_head == -1) {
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
    hd->free_node_head = plat::get_le32(ix_block(h, off) + IX_NODE_LINK);
    hd->header_changed = 1;
    return off;
}

// Splits the full node in node (the node buffer, at current_node): the
// seven smallest entries stay, the seven largest move to a new node that
// follows it. The node that is to take the new entry ends in node.
bool ix_split_node(ix_handle *h, uint8_t *node, ix_journal &j) {
    const int half = IX_NODE_CAPACITY / 2;
    int32_t fresh_off = ix_take_node(h);
    if (fresh_off < 0) return false;
    uint8_t fresh[IX_BLOCK_SIZE];
    memcpy(fresh, node, IX_BLOCK_SIZE);
    plat::put_le32(node + IX_NODE_NEXT, fresh_off);
    for (int i = half; i < IX_NODE_CAPACITY; ++i) {
        ix_copy_slot(fresh, i - half, node, i);
        ix_set_slot(fresh, i, nullptr, -1);
        ix_set_slot(node, i, nullptr, -1);
    }
    ix_cache *c = h->cache;
    ix_chain &ch = c->chains[size_t(c->chain - 1)];
    if (h->current_slot < half) {
        if (!j.write_block(fresh_off, fresh)) return false;
    } else {
        if (!j.write_block(h->current_node, node)) return false;
        h->current_slot = int16_t(h->current_slot - half);
        h->current_node = fresh_off;
        memcpy(node, fresh, IX_BLOCK_SIZE);
    }
    ch.add_node(c->index + 1, fresh_off, uint8_t(IX_NODE_CAPACITY - half));
    ch.refs[c->index].count = uint8_t(half);
    ch.forget_image(c->index);
    // The new block may be written only by the insert that follows.
    if (size_t(fresh_off) + IX_BLOCK_SIZE > c->image.size()) {
        c->image.resize(size_t(fresh_off) + IX_BLOCK_SIZE, 0);
        ix_cover_blocks(h);
    }
    c->block_chain[size_t(fresh_off / IX_BLOCK_SIZE)] = uint8_t(c->chain);
    ix_keys_split(h, ch.nodes[c->index], fresh_off);
    if (h->current_node == fresh_off) ++c->index;
    return true;
}

bool ix_save_header(ix_handle *h, ix_journal &j) {
    ix_header *hd = h->header;
    if (hd->header_changed != 1) return true;
    hd->header_changed = 0;
    ix_header_encode(hd);
    return j.write_block(0, hd->raw);
}

void ix_insert(ix_handle *h, void *rec_in) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
    const auto *rec = static_cast<const uint8_t *>(rec_in);
    int r = ix_locate(h, rec, 0);
    if (r < 0) return;
    if (r == 1) {
        h->status = IX_DUPLICATE;
        return;
    }
    if (!ix_check_space(h)) return;
    ix_journal j(h);
    if (!ix_take_record_slot(h)) {
        *h->header = j.saved_header;
        return;
    }
    ix_cache *c = h->cache;
    uint8_t node[IX_BLOCK_SIZE];
    memcpy(node, ix_block(h, h->current_node), IX_BLOCK_SIZE);
    const int last = IX_NODE_CAPACITY - 1;
    if (h->current_slot == IX_NODE_CAPACITY || ix_slot_record(node, h->current_slot) != -1) {
        if (node_is_full(node) && !ix_split_node(h, node, j)) {
            // Either nothing was written (no block to take) or a write failed.
            if (h->status == IX_OK)
                j.undo();
            else
                *h->header = j.saved_header;
            return;
        }
        for (int i = last - 1; i >= h->current_slot; --i) ix_copy_slot(node, i + 1, node, i);
    }
    uint8_t prefix[4];
    ix_prefix_of(h, rec, prefix);
    ix_set_slot(node, h->current_slot, prefix, h->current_record);
    if (!j.write_block(h->current_node, node) || !j.write_record(h->current_record, rec) || !ix_save_header(h, j)) {
        j.undo();
        return;
    }
    ix_chain &ch = c->chains[size_t(c->chain - 1)];
    ++ch.refs[c->index].count;
    ch.forget_image(c->index);
    ix_keys_insert(h, h->current_node, h->current_slot, rec + h->header->key_offset);
    buffer_owner = h->index_file;
    buffer_node = h->current_node;
}

void ix_replace(ix_handle *h, void *rec_in) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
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

void ix_delete(ix_handle *h, void *rec_in) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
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
    for (int i = h->current_slot; i < IX_NODE_CAPACITY - 1; ++i) ix_copy_slot(node, i, node, i + 1);
    ix_set_slot(node, IX_NODE_CAPACITY - 1, nullptr, -1);

    ix_chain &ch = c->chains[size_t(c->chain - 1)];
    bool unlink = ix_slot_record(node, 0) == -1 && h->current_node > IX_BLOCK_SIZE * hd->root_count;
    if (unlink) {
        // The emptied node leaves its chain for the free-block list.
        uint8_t link[IX_BLOCK_SIZE];
        memcpy(link, ix_block(h, h->previous_node), IX_BLOCK_SIZE);
        plat::put_le32(link + IX_NODE_NEXT, ix_next_node(node));
        if (!j.write_block(h->previous_node, link)) {
            j.undo();
            return;
        }
        plat::put_le32(node + IX_NODE_LINK, hd->free_node_head);
        plat::put_le32(node + IX_NODE_NEXT, -1);
        hd->free_node_head = h->current_node;
        hd->header_changed = 1;
    }
    if (!j.write_block(h->current_node, node)) {
        j.undo();
        return;
    }
    plat::put_le32(copy.data(), hd->free_record_head);
    copy[size_t(hd->record_length - 1)] = 0xFF;
    hd->free_record_head = h->current_record;
    hd->header_changed = 1;
    if (!j.write_record(h->current_record, copy.data()) || !ix_save_header(h, j)) {
        j.undo();
        return;
    }
    ix_key_forget(h, h->current_record);
    ix_keys_remove(h, h->current_node, h->current_slot);
    if (unlink) {
        c->keys_known[size_t(h->current_node / IX_BLOCK_SIZE)] = 0;
        c->block_chain[size_t(h->current_node / IX_BLOCK_SIZE)] = 0;
        ch.drop_node(c->index);
    } else {
        --ch.refs[c->index].count;
        ch.forget_image(c->index);
    }
    buffer_owner = h->index_file;
    buffer_node = h->current_node;
}
