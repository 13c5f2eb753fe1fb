// The indexed file engine: fixed-length records in a data file, kept in key
// order by a companion index file of 128-byte blocks.
#pragma once

#include <cstdint>
#include <cstdio>

// Status codes.
constexpr int16_t IX_OK = 0;
constexpr int16_t IX_END = -1;
constexpr int16_t IX_BAD_NAME = 1;
constexpr int16_t IX_INDEX_OPEN_FAILED = 2;
constexpr int16_t IX_DATA_OPEN_FAILED = 3;
constexpr int16_t IX_DUPLICATE = 4;
constexpr int16_t IX_NOT_FOUND = 5;
constexpr int16_t IX_NO_POSITION = 6;
constexpr int16_t IX_EXISTS = 9;
constexpr int16_t IX_BAD_KEY = 10;
constexpr int16_t IX_NUMERIC_PARTIAL = 11;
constexpr int16_t IX_BAD_LENGTH = 12;
constexpr int16_t IX_DISK_FULL = 13;
// Failures the codes above have no name for.
constexpr int16_t IX_READ_FAILED = 20;   // a read of either file failed or came up short
constexpr int16_t IX_WRITE_FAILED = 21;  // a write or flush failed; the operation was undone
constexpr int16_t IX_NOT_INDEX = 22;     // ix_open: block 0 is not an index header
constexpr int16_t IX_DAMAGED = 23;       // the index contradicts itself or its data file

// Option bits of the index header.
constexpr uint8_t IX_SINGLE_CHAIN = 0x01;
constexpr uint8_t IX_NUMERIC_KEY = 0x02;
constexpr uint8_t IX_FOLD_CASE = 0x04;

constexpr int IX_BLOCK_SIZE = 128;
constexpr int IX_NODE_CAPACITY = 14;
constexpr int IX_BUCKETS = 66;
constexpr int16_t IX_MAGIC = 0x0212;

// The header block (block 0) as read or created: its 128 bytes as they
// stand and the fields the engine uses, decoded.
struct ix_header {
    uint8_t raw[IX_BLOCK_SIZE] = {};
    int32_t initial_block_count = 0;
    int32_t free_node_head = -1;
    int32_t free_record_head = -1;
    int16_t record_length = 0;
    int16_t key_offset = 0;
    int16_t key_length = 0;
    int16_t block_size = IX_BLOCK_SIZE;
    int16_t prefix_width = 0;
    int16_t node_capacity = IX_NODE_CAPACITY;
    int16_t root_count = 0;
    int16_t header_changed = 0;
    uint8_t flags = 0;
    int16_t magic = IX_MAGIC;
};

// What the engine keeps in memory of an open pair (ix_cache.h).
struct ix_cache;

struct ix_handle {
    int16_t status = 0;
    int16_t key_offset = 0;
    int16_t key_length = 0;
    int16_t record_length = 0;
    FILE *index_file = nullptr;
    FILE *data_file = nullptr;
    ix_header *header = nullptr;
    int32_t previous_node = -1;
    int32_t current_node = -1;
    int32_t current_record = -1;
    int16_t current_slot = 0;
    int16_t drive = 0;
    uint8_t flags = 0;
    char data_name[65] = {};
    ix_cache *cache = nullptr;
};

void ix_create(ix_handle *h);
void ix_open(ix_handle *h);
void ix_close(ix_handle *h);
void ix_find(ix_handle *h, void *rec);
void ix_find_partial(ix_handle *h, void *rec, int16_t n);
void ix_first(ix_handle *h, void *rec);
void ix_next(ix_handle *h, void *rec);
void ix_insert(ix_handle *h, void *rec);
void ix_replace(ix_handle *h, void *rec);
void ix_delete(ix_handle *h, void *rec);

// Forms the index file name from h->data_name into out (at least 70 bytes)
// and sets h->drive; returns 0, or 1 (with h->status = IX_BAD_NAME) when
// the data name is longer than 64 characters.
int ix_index_name(ix_handle *h, char *out);

// Engine state shared by all handles: the index file whose node the node
// buffer holds (nullptr: none) and that node's offset in it. The buffer's
// bytes are the engine's copy of that block.
extern FILE *buffer_owner;
extern int32_t buffer_node;

// Root block number (1 to root_count) of a key by its first byte.
int ix_root_of(const ix_handle *h, uint8_t first_byte);

// Key order over n bytes (numeric keys: their first four bytes as signed
// numbers): below 0, 0 or above 0 as a sorts before, with or after b.
int ix_compare(const ix_handle *h, const void *a, const void *b, int n);

// Chain walk for the key in rec over n bytes (0: the whole key). Leaves the
// position on the entry found or where the key would stand. Returns 1 found,
// 0 not found, -1 failed (status set).
int ix_locate(ix_handle *h, const void *rec, int16_t n);
