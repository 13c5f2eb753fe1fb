// The mailing file of a bulk action: the selected records of an address
// file copied into a temporary indexed pair whose key begins with the ZIP
// code, so that reading it in key order gives the presort order (ascending
// ZIP code, then name).
//
//   data file   "mailt@@@.@@@" in the current folder; index by the engine's
//               rule ("mailt@@@.PTR")
//   records     260 bytes: the address record, copied unchanged
//   key         offset 0, length 55: zip (12 bytes), name (40 bytes) and
//               the first 3 bytes of name_seq, as stored; flags 0, so keys
//               compare byte by byte over all 55 bytes
//
// Invariants: a 5-character ZIP code (zero bytes after it) sorts before
// every ZIP+4 code that begins with the same five digits. The pair exists
// only during one action: any leftover is deleted before it is created, and
// it is deleted, with its index, when the action ends or fails.
#pragma once

#include <cstdint>

#include "addrbook/address_file.h"
#include "addrbook/address_record.h"
#include "addrbook/validate.h"
#include "ixfile/ix.h"

constexpr char MAILING_FILE_NAME[] = "mailt@@@.@@@";
constexpr file_shape MAILING_FILE_SHAPE = {ADDRESS_RECORD_SIZE, 0, 55, 0};

// Deletes the data and the index file of the mailing file (either may be
// missing). True when neither exists afterwards.
bool delete_mailing_file();

// A ZIP code as the record defines it: 5 digits, or 5 digits, '-' and 4
// digits. Records whose ZIP code is not are left out of a mailing: no
// range can say whether they belong to it, and no barcode can be formed.
bool zip_is_well_formed(const char *zip);

// The ZIP range test: the record's ZIP code, with "-0000" appended when it
// has 5 characters, compares (as text) not below low and not above high
// (the bounds of zip_range_bounds).
bool zip_in_range(const char *zip, const char *low, const char *high);

// Outcomes of build_mailing_file.
enum class mailing_build {
    built,          // the mailing file is open in the mailing handle
    create_failed,  // the pair could not be created (nothing is left behind)
    write_failed,   // an insert failed other than on a duplicate key
    read_failed,    // reading the address file failed before its end
};

struct mailing_build_result {
    mailing_build outcome = mailing_build::built;
    int16_t status = IX_OK;  // the engine status of the failure
    int32_t selected = 0;    // records stored in the mailing file
    int32_t bad_zip = 0;     // records left out for an empty or malformed ZIP code
};

// Builds the mailing file in mailing from the open address file addresses,
// read in name order through rec (the record buffer): every record but the
// sender's own (same name and name_seq as sender) whose ZIP code is well
// formed and within low..high is stored unchanged. A duplicate key is
// skipped. Any other failure closes and deletes the mailing file, so an
// address is never left out of a mailing silently.
mailing_build_result build_mailing_file(ix_handle &mailing, ix_handle &addresses, const address_rec &sender,
                                        const char *low, const char *high, address_rec &rec);

// Closes the mailing file (when open) and deletes it with its index.
void close_mailing_file(ix_handle &mailing);
