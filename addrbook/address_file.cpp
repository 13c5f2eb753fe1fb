/*
 * Wraps the index engine calls for address-shaped pairs. A name and a file_shape fill a handle
 * before create, open or rebuild, and open checks the header against the shape. insert_next_seq
 * retries taken keys, and record_cursor turns first, next and partial search into one read loop.
 */
#include "addrbook/address_file.h"

#include <cstdio>

void set_file_name(ix_handle &h, const char *name) {
    // The "%s" format cuts a long name to the buffer and always ends it with a zero byte.
    std::snprintf(h.data_name, sizeof h.data_name, "%s", name);
}

int16_t rebuild_pair(const char *name, const file_shape &shape, ix_rebuild_report *report) {
    ix_handle h;
    set_file_name(h, name);
    h.record_length = shape.record_length;
    h.key_offset = shape.key_offset;
    h.key_length = shape.key_length;
    h.flags = shape.flags;
    ix_rebuild(&h, report);
    return h.status;
}

std::string index_file_name(const char *data_name) {
    ix_handle h;
    set_file_name(h, data_name);
    char name[IX_INDEX_NAME_SIZE] = {};
    // Any non-zero result of ix_index_name gives the empty string.
    if (ix_index_name(&h, name) != 0) return std::string();
    return name;
}

bool has_shape(const ix_handle &h, const file_shape &shape) {
    return h.record_length == shape.record_length && h.key_offset == shape.key_offset &&
           h.key_length == shape.key_length;
}

int16_t create_pair(ix_handle &h, const char *name, const file_shape &shape) {
    set_file_name(h, name);
    h.record_length = shape.record_length;
    h.key_offset = shape.key_offset;
    h.key_length = shape.key_length;
    h.flags = shape.flags;
    ix_create(&h);
    return h.status;
}

int16_t open_pair(ix_handle &h, const char *name, const file_shape &shape) {
    set_file_name(h, name);
    ix_open(&h);
    if (h.status == IX_OK && !has_shape(h, shape)) {
        ix_close(&h);
        h.status = IX_NOT_INDEX;
    }
    return h.status;
}

int16_t insert_next_seq(ix_handle &h, address_rec &rec) {
    ix_insert(&h, rec.raw);
    // Each retry raises name_seq by one, so a name already stored at 0 and 1 goes in at 2. At
    // LAST_NAME_SEQ the loop stops with IX_DUPLICATE.
    while (h.status == IX_DUPLICATE && rec.name_seq() < LAST_NAME_SEQ) {
        rec.set_name_seq(rec.name_seq() + 1);
        ix_insert(&h, rec.raw);
    }
    return h.status;
}

bool record_cursor::next(void *rec) {
    switch (state_) {
    case FIRST:
        ix_first(&h_, rec);
        break;
    case HELD:
        // seek() already delivered this record into the caller's buffer.
        break;
    case NEXT:
        ix_next(&h_, rec);
        break;
    }
    // From here on each call reads with ix_next, so FIRST and HELD each act once.
    state_ = NEXT;
    return h_.status == IX_OK;
}

void record_cursor::seek(void *rec, int16_t n) {
    // The partial search delivers the record found or the next greater one
    // (status 5); either is where reading goes on.
    ix_find_partial(&h_, rec, n);
    // Clearing the not-found status lets the next() in HELD return true for a greater record.
    if (h_.status == IX_NOT_FOUND) h_.status = IX_OK;
    state_ = HELD;
}
