// The text import file: one address per line, comma-separated fields.
//
//   line end     LF, CR LF, or a CR alone; a Ctrl-Z byte ends the file
//   separator    comma
//   quoting      a field that starts with '"' ends at the next '"' (commas
//                inside are data); the character after the closing quote,
//                normally the comma, is skipped. Either kind also ends at
//                the line end.
//   field length at most 40 characters are collected and the first 39 kept;
//                then trailing and leading blanks are removed
//   fields       1 name, 2-4 lines 1-3, 5 city (first 25 characters),
//                6 state (first 2, or the code of a state written out in
//                full), 7 ZIP (first 11); later fields are ignored, missing
//                ones stay empty
//   last line    taken also without a line end after it
//   encoding     code page 437 bytes, as stored; a file that begins with the
//                UTF-8 byte-order mark, or whose bytes are all well-formed
//                UTF-8 with at least one character beyond ASCII, is read as
//                UTF-8 with each character turned into its code page 437
//                byte, '?' for one the code page lacks
//   NUL bytes    dropped
//
// A line of any length is one record (its fields cut as above).
#pragma once

#include <cstdint>
#include <cstdio>

#include "addrbook/address_record.h"
#include "fileutil/byte_input.h"

class text_reader {
public:
    // Reads in from its current position (the start of the file): decides
    // the encoding first, then goes back to the start.
    explicit text_reader(FILE *in);
    text_reader(const text_reader &) = delete;
    text_reader &operator=(const text_reader &) = delete;

    // Reads the next line into rec (zero-filled first, the fields stored by
    // position, name_seq 0). False at the end of the file or after a read
    // error. A line whose name is empty is delivered too; callers skip it.
    bool next(address_rec &rec);

    bool failed() const { return input_.failed(); }
    bool utf8() const { return utf8_; }
    // Lines delivered so far.
    int64_t lines() const { return lines_; }
    // Lines that held characters code page 437 lacks (stored as '?').
    int64_t lines_with_unknown_characters() const { return unknown_lines_; }
    // True when a Ctrl-Z ended the file and more than blanks and line ends
    // followed it (that text is not read).
    bool text_after_end_mark() const { return text_after_end_; }

private:
    static constexpr int COLLECT = 40;  // characters collected of a field
    static constexpr int KEEP = 39;     // characters kept of a field

    void decide_encoding();
    void after_end_mark();
    void feed(unsigned char c, address_rec &rec);
    bool line_end(address_rec &rec);
    void close_field(address_rec &rec);
    void start_line(address_rec &rec);

    FILE *in_;
    byte_input input_;
    bool utf8_ = false;
    int64_t lines_ = 0;
    int64_t unknown_lines_ = 0;
    bool text_after_end_ = false;

    // The line being split.
    bool line_open_ = false;  // a character of the line has been read
    bool after_cr_ = false;   // the last byte was a CR: a LF next is its pair
    bool line_unknown_ = false;
    int field_ = 0;           // fields closed so far in this line
    bool at_start_ = true;    // at a field start
    bool quoted_ = false;
    char end_char_ = ',';
    bool skip_next_ = false;  // the character after a closing quote
    int collected_ = 0;
    char text_[COLLECT + 1];
};
