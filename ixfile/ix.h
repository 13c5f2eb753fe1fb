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

// Option bits of the index header.
constexpr uint8_t IX_SINGLE_CHAIN = 0x01;
constexpr uint8_t IX_NUMERIC_KEY = 0x02;
constexpr uint8_t IX_FOLD_CASE = 0x04;

constexpr int IX_BLOCK_SIZE = 128;
constexpr int IX_NODE_CAPACITY = 14;
constexpr int IX_BUCKETS = 66;
constexpr int16_t IX_MAGIC = 0x0212;

struct ix_header;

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
