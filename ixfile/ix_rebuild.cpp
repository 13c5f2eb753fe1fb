// A new index for a data file, made from its live records: the way back
// from any damage of the index file. The data file is only read.
//
// A record is live unless it is on the free-record list (when the whole
// list is sound) or it carries the deleted mark and no entry of the old
// index names it with its key prefix: so a live record whose last byte
// happens to be 0xFF stays, as long as the old index named it.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "ixfile/ix_internal.h"
#include "platform/files.h"

namespace {

// Entries per node of the new index: room is left in each for two inserts
// before it splits.
constexpr int FILL = IX_NODE_CAPACITY - 2;

struct pair_files {
    FILE *data = nullptr, *index = nullptr;
    ~pair_files() {
        if (data) fclose(data);
        if (index) fclose(index);
    }
};

// The header of the new index: the old one when it is sound (its data name
// and reserved bytes stay), else one made as ix_create makes it from the
// handle's lengths.
bool choose_header(ix_handle *h, FILE *index, ix_header &hd, bool &from_header) {
    if (index && ix_read_at(index, 0, hd.raw, IX_BLOCK_SIZE)) {
        ix_header_decode(&hd);
        if (ix_header_sound(&hd)) {
            from_header = true;
            return true;
        }
    }
    from_header = false;
    if (!ix_lengths_sound(h->record_length, h->key_offset, h->key_length)) return false;
    hd = ix_header();
    hd.root_count = ix_roots_for(h->flags);
    hd.initial_block_count = hd.root_count + 1;
    hd.record_length = h->record_length;
    hd.key_offset = h->key_offset;
    hd.key_length = h->key_length;
    hd.prefix_width = h->key_length < IX_PREFIX_SIZE ? h->key_length : IX_PREFIX_SIZE;
    hd.flags = h->flags;
    memcpy(hd.raw + IX_HDR_DATA_NAME, h->data_name, strnlen(h->data_name, IX_HDR_DATA_NAME_SIZE));
    return true;
}

// The records on the free-record list, when the whole list is sound: each a
// whole record, marked deleted, met once. A list that is not sound is given
// up (its records stay marked and are left out as deleted).
std::vector<bool> free_records(FILE *data, const ix_header &hd, int64_t records, int32_t &head) {
    const int rl = hd.record_length;
    std::vector<bool> on_list(size_t(records), false);
    std::vector<uint8_t> rec(static_cast<size_t>(rl));
    for (int32_t off = head; off != IX_NONE;) {
        if (off < 0 || off % rl != 0 || off / rl >= records || on_list[size_t(off / rl)] ||
            !ix_read_at(data, off, rec.data(), rec.size()) || !ix_record_deleted(rec.data(), rl)) {
            head = IX_NONE;
            return std::vector<bool>(size_t(records), false);
        }
        on_list[size_t(off / rl)] = true;
        off = ix_record_free_link(rec.data());
    }
    return on_list;
}

// The records some entry of the old index names, with the entry's key
// prefix. Every block is looked at, in a chain or not (a free block holds no
// entries), so that a damaged chain still tells which records it named.
class named_records {
  public:
    named_records(const std::vector<uint8_t> &old, const ix_header &hd, int64_t records)
        : prefix_(size_t(records) * IX_PREFIX_SIZE, 0), named_(size_t(records), false) {
        const int rl = hd.record_length;
        for (size_t b = IX_BLOCK_SIZE; b + IX_BLOCK_SIZE <= old.size(); b += IX_BLOCK_SIZE) {
            const uint8_t *node = old.data() + b;
            for (int s = 0; s < IX_NODE_CAPACITY; ++s) {
                const int32_t off = ix_slot_record(node, s);
                if (off < 0 || off % rl != 0 || off / rl >= records || named_[size_t(off / rl)]) continue;
                named_[size_t(off / rl)] = true;
                memcpy(&prefix_[size_t(off / rl) * IX_PREFIX_SIZE], ix_slot_prefix(node, s), IX_PREFIX_SIZE);
            }
        }
    }
    // True when an entry names record n with this key prefix.
    bool names(size_t n, const uint8_t *prefix) const {
        return named_[n] && memcmp(&prefix_[n * IX_PREFIX_SIZE], prefix, IX_PREFIX_SIZE) == 0;
    }

  private:
    std::vector<uint8_t> prefix_;
    std::vector<bool> named_;
};

bool read_whole(FILE *f, std::vector<uint8_t> &bytes) {
    int64_t length = 0;
    if (!ix_file_length(f, length)) return false;
    bytes.resize(size_t(length));
    return bytes.empty() || ix_read_at(f, 0, bytes.data(), bytes.size());
}

// Writes a whole file at path (a real path) and forces it to disk.
bool write_whole(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = (bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) && fflush(f) == 0 &&
              fsync(fileno(f)) == 0;
    return fclose(f) == 0 && ok;
}

}  // namespace

