// The address book as the screens use it: opening the address file named
// in main_form field 1 into address_handle, moving an address between a
// record and the fields of main_form, and reporting a validation error.
#pragma once

#include "addrbook/address_file.h"
#include "addrbook/address_record.h"
#include "shell/ui/state.h"

// Results of open_address_file.
constexpr int OPEN_OK = 0;
constexpr int OPEN_MISSING = 1;
constexpr int OPEN_CREATE_FAILED = 4;
constexpr int OPEN_PTR_NAME = 8;

// Opens the address file named by the text of main_form field 1 into
// address_handle, reusing it when it is already open and creating it when
// create_allowed is non-zero. Returns 0, 1, 4 or 8; every failure leaves its
// message in pending_message. A file whose index open found damaged gets
// the question whether to rebuild the index; a file another copy of the
// program holds for writing opens read only, with a message saying so.
int open_address_file(int create_allowed);

// The message of a change refused because another copy of the program
// holds the file for writing (IX_LOCKED).
extern const char ADDRESS_FILE_IN_USE[];

// Copies name, line 1-3, city, state and ZIP of rec into the texts of
// main_form fields first .. first + 6.
void record_to_form(const address_rec &rec, int first);
// Copies fields first .. first + 6 back into rec. An edited name (field
// marked changed) gets name_seq 0.
void form_to_record(address_rec &rec, int first);

// Writes the message for a validation code into pending_message; who is
// "return" or "send".
void report_address_error(const char *who, int code);
