// The indexed file engine: fixed-length records in a data file, kept in key
// order by a companion index file of 128-byte blocks (ix_format.h gives both
// layouts). This is its public face: the handle, the statuses, the option
// bits and the operations. Its workings are in ix_internal.h.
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
constexpr int16_t IX_LOCKED = 24;        // the pair is open read-only (another writer has it):
                                         // a change was refused and nothing was written

// Option bits of the index header.
constexpr uint8_t IX_SINGLE_CHAIN = 0x01;
constexpr uint8_t IX_NUMERIC_KEY = 0x02;
constexpr uint8_t IX_FOLD_CASE = 0x04;

constexpr int IX_BLOCK_SIZE = 128;
constexpr int IX_NODE_CAPACITY = 14;
constexpr int IX_BUCKETS = 66;
constexpr int16_t IX_MAGIC = 0x0212;
// Room for an index file name formed by ix_index_name.
constexpr int IX_INDEX_NAME_SIZE = 70;

// The in-memory header block and what the engine keeps of an open pair
// (ix_internal.h).
struct ix_header;
struct ix_cache;

struct ix_handle {
    int16_t status = 0;
    int16_t key_offset = 0;     // create: input; open: from the header
    int16_t key_length = 0;     // create: input; open: from the header
    int16_t record_length = 0;  // create: input; open: from the header
    FILE *index_file = nullptr;
    FILE *data_file = nullptr;
    ix_header *header = nullptr;  // set while the pair is open
    int32_t previous_node = -1;
    int32_t current_node = -1;
    int32_t current_record = -1;
    int16_t current_slot = 0;
    int16_t drive = 0;
    uint8_t flags = 0;          // create (and ix_rebuild without a readable header): option bits
    char data_name[65] = {};    // set by the caller before create, open or rebuild
    ix_cache *cache = nullptr;
    // Set by ix_open (cleared by ix_create):
    // read_only: another writer (another handle or process) holds the pair,
    // or the files cannot be written. Reads work and follow that writer's
    // changes; ix_insert, ix_replace and ix_delete give IX_LOCKED.
    bool read_only = false;
    // damaged: open found damage it could not mend (a broken chain, a
    // half-made split, entries past the end of the data file, a free-list
    // head that names no free place). Operations that meet it give
    // IX_DAMAGED, others work; ix_rebuild mends it.
    bool damaged = false;
    // mended: how many leftovers of a killed writer open mended (at most
    // two): an entry taken out that named the record place an interrupted
    // append never filled, or a deleted record an interrupted reuse never
    // wrote; or a free-record list cut off because its head was a record an
    // entry names. Written to the files, or, when read_only, in memory only.
    int16_t mended = 0;
};

// Create: the caller sets data_name, record_length, key_offset, key_length
// and flags. Creates both files, leaves the pair open and locked for
// writing. Status 0, 1, 2, 3, 9, 10 or 21.
void ix_create(ix_handle *h);
// Open: the caller sets data_name. Opens an existing pair and copies the
// header's lengths into the handle. The first opener of a pair holds it for
// writing (an advisory lock on both files, released by ix_close); any later
// one, in this process or another, gets it with read_only set. Open checks
// the index against the data file (in time proportional to the index) and
// sets damaged and mended. Status 0, 1, 2, 3, 20, 21 (a mend could not be
// written; nothing stays open) or 22. A file the system will not let this
// process write is opened read-only too.
void ix_open(ix_handle *h);
void ix_close(ix_handle *h);
void ix_find(ix_handle *h, void *rec);
void ix_find_partial(ix_handle *h, void *rec, int16_t n);
void ix_first(ix_handle *h, void *rec);
void ix_next(ix_handle *h, void *rec);
void ix_insert(ix_handle *h, void *rec);
void ix_replace(ix_handle *h, void *rec);
void ix_delete(ix_handle *h, void *rec);

// What ix_rebuild did.
struct ix_rebuild_report {
    int32_t records = 0;     // live records now in the index
    int32_t left_out = 0;    // live records left out for a key another one has
    bool shape_from_header = false;  // lengths and flags came from the old header
};

// Rebuilds the index file of the data file named in h->data_name from the
// data file's live records: all but those on the free-record list (when it
// is sound) and those marked deleted (last byte 0xFF) that no entry of the
// old index names. The record length, key place and flags come from the
// old index header when it is readable and sound, else from the handle's
// record_length, key_offset, key_length and flags as for ix_create. The
// data file is not changed. The new index replaces NAME.PTR in one step;
// the old one is kept beside it as NAME.PTR.BAK (an older .BAK is
// replaced). Of records with equal keys the one the old index named (else
// the first in the file) is indexed; the others stay in the data file,
// unreferenced, and are counted in left_out. The handle must not hold an
// open pair and stays closed.
// Status 0; 1 name too long; 3 no data file; 10 no readable header and the
// handle's lengths do not fit; 20 read failed; 21 write failed (the old
// index is untouched); 24 another writer holds the pair.
void ix_rebuild(ix_handle *h, ix_rebuild_report *report = nullptr);

// The one rule for the index file name of a data file: the data name with
// its extension (a '.' after the first character and after the last folder
// separator, '\' or '/') replaced by "PTR", or ".PTR" appended when it has
// none: CLIENTS.ADR and CLIENTS give CLIENTS.PTR, A.B.C gives A.B.PTR,
// C:\DATA.OLD\LIST gives C:\DATA.OLD\LIST.PTR. Writes it into out (at least
// IX_INDEX_NAME_SIZE bytes) and sets h->drive (1 for A:, 2 for B:, ..., 0
// without a drive letter); returns 0, or 1 with h->status = IX_BAD_NAME when
// data_name is longer than 64 characters.
int ix_index_name(ix_handle *h, char *out);

// The index file whose node the engine's shared node buffer holds (nullptr:
// none). Operations on one handle take it from another, whose next ix_next
// then finds its place again by key.
extern FILE *buffer_owner;
