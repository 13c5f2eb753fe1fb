// The writes of one update, with what they replaced, so that a failed write
// can be undone and both files left as the last completed operation left
// them; and the steps the updates share.
//
// The order of an update's writes keeps a pair usable when the process is
// killed between any two of them: a free-list head is moved off a record
// or block (header written) before anything is written into it; a record is
// written before the entry that names it; a split writes the new node before
// the node that links to it; a delete takes the entry out before the record
// goes on the free list. What a kill can leave is listed in ix_format.h.
#pragma once

#include <cstdint>
#include <vector>

#include "ixfile/ix_internal.h"

struct ix_journal {
    struct item {
        bool index;
        int64_t off;
        std::vector<uint8_t> old;
    };
    ix_handle *h;
    int64_t index_length, data_length;
    ix_header saved_header;
    std::vector<item> items;

    explicit ix_journal(ix_handle *handle);
    bool write_block(int32_t off, const uint8_t *block);
    bool write_record(int32_t off, const uint8_t *rec);
    // Writes the header when a free-list head changed.
    bool save_header();
    // Undoes every write, restores the header and sets IX_WRITE_FAILED.
    void undo();
};

// Update steps (ix_update.cpp).
bool ix_check_space(ix_handle *h);
bool ix_take_record_slot(ix_handle *h);
int32_t ix_take_node(ix_handle *h);
