// The address book shared by all screens: the one record buffer, the open
// address file, the second handle, opening and creating address files, and
// moving an address between a record and the fields of main_form.
#pragma once

#include "addrbook/address_record.h"
#include "ixfile/ix.h"

// Address file values: 260-byte records in one chain in name order.
constexpr int16_t ADDRESS_FILE_FLAGS = IX_SINGLE_CHAIN;

// The record buffer of all screens and of both handles.
extern address_rec address_record;
// The current address file; its data_name is the name it was opened under.
extern ix_handle address_handle;
// Set while address_handle is open.
extern bool address_file_open;
// Set by open_address_file when it had to create the file.
extern bool new_file_created;
// The second handle: the output file of a merge or an import, or the
// mailing file of a bulk run.
extern ix_handle work_handle;

// Results of open_address_file.
constexpr int OPEN_OK = 0;
constexpr int OPEN_MISSING = 1;
constexpr int OPEN_CREATE_FAILED = 4;
constexpr int OPEN_PTR_NAME = 8;

// Opens the address file named by the text of main_form field 1 into
// address_handle, reusing it when it is already open and creating it when
// create_allowed is non-zero. Returns 0, 1, 4 or 8; every failure leaves its
// message in pending_message.
int open_address_file(int create_allowed);

// Copies name, line 1-3, city, state and ZIP of rec into the texts of
// main_form fields first .. first + 6.
void record_to_form(const address_rec &rec, int first);
// Copies fields first .. first + 6 back into rec. An edited name (field
// marked changed) gets name_seq 0.
void form_to_record(address_rec &rec, int first);

// Index file name of an address file, formed in place: the extension (the
// text from the last '.' after the first character, not past a folder
// separator) becomes ".PTR", or ".PTR" is appended. path needs room for four
// more characters.
void index_name_of(char *path);
