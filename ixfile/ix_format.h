// The two files of a pair, byte for byte. All integers are little-endian;
// an offset is a signed 32-bit byte offset from the start of its file, -1
// for none.
//
// Index file (NAME.PTR): 128-byte blocks. Block 0 is the header; blocks 1
// to root_count are the root blocks, one per bucket, each the first node of
// its chain and never freed; later blocks, appended when a node splits, are
// chain nodes or free blocks waiting on the free-block list. It never
// shrinks.
//
// Header block (block 0):
//   offset size  field                meaning
//   0      4     initial_block_count  root_count + 1, written at creation
//   4      12    -                    zero
//   16     4     free_node_head       first free index block, -1 none
//   20     4     free_record_head     first deleted data record, -1 none
//   24     4     -                    zero
//   28     2     record_length        bytes per data record
//   30     2     key_offset           where the key starts in a record
//   32     2     key_length           key bytes
//   34     2     block_size           128
//   36     64    data_name            data file name as created, NUL-ended
//                                     unless it fills all 64 bytes
//   100    2     prefix_width         min(key_length, 4)
//   102    2     node_capacity        14
//   104    2     root_count           66, or 1 with IX_SINGLE_CHAIN or
//                                     IX_NUMERIC_KEY
//   106    2     header_changed       0 in the file (1 in memory: to write)
//   108    1     flags                IX_SINGLE_CHAIN, IX_NUMERIC_KEY,
//                                     IX_FOLD_CASE
//   109    17    -                    zero
//   126    2     magic                0x0212
//
// Node block (root blocks, chain nodes, free blocks):
//   offset size  field         meaning
//   0      4     free_link     on the free-block list: next free block, -1
//                              at its end; in a live node a leftover (0 in
//                              a fresh root block, copied by a split)
//   4      8     -             zero at creation, copied by a split
//   12     56    key_prefix    14 slots x 4: the first four key bytes of
//                              each entry as they stand in its record; 0
//                              in an empty slot
//   68     56    record_offset 14 slots x 4: data-file offset of each
//                              entry's record; -1 in an empty slot
//   124    4     next_node     next node of the chain, -1 in the last
//
// Data file (NAME, any extension): records of record_length bytes one after
// another, no header; every record starts at a multiple of record_length.
// A deleted record keeps its place and contents except:
//   offset            size  field       meaning
//   0                 4     free_link   next deleted record, -1 at the end
//   record_length-1   1     deleted     0xFF
//
// Invariants of a pair after every completed operation (ix_chain_ready and
// ix_check_pair test them as far as the index alone tells; the engine's
// tests test them all from the bytes):
//   1. in every node the used slots are 0 to k-1 with no gap; the others
//      hold prefix 0 and offset -1;
//   2. along a chain the keys strictly increase, slot after slot and node
//      after node;
//   3. no two records have equal keys;
//   4. a chain node other than a root block holds at least one entry;
//   5. every live record is referenced by exactly one entry, a deleted one
//      (on the free-record list, marked 0xFF) by none.
// A process killed between two writes may leave in addition, and only this:
// a data record no entry references (appended or taken from the free list
// by the interrupted insert, or left by an interrupted delete), and index
// blocks or deleted records on no list. Both are space, not data; ix_rebuild
// gets the records back into an index.
#pragma once

#include <cstdint>

#include "ixfile/ix.h"
#include "platform/byte_order.h"

// Header block fields: offset and size.
constexpr int IX_HDR_INITIAL_BLOCKS = 0;    // 4
constexpr int IX_HDR_FREE_NODE = 16;        // 4
constexpr int IX_HDR_FREE_RECORD = 20;      // 4
constexpr int IX_HDR_RECORD_LENGTH = 28;    // 2
constexpr int IX_HDR_KEY_OFFSET = 30;       // 2
constexpr int IX_HDR_KEY_LENGTH = 32;       // 2
constexpr int IX_HDR_BLOCK_SIZE = 34;       // 2
constexpr int IX_HDR_DATA_NAME = 36;        // IX_HDR_DATA_NAME_SIZE
constexpr int IX_HDR_DATA_NAME_SIZE = 64;
constexpr int IX_HDR_PREFIX_WIDTH = 100;    // 2
constexpr int IX_HDR_NODE_CAPACITY = 102;   // 2
constexpr int IX_HDR_ROOT_COUNT = 104;      // 2
constexpr int IX_HDR_CHANGED = 106;         // 2
constexpr int IX_HDR_FLAGS = 108;           // 1
constexpr int IX_HDR_MAGIC = 126;           // 2

