// A plain version of the engine's algorithms, kept for the tests: every
// search walks its chain from disk through one shared node buffer, exactly
// as the algorithms read. The engine must leave the same files, statuses
// and positions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ref_handle {
    int16_t status = 0;
    int16_t key_offset = 0, key_length = 0, record_length = 0;
    FILE *index_file = nullptr;
    FILE *data_file = nullptr;
    uint8_t header[128] = {};
    int16_t header_changed = 0;
    int32_t previous_node = -1, current_node = -1, current_record = -1;
    int16_t current_slot = 0;
    uint8_t flags = 0;
    std::string data_name;  // a plain path
};

void ref_create(ref_handle *h);
void ref_open(ref_handle *h);
void ref_close(ref_handle *h);
void ref_find(ref_handle *h, void *rec);
void ref_find_partial(ref_handle *h, void *rec, int16_t n);
void ref_first(ref_handle *h, void *rec);
void ref_next(ref_handle *h, void *rec);
void ref_insert(ref_handle *h, void *rec);
void ref_replace(ref_handle *h, void *rec);
void ref_delete(ref_handle *h, void *rec);
std::string ref_index_name(const std::string &data_name);
