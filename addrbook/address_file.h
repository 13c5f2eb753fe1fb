// Address files on disk: creating or opening an indexed pair of a given
// shape, storing a record under the next free name_seq, and reading a file
// in key order. Every screen that writes or reads address-shaped files (the
// single envelope screen, the sample builder, merge, the imports, the
// exports, the mailing file of a bulk run) goes through these.
#pragma once

#include <cstdint>
#include <string>

#include "addrbook/address_record.h"
#include "ixfile/ix.h"

// The shape of an indexed pair: record length, key place and index flags.
struct file_shape {
    int16_t record_length;
    int16_t key_offset;
    int16_t key_length;
    uint8_t flags;
};

// Address files: 260-byte records keyed by name and name_seq, one chain.
constexpr file_shape ADDRESS_FILE_SHAPE = {ADDRESS_RECORD_SIZE, ADDRESS_KEY_OFFSET, ADDRESS_KEY_LENGTH,
                                           IX_SINGLE_CHAIN};

// The highest name_seq a record is stored under when its name is taken.
constexpr int32_t LAST_NAME_SEQ = 32000;

// The index file name of a data file name by the engine's one rule
// (ix_index_name); empty when the name is too long.
std::string index_file_name(const char *data_name);

// Sets h's data name (cut to the handle's 64 characters).
void set_file_name(ix_handle &h, const char *name);

// Creates the pair named name with the given shape into h. Returns the
// engine status (IX_OK, IX_EXISTS, IX_DISK_FULL, ...), also left in h.status.
int16_t create_pair(ix_handle &h, const char *name, const file_shape &shape);

// Opens the pair named name into h. A pair that opens but whose header is
// not of the given shape is closed again and reported as IX_NOT_INDEX, so a
// foreign file never has records of another size read into an address
// record. Returns the status, also left in h.status.
int16_t open_pair(ix_handle &h, const char *name, const file_shape &shape);

// Rebuilds the index of the pair named name from its data file's live
// records (ix_rebuild), the old index kept as NAME.PTR.BAK; the shape is
// the old header's when it is readable, else the one given. Returns the
// engine status; report (if given) gets the counts.
int16_t rebuild_pair(const char *name, const file_shape &shape, ix_rebuild_report *report = nullptr);

// True when the open pair h has the given shape.
bool has_shape(const ix_handle &h, const file_shape &shape);

// Stores rec in h; while its key is taken, raises name_seq by 1 and tries
// again, up to LAST_NAME_SEQ (then IX_DUPLICATE stays). rec's name_seq is
// left at the value it was stored under. Returns h's status.
int16_t insert_next_seq(ix_handle &h, address_rec &rec);

// Reads an open pair in key order, one record at a time into rec:
//   record_cursor c(h);
//   while (c.next(rec)) ...;
//   if (c.failed()) ... c.status() ...
// The first next() reads the first record. The cursor keeps its place
// through other operations on other handles (the engine finds its place
// again); an update of the same handle between two next() calls moves it.
class record_cursor {
public:
    explicit record_cursor(ix_handle &h) : h_(h) {}

    // Reads the next record (the first on the first call); false at the end
    // of the file or on a failure.
    bool next(void *rec);
    // Starts again at the first record whose first n key bytes are at or
    // after those of rec (a partial search; rec holds the key and gets the
    // record found). The following next() delivers that same record,
    // leaving rec as it is, or returns false when nothing was found.
    void seek(void *rec, int16_t n);

    // The status of the last read: IX_OK, IX_END at the end, else a failure.
    int16_t status() const { return h_.status; }
    // True when reading stopped on a failure rather than at the end.
    bool failed() const { return h_.status != IX_OK && h_.status != IX_END; }

private:
    ix_handle &h_;
    enum { FIRST, HELD, NEXT } state_ = FIRST;
};
