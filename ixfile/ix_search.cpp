// Key order, the chain walk and the read operations.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ixfile/ix_internal.h"

namespace {

constexpr int NO_CHAR = 1000;

// Record-sized scratch space for reads that must not touch the caller's
// buffer before they succeed.
uint8_t *scratch(const ix_handle *h) {
    static std::vector<uint8_t> space;
    space.resize(size_t(h->header->record_length));
    return space.data();
}

// Compares the entry in a slot with the search key as the chain walk does:
// the four-byte prefix first, and the stored record's key only when the
// prefixes are equal. ok turns false when that record cannot be read.
int entry_compare(ix_handle *h, const uint8_t *node, int slot, const uint8_t *key, const uint8_t *key4, int n,
                  bool &ok) {
    const ix_header *hd = h->header;
    const uint8_t *prefix = ix_slot_prefix(node, slot);
    if (hd->flags & IX_NUMERIC_KEY) return ix_compare(h, prefix, key4, 4);
    int c = ix_compare(h, prefix, key, n == 0 ? hd->prefix_width : std::min<int>(hd->prefix_width, n));
    if (c != 0) return c;
    const uint8_t *stored = ix_key_of(h, ix_slot_record(node, slot));
    if (!stored) {
        ok = false;
        return 0;
    }
    return ix_compare(h, stored, key, n == 0 ? hd->key_length : n);
}

// Reads the record of the entry in a slot into rec; rec is untouched when
// the read fails. The record must carry the entry's key prefix: an entry
// that names another record (a damaged index) gives IX_DAMAGED, so that a
// scan never delivers a record whose key would send it back.
bool deliver(ix_handle *h, const uint8_t *node, int slot, void *rec) {
    const ix_header *hd = h->header;
    uint8_t *buf = scratch(h);
    if (!ix_read_record(h, ix_slot_record(node, slot), buf)) return false;
    // Numeric keys shorter than a prefix leave record bytes in it that a
    // replace may change; other prefixes hold key bytes only.
    const bool numeric = hd->flags & IX_NUMERIC_KEY;
    if (!numeric || hd->key_length >= IX_PREFIX_SIZE) {
        uint8_t prefix[IX_PREFIX_SIZE];
        ix_prefix_of(h, buf, prefix);
        if (ix_compare(h, ix_slot_prefix(node, slot), prefix, numeric ? IX_PREFIX_SIZE : hd->prefix_width) != 0) {
            h->status = IX_DAMAGED;
            return false;
        }
    }
    memcpy(rec, buf, size_t(hd->record_length));
    return true;
}

// The first character of the next-bucket rule for a first key byte: with
// folded case a small letter stands for its capital.
int first_char(const ix_handle *h, const void *rec) {
    int c = int8_t(static_cast<const uint8_t *>(rec)[h->header->key_offset]);
    if ((h->header->flags & IX_FOLD_CASE) && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return c;
}

// The character after c by the next-bucket rule, NO_CHAR after '{'.
int next_char(const ix_handle *h, int c) {
    ++c;
    if ((h->header->flags & IX_FOLD_CASE) && c >= 'a' && c <= 'z') c = '{';
    return c <= '{' ? c : NO_CHAR;
}

// Asks for all the memory the search inside a node will read (its block
// and its slots' keys) at once, rather than one miss after another.
void prefetch_node(const ix_handle *h, int32_t node_off, int count) {
    const ix_cache *c = h->cache;
    const uint8_t *block = ix_block(h, node_off);
    __builtin_prefetch(block);
    __builtin_prefetch(block + 64);
    const size_t b = size_t(node_off / IX_BLOCK_SIZE);
    if (!c->slot_keys.known(b)) return;
    const size_t kl = size_t(h->header->key_length);
    const uint8_t *keys = c->slot_keys.filled(b);
    for (size_t at = 0; at < size_t(count) * kl; at += 64) __builtin_prefetch(keys + at);
}

}  // namespace

// Eight bytes of a key from byte from on (zero past the key's end) as a
// number in key order: folded when case is ignored; a numeric key as its
// value moved into the unsigned range.
uint64_t ix_key_image(const ix_handle *h, const uint8_t *key, int from) {
    const ix_header *hd = h->header;
    if (hd->flags & IX_NUMERIC_KEY) return from ? 0 : uint64_t(uint32_t(plat::get_le32(key)) ^ 0x80000000u) << 32;
    const bool fold = hd->flags & IX_FOLD_CASE;
    uint64_t v = 0;
    for (int i = from; i < from + 8; ++i) {
        uint8_t b = i < hd->key_length ? key[i] : 0;
        if (fold && b >= 'A' && b <= 'Z') b = uint8_t(b + 32);
        v = v << 8 | b;
    }
    return v;
}

int ix_root_of(const ix_handle *h, uint8_t first_byte) {
    if (h->header->root_count == 1) return 1;
    int c = int8_t(first_byte);
    if (c < '0') return 1;
    if (c <= '9') return c - 46;
    if (c <= '@') return 12;
    if (c <= 'Z') return c - 52;
    if (c <= '`') return 39;
    if (c <= 'z') return (h->header->flags & IX_FOLD_CASE) ? c - 84 : c - 57;
    return 66;
}

int ix_compare(const ix_handle *h, const void *a, const void *b, int n) {
    const auto *x = static_cast<const uint8_t *>(a);
    const auto *y = static_cast<const uint8_t *>(b);
    const uint8_t flags = h->header->flags;
    if (flags & IX_NUMERIC_KEY) {
        int32_t p = plat::get_le32(x), q = plat::get_le32(y);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    if (flags & IX_FOLD_CASE) {
        for (int i = 0; i < n; ++i) {
            int p = x[i] >= 'A' && x[i] <= 'Z' ? x[i] + 32 : x[i];
            int q = y[i] >= 'A' && y[i] <= 'Z' ? y[i] + 32 : y[i];
            if (p != q) return p < q ? -1 : 1;
        }
        return 0;
    }
    return n > 0 ? memcmp(x, y, size_t(n)) : 0;
}

// The walk goes along the chain from its root block and stops at the first
// entry whose key is not below the search key. The chain's nodes are listed
// in order, so the node where the walk would stop is found by halving, and
// the position is set to what the walk leaves: the nodes read last and
// before it, and the last record whose prefix matched on the way.
int ix_locate(ix_handle *h, const void *rec, int16_t n) {
    const ix_header *hd = h->header;
    ix_cache *c = h->cache;
    const auto *r = static_cast<const uint8_t *>(rec);
    const uint8_t *key = r + hd->key_offset;
    uint8_t key4[4];
    ix_prefix_of(h, r, key4);
    const bool numeric = hd->flags & IX_NUMERIC_KEY;
    const int root = ix_root_of(h, key[0]);
    if (!ix_chain_ready(h, root)) return -1;
    ix_chain &ch = c->chains[size_t(root - 1)];

    bool ok = true;
    // The node where the walk stops is the first whose last key is not
    // below the search key; the eight-byte images decide most steps.
    const int length = n == 0 ? hd->key_length : n;
    auto mask_for = [&](int bytes) {
        return numeric || bytes >= 8 ? ~uint64_t(0) : bytes <= 0 ? 0 : ~(~uint64_t(0) >> (8 * bytes));
    };
    const uint64_t mask0 = mask_for(length), mask1 = numeric ? 0 : mask_for(length - 8);
    const uint64_t wanted0 = ix_key_image(h, numeric ? key4 : key) & mask0;
    const uint64_t wanted1 = numeric ? 0 : ix_key_image(h, key, 8) & mask1;
    size_t lo = 0, hi = ch.nodes.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        // Both places the next step may look at are fetched while this one
        // is compared.
        __builtin_prefetch(ch.refs.data() + lo + (mid - lo) / 2);
        __builtin_prefetch(ch.refs.data() + mid + 1 + (hi - mid - 1) / 2);
        ix_node_ref &ref = ch.refs[mid];
        int count = ref.count;
        if (count == 0) {  // an emptied root block: nothing in it is at or above the key
            lo = mid + 1;
            continue;
        }
        if (!ref.known) {
            const uint8_t *node = ix_block(h, ch.nodes[mid]);
            const size_t block = size_t(ch.nodes[mid] / IX_BLOCK_SIZE);
            const uint8_t *last = numeric                        ? ix_slot_prefix(node, count - 1)
                                  : c->slot_keys.known(block) ? c->slot_keys.filled(block) + size_t(count - 1) * size_t(hd->key_length)
                                                              : ix_key_of(h, ix_slot_record(node, count - 1));
            if (!last) return -1;
            ref.last0 = ix_key_image(h, last);
            ref.last1 = ix_key_image(h, last, 8);
            ref.known = 1;
        }
        const uint64_t image0 = ref.last0 & mask0, image1 = ref.last1 & mask1;
        int cmp = image0 != wanted0   ? (image0 < wanted0 ? -1 : 1)
                  : image1 != wanted1 ? (image1 < wanted1 ? -1 : 1)
                  : (numeric || length <= 16) ? 0 : 2;
        if (cmp == 2) {
            const size_t block = size_t(ch.nodes[mid] / IX_BLOCK_SIZE);
            if (c->slot_keys.known(block))
                cmp = ix_compare(h, c->slot_keys.filled(block) + size_t(count - 1) * size_t(hd->key_length), key, length);
            else
                cmp = entry_compare(h, ix_block(h, ch.nodes[mid]), count - 1, key, key4, n, ok);
            if (!ok) return -1;
        }
        if (cmp >= 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    size_t i;
    int slot;
    bool found = false;
    if (lo == ch.nodes.size()) {
        i = lo - 1;
        slot = ch.refs[i].count;
    } else {
        i = lo;
        const uint8_t *node = ix_block(h, ch.nodes[i]);
        prefetch_node(h, ch.nodes[i], ch.refs[i].count);
        // Inside the node: its prefixes for numeric keys, else its keys.
        const uint8_t *keys = numeric ? nullptr : ix_slot_keys(h, ch.nodes[i], ch.refs[i].count);
        if (!numeric && !keys) return -1;
        const size_t kl = size_t(hd->key_length);
        auto compare_slot = [&](int m) {
            return numeric ? ix_compare(h, ix_slot_prefix(node, m), key4, 4) : ix_compare(h, keys + size_t(m) * kl, key, length);
        };
        int a = 0, b = ch.refs[i].count - 1;
        while (a < b) {
            int m = (a + b) / 2;
            int cmp = compare_slot(m);
            if (!ok) return -1;
            if (cmp >= 0)
                b = m;
            else
                a = m + 1;
        }
        slot = a;
        found = compare_slot(a) == 0;
        if (!ok) return -1;
    }

    const uint8_t *node = ix_block(h, ch.nodes[i]);
    if (found) {
        h->current_record = ix_slot_record(node, slot);
    } else if (!numeric) {
        const int plen = n == 0 ? hd->prefix_width : std::min<int>(hd->prefix_width, n);
        auto matches = [&](const uint8_t *nd, int s) { return ix_compare(h, ix_slot_prefix(nd, s), key, plen) == 0; };
        if (slot < ch.refs[i].count && matches(node, slot)) {
            h->current_record = ix_slot_record(node, slot);
        } else if (slot > 0) {
            if (matches(node, slot - 1)) h->current_record = ix_slot_record(node, slot - 1);
        } else if (i > 0 && ch.refs[i - 1].count > 0) {
            const uint8_t *before = ix_block(h, ch.nodes[i - 1]);
            if (matches(before, ch.refs[i - 1].count - 1)) h->current_record = ix_slot_record(before, ch.refs[i - 1].count - 1);
        }
    }
    h->previous_node = i > 0 ? ch.nodes[i - 1] : h->current_node;
    h->current_node = ch.nodes[i];
    h->current_slot = int16_t(slot);
    buffer_owner = h->index_file;
    buffer_node = ch.nodes[i];
    c->chain = root;
    c->index = i;
    return found ? 1 : 0;
}

void ix_find(ix_handle *h, void *rec) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
    int r = ix_locate(h, rec, 0);
    if (r < 0) return;
    if (r == 0) {
        h->status = IX_NOT_FOUND;
        return;
    }
    deliver(h, ix_block(h, h->current_node), h->current_slot, rec);
}

void ix_find_partial(ix_handle *h, void *rec, int16_t n) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
    const ix_header *hd = h->header;
    if (hd->flags & IX_NUMERIC_KEY) {
        h->status = IX_NUMERIC_PARTIAL;
        return;
    }
    if (n == 0) {
        ix_first(h, rec);
        return;
    }
    if (n < 0 || n > hd->key_length) {
        h->status = IX_BAD_LENGTH;
        return;
    }
    int r = ix_locate(h, rec, n);
    if (r < 0) return;
    if (r == 1) {
        deliver(h, ix_block(h, h->current_node), h->current_slot, rec);
        return;
    }
    h->status = IX_NOT_FOUND;
    const uint8_t *node = ix_block(h, h->current_node);
    if (h->current_slot < IX_NODE_CAPACITY && ix_slot_record(node, h->current_slot) != -1) {
        h->current_record = ix_slot_record(node, h->current_slot);
        if (deliver(h, node, h->current_slot, rec)) h->status = IX_NOT_FOUND;
        return;
    }
    if (hd->root_count == 1) {
        h->status = IX_END;
        return;
    }
    // Past the end of its chain: the first record of a following first
    // character, tried character by character.
    uint8_t *probe = scratch(h);
    memcpy(probe, rec, size_t(hd->record_length));
    for (int c = next_char(h, first_char(h, rec)); c != NO_CHAR; c = next_char(h, c)) {
        probe[hd->key_offset] = uint8_t(c);
        r = ix_locate(h, probe, 1);
        if (r < 0) return;
        if (r == 1) {
            if (deliver(h, ix_block(h, h->current_node), h->current_slot, rec)) h->status = IX_NOT_FOUND;
            return;
        }
    }
    h->status = IX_END;
}

void ix_first(ix_handle *h, void *rec) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
    h->status = IX_END;
    h->current_slot = 0;
    buffer_owner = h->index_file;
    for (int root = 1; root <= h->header->root_count; ++root) {
        if (!ix_chain_ready(h, root)) return;
        const ix_chain &ch = h->cache->chains[size_t(root - 1)];
        int32_t off = ch.nodes[0];
        const uint8_t *node = ix_block(h, off);
        buffer_node = off;
        // An emptied root block can still lead to a node with entries.
        if (ix_slot_record(node, 0) == -1 && ix_next_node(node) != -1) {
            off = ix_next_node(node);
            node = ix_block(h, off);
            buffer_node = off;
        }
        if (ix_slot_record(node, 0) != -1) {
            h->current_node = off;
            h->current_record = ix_slot_record(node, 0);
            if (deliver(h, node, 0, rec)) h->status = IX_OK;
            return;
        }
    }
}

