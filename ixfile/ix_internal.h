// The engine's workings shared by its files: the decoded header, the shared
// node buffer's position, key order, the chain walk, reading and writing at
// offsets, the writer's lock and the check made at open.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ixfile/ix.h"
#include "ixfile/ix_cache.h"
#include "ixfile/ix_format.h"

// The header block (block 0) as read or created: its 128 bytes as they
// stand and the fields the engine uses, decoded (ix_format.h).
struct ix_header {
    uint8_t raw[IX_BLOCK_SIZE] = {};
    int32_t initial_block_count = 0;
    int32_t free_node_head = IX_NONE;
    int32_t free_record_head = IX_NONE;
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

void ix_header_decode(ix_header *hd);
void ix_header_encode(ix_header *hd);
// Root blocks for the option bits.
int16_t ix_roots_for(uint8_t flags);
// Record and key lengths a pair can work with: the key inside the record,
// and room in a record for the free-list link and the deleted mark.
bool ix_lengths_sound(int16_t record_length, int16_t key_offset, int16_t key_length);
// A header this engine can work with.
bool ix_header_sound(const ix_header *hd);

// The offset of the index block the shared node buffer holds for
// buffer_owner (ix.h).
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
// The four bytes at key_offset of a record (zero past its end).
void ix_prefix_of(const ix_handle *h, const uint8_t *rec, uint8_t prefix[4]);

// Reads and writes at an offset, straight to the operating system; false
// on failure or a short count.
bool ix_read_at(FILE *f, int64_t off, void *buf, size_t n);
bool ix_write_at(FILE *f, int64_t off, const void *buf, size_t n);
bool ix_file_length(FILE *f, int64_t &len);
// Reads a record into buf; false with IX_READ_FAILED.
bool ix_read_record(ix_handle *h, int32_t off, uint8_t *buf);

// The writer's lock: an exclusive advisory lock (flock) on both files,
// taken without waiting. flock belongs to the open file, so a second handle
// on the same pair, in this process or another, is refused it just as a
// second process is, and closing either handle's files leaves the other's
// lock alone. True when both were taken; when not, neither is held. Without
// an index file (nullptr) the data file alone is locked.
bool ix_lock_pair(FILE *index, FILE *data);
// Closes the file in programs this process starts, so that they do not
// hold the writer's lock on after it.
void ix_keep_from_children(FILE *f);
// When the files were last changed, for a read-only handle to notice.
ix_file_stamp ix_stamp_of(FILE *index, FILE *data);

// The check made at open (ix_repair.cpp): mends what a writer killed
// between two writes can leave (an entry naming the record place an
// interrupted append never filled, or the deleted record at the head of the
// free list that an interrupted reuse never wrote), writing the mended
// blocks unless the handle is read-only, then lists and checks every chain.
// Sets h->mended and h->damaged; false (status set) only when a write fails.
bool ix_check_open(ix_handle *h);

// Refuses a change in a read-only handle: false with IX_LOCKED.
bool ix_may_write(ix_handle *h);
