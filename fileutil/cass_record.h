// CASS records: the fixed-length records of the file sent out for CASS
// certification and of the certified file that comes back. 189 bytes, no
// separators in the exported stream. Offsets from 0:
//
//   offset width  exported (blanks unless said)        read back on import
//     0     40    name (its characters, no zero byte)   name, trailing blanks cut
//    40     40    line 1 when line 2 or 3 is the last   line 1 when byte 40 is not
//                 non-empty address line                a blank
//    80     40    the last non-empty address line       line 1 when still empty,
//                 (line 3, else 2, else 1)              else line 2 (byte 80 not
//                                                       a blank)
//   120     26    city                                  city, trailing blanks cut
//   146      2    state, first 2 characters, zero-      state, both bytes
//                 byte padded
//   148      5    ZIP, first 5 characters, zero-byte    ZIP when the ZIP+4 field
//                 padded                                is blank
//   153      4    -                                     cass_before_zip
//   157     10    -                                     ZIP+4 code: zip
//   167      2    -                                     cass_after_zip
//   169     16    -                                     footnote flags (code list)
//   185      2    -                                     (not read)
//   187      2    -                                     return code; a first
//                                                       character other than '3'
//                                                       is a certification error
//
// A text that fills its whole field on import (a 40-byte name or line, a
// 26-byte city) has no room for the record's terminating zero byte: it is
// cut to the field's width less one.
#pragma once

#include <cstddef>

#include "addrbook/address_record.h"

constexpr int CASS_RECORD_SIZE = 189;

constexpr int CR_NAME = 0, CR_LINE_SECONDARY = 40, CR_LINE_DELIVERY = 80, CR_TEXT_LEN = 40;
constexpr int CR_CITY = 120, CR_CITY_LEN = 26;
constexpr int CR_STATE = 146, CR_STATE_LEN = 2;
constexpr int CR_ZIP5 = 148, CR_ZIP5_LEN = 5;
constexpr int CR_BEFORE_ZIP = 153, CR_BEFORE_ZIP_LEN = 4;
constexpr int CR_ZIP4 = 157, CR_ZIP4_LEN = 10;
constexpr int CR_AFTER_ZIP = 167, CR_AFTER_ZIP_LEN = 2;
constexpr int CR_FOOTNOTES = 169, CR_FOOTNOTES_LEN = 16;
constexpr int CR_RETURN_CODE = 187, CR_RETURN_CODE_LEN = 2;

// The exported record of rec.
void encode_cass_record(const address_rec &rec, unsigned char out[CASS_RECORD_SIZE]);

// The address record (zero-filled first, name_seq 0) of a certified record.
void decode_cass_record(const unsigned char in[CASS_RECORD_SIZE], address_rec &rec);

// True when the record's return code reports a certification error.
bool cass_certification_error(const unsigned char in[CASS_RECORD_SIZE]);

// True when the record has the shape of a CASS record: its state holds
// letters, blanks or zero bytes, its ZIP fields only digits, blanks, zero
// bytes and (ZIP+4) a hyphen. A file of another record size shows other
// bytes there.
bool cass_record_plausible(const unsigned char in[CASS_RECORD_SIZE]);

// The code list lines of one imported record: "%-40s       %-17s %-3s\n"
// with name, footnote flags and return code; "%-40s\n" with line 1, and
// after it line 2 and line 3, each only when the one before was printed and
// it is not empty; "%s, %s %s \n\n" with city, state and ZIP. Returns the
// number of bytes written into out.
size_t cass_code_list_entry(const unsigned char in[CASS_RECORD_SIZE], const address_rec &rec, char *out,
                            size_t size);