void ix_next(ix_handle *h, void *rec) {
    h->status = IX_OK;
    if (!ix_ready(h)) return;
    const ix_header *hd = h->header;
    const auto *r = static_cast<const uint8_t *>(rec);
    const uint8_t *key = r + hd->key_offset;

    // The position holds when this handle's node is still in the buffer and
    // its current entry has the key of the record passed in.
    bool holds = false;
    if (buffer_owner == h->index_file && h->current_slot >= 0 && h->current_slot < IX_NODE_CAPACITY &&
        ix_block_in_file(h, buffer_node)) {
        const uint8_t *node = ix_block(h, buffer_node);
        int32_t at = ix_slot_record(node, h->current_slot);
        if (at >= 0 && int64_t(at) + hd->record_length <= h->cache->data_length) {
            if (hd->flags & IX_NUMERIC_KEY) {
                uint8_t key4[4];
                ix_prefix_of(h, r, key4);
                holds = ix_compare(h, ix_slot_prefix(node, h->current_slot), key4, 4) == 0;
            } else if (ix_compare(h, ix_slot_prefix(node, h->current_slot), key, hd->prefix_width) == 0) {
                const size_t block = size_t(buffer_node / IX_BLOCK_SIZE);
                const ix_slot_key_store &keys = h->cache->slot_keys;
                const uint8_t *stored = keys.known(block) ? keys.filled(block) + size_t(h->current_slot) * size_t(hd->key_length)
                                                          : ix_key_of(h, at);
                if (!stored) return;
                holds = ix_compare(h, stored, key, hd->key_length) == 0;
            }
        }
    }
    if (!holds) {
        int found = ix_locate(h, rec, 0);
        if (found < 0) return;
        if (found == 0) {
            h->status = IX_NO_POSITION;
            return;
        }
    }

    int c = first_char(h, rec);
    int bucket = ix_root_of(h, key[0]);
    for (;;) {
        ++h->current_slot;
        if (h->current_slot >= IX_NODE_CAPACITY) {
            h->current_slot = 0;
            h->current_node = ix_next_node(ix_block(h, buffer_node));
            if (h->current_node == -1) {
                // The chain is finished: on to the root block of the next
                // character that has another one.
                if (hd->root_count == 1) {
                    h->status = IX_END;
                    return;
                }
                int root = bucket;
                while (root == bucket) {
                    c = next_char(h, c);
                    if (c == NO_CHAR) {
                        h->status = IX_END;
                        return;
                    }
                    root = ix_root_of(h, uint8_t(c));
                }
                bucket = root;
                if (!ix_chain_ready(h, root)) return;
                h->current_node = IX_BLOCK_SIZE * root;
            } else if (!ix_block_in_file(h, h->current_node)) {
                h->status = IX_DAMAGED;
                return;
            }
            buffer_owner = h->index_file;
            buffer_node = h->current_node;
        }
        const uint8_t *node = ix_block(h, buffer_node);
        int32_t at = ix_slot_record(node, h->current_slot);
        if (at != IX_NONE) {
            h->current_record = at;
            deliver(h, node, h->current_slot, rec);
            return;
        }
    }
}