void ix_rebuild(ix_handle *h, ix_rebuild_report *report) {
    ix_rebuild_report done;
    h->status = IX_OK;
    char index_name[IX_INDEX_NAME_SIZE];
    if (ix_index_name(h, index_name) != 0) return;
    const std::string index_path = plat::existing_path(index_name);
    if (index_path.empty()) {
        h->status = IX_BAD_NAME;
        return;
    }
    pair_files files;
    files.data = plat::open_file(h->data_name, "rb");
    if (!files.data) {
        h->status = IX_DATA_OPEN_FAILED;
        return;
    }
    files.index = plat::open_file(index_name, "rb");
    // No other writer may hold the pair while its index is replaced.
    if (!ix_lock_pair(files.index, files.data)) {
        h->status = IX_LOCKED;
        return;
    }
    ix_header hd;
    if (!choose_header(h, files.index, hd, done.shape_from_header)) {
        h->status = IX_BAD_KEY;
        return;
    }
    const int rl = hd.record_length, ko = hd.key_offset, kl = hd.key_length;
    ix_handle shape;  // the new header's rules for buckets and key order
    shape.header = &hd;

    int64_t data_length = 0;
    if (!ix_file_length(files.data, data_length)) {
        h->status = IX_READ_FAILED;
        return;
    }
    const int64_t records = std::min<int64_t>(data_length / rl, (int64_t(INT32_MAX) - rl) / rl + 1);
    int32_t free_head = done.shape_from_header ? hd.free_record_head : IX_NONE;
    const std::vector<bool> on_list = free_records(files.data, hd, records, free_head);
    std::vector<uint8_t> old;
    if (files.index && !read_whole(files.index, old)) {
        h->status = IX_READ_FAILED;
        return;
    }
    const named_records named(old, hd, records);

    // The live records' keys, read in one pass.
    std::vector<uint8_t> keys, prefixes, was_named;
    std::vector<int32_t> offsets;
    {
        const size_t batch = std::max<size_t>(1, (1 << 20) / size_t(rl));
        std::vector<uint8_t> buf(batch * size_t(rl));
        for (int64_t first = 0; first < records; first += int64_t(batch)) {
            const size_t n = size_t(std::min<int64_t>(int64_t(batch), records - first));
            if (!ix_read_at(files.data, first * rl, buf.data(), n * size_t(rl))) {
                h->status = IX_READ_FAILED;
                return;
            }
            for (size_t i = 0; i < n; ++i) {
                const uint8_t *rec = buf.data() + i * size_t(rl);
                uint8_t prefix[IX_PREFIX_SIZE];
                ix_prefix_of(&shape, rec, prefix);
                const bool in_old_index = named.names(size_t(first) + i, prefix);
                if (on_list[size_t(first) + i] || (ix_record_deleted(rec, rl) && !in_old_index)) continue;
                was_named.push_back(in_old_index);
                keys.insert(keys.end(), rec + ko, rec + ko + kl);
                prefixes.insert(prefixes.end(), prefix, prefix + IX_PREFIX_SIZE);
                offsets.push_back(int32_t((first + int64_t(i)) * rl));
            }
        }
    }
    // Delivery order: root block, then key order; of equal keys the one the
    // old index named first, then by place in the file.
    auto key_at = [&](size_t i) { return keys.data() + i * size_t(kl); };
    std::vector<size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int ra = ix_root_of(&shape, key_at(a)[0]), rb = ix_root_of(&shape, key_at(b)[0]);
        if (ra != rb) return ra < rb;
        int c = ix_compare(&shape, key_at(a), key_at(b), kl);
        if (c != 0) return c < 0;
        if (was_named[a] != was_named[b]) return was_named[a] > was_named[b];
        return offsets[a] < offsets[b];
    });

    // The new index: header, root blocks, then each chain's further nodes.
    const int roots = hd.root_count;
    std::vector<uint8_t> image(size_t(IX_BLOCK_SIZE) * size_t(roots + 1), 0);
    for (int r = 1; r <= roots; ++r) ix_clear_node(image.data() + IX_BLOCK_SIZE * r);
    size_t at = 0;
    for (int root = 1; root <= roots; ++root) {
        int32_t node_off = IX_BLOCK_SIZE * root;
        int used = 0;
        for (; at < order.size() && ix_root_of(&shape, key_at(order[at])[0]) == root; ++at) {
            const size_t i = order[at];
            if (at > 0 && ix_root_of(&shape, key_at(order[at - 1])[0]) == root &&
                ix_compare(&shape, key_at(order[at - 1]), key_at(i), kl) == 0) {
                ++done.left_out;  // the same key as the record before it
                continue;
            }
            if (used == FILL) {
                const int32_t fresh = int32_t(image.size());
                image.resize(image.size() + IX_BLOCK_SIZE, 0);
                ix_clear_node(image.data() + fresh);
                ix_set_next_node(image.data() + node_off, fresh);
                node_off = fresh;
                used = 0;
            }
            ix_set_slot(image.data() + node_off, used++, prefixes.data() + i * IX_PREFIX_SIZE, offsets[i]);
            ++done.records;
        }
    }
    if (int64_t(image.size()) > INT32_MAX) {
        h->status = IX_DISK_FULL;
        return;
    }
    hd.free_node_head = IX_NONE;
    hd.free_record_head = free_head;
    hd.header_changed = 0;
    ix_header_encode(&hd);
    memcpy(image.data(), hd.raw, IX_BLOCK_SIZE);

    // The old index is kept as NAME.PTR.BAK; the new one takes its name in
    // one rename, so the pair has a whole index at every moment.
    const std::string fresh_path = index_path + ".NEW", backup_path = index_path + ".BAK";
    if ((files.index && !write_whole(backup_path, old)) || !write_whole(fresh_path, image) ||
        rename(fresh_path.c_str(), index_path.c_str()) != 0) {
        unlink(fresh_path.c_str());
        h->status = IX_WRITE_FAILED;
        return;
    }
    h->record_length = int16_t(rl), h->key_offset = int16_t(ko), h->key_length = int16_t(kl);
    if (report) *report = done;
}