// Node block fields.
constexpr int IX_NODE_LINK = 0;             // 4
constexpr int IX_NODE_PREFIX = 12;          // IX_NODE_CAPACITY x IX_PREFIX_SIZE
constexpr int IX_NODE_RECORD = 68;          // IX_NODE_CAPACITY x 4
constexpr int IX_NODE_NEXT = 124;           // 4
constexpr int IX_PREFIX_SIZE = 4;
constexpr int IX_OFFSET_SIZE = 4;

// Deleted data records.
constexpr int IX_REC_FREE_LINK = 0;         // 4
constexpr uint8_t IX_DELETED_MARK = 0xFF;   // in the record's last byte
// The shortest record that holds the free link and the mark apart.
constexpr int IX_MIN_RECORD_LENGTH = IX_REC_FREE_LINK + 4 + 1;

constexpr int32_t IX_NONE = -1;

static_assert(IX_NODE_PREFIX + IX_NODE_CAPACITY * IX_PREFIX_SIZE == IX_NODE_RECORD, "node layout");
static_assert(IX_NODE_RECORD + IX_NODE_CAPACITY * IX_OFFSET_SIZE == IX_NODE_NEXT, "node layout");
static_assert(IX_NODE_NEXT + 4 == IX_BLOCK_SIZE, "node layout");

// Slots of a node block.
inline int32_t ix_slot_record(const uint8_t *node, int slot) {
    return plat::get_le32(node + IX_NODE_RECORD + IX_OFFSET_SIZE * slot);
}
inline const uint8_t *ix_slot_prefix(const uint8_t *node, int slot) { return node + IX_NODE_PREFIX + IX_PREFIX_SIZE * slot; }
inline int32_t ix_next_node(const uint8_t *node) { return plat::get_le32(node + IX_NODE_NEXT); }
inline void ix_set_next_node(uint8_t *node, int32_t next) { plat::put_le32(node + IX_NODE_NEXT, next); }
inline int32_t ix_free_link(const uint8_t *node) { return plat::get_le32(node + IX_NODE_LINK); }
inline void ix_set_free_link(uint8_t *node, int32_t link) { plat::put_le32(node + IX_NODE_LINK, link); }
inline void ix_set_slot(uint8_t *node, int slot, const uint8_t *prefix, int32_t record) {
    for (int i = 0; i < IX_PREFIX_SIZE; ++i) node[IX_NODE_PREFIX + IX_PREFIX_SIZE * slot + i] = prefix ? prefix[i] : 0;
    plat::put_le32(node + IX_NODE_RECORD + IX_OFFSET_SIZE * slot, record);
}
inline void ix_copy_slot(uint8_t *to, int to_slot, const uint8_t *from, int from_slot) {
    ix_set_slot(to, to_slot, ix_slot_prefix(from, from_slot), ix_slot_record(from, from_slot));
}
// Number of used slots (the first empty one ends them).
inline int ix_slot_count(const uint8_t *node) {
    int n = 0;
    while (n < IX_NODE_CAPACITY && ix_slot_record(node, n) != IX_NONE) ++n;
    return n;
}
// Takes slot out of the node: the later entries move down, the last slot
// empties.
inline void ix_remove_slot(uint8_t *node, int slot) {
    for (int i = slot; i < IX_NODE_CAPACITY - 1; ++i) ix_copy_slot(node, i, node, i + 1);
    ix_set_slot(node, IX_NODE_CAPACITY - 1, nullptr, IX_NONE);
}
// An empty node: every slot empty, no successor.
inline void ix_clear_node(uint8_t *node) {
    for (int s = 0; s < IX_NODE_CAPACITY; ++s) ix_set_slot(node, s, nullptr, IX_NONE);
    ix_set_next_node(node, IX_NONE);
}

// Deleted records.
inline bool ix_record_deleted(const uint8_t *rec, int record_length) { return rec[record_length - 1] == IX_DELETED_MARK; }
inline int32_t ix_record_free_link(const uint8_t *rec) { return plat::get_le32(rec + IX_REC_FREE_LINK); }
inline void ix_mark_deleted(uint8_t *rec, int record_length, int32_t next_free) {
    plat::put_le32(rec + IX_REC_FREE_LINK, next_free);
    rec[record_length - 1] = IX_DELETED_MARK;
}
