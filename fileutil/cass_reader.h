// Reading a CASS certified file: records of 189 bytes, read in DOS text
// mode (a CR LF pair reads as one line feed, a Ctrl-Z byte ends the file).
//
// Two layouts are read:
//   stream  records one after the other with nothing between them; a
//           shorter piece at the end is not a record;
//   lines   each record on a line of its own (the first 190 bytes hold a
//           line end); a line of another length than 189 is not a record.
// A record that holds a line end (stream), a line of the wrong length, or a
// short piece at the end is counted as skipped and not delivered. In the
// stream layout records are taken as 189 bytes as stored (a Ctrl-Z still
// ends the file), so a record with a CR LF inside is skipped whole and the
// records after it stay in step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "fileutil/byte_input.h"
#include "fileutil/cass_record.h"

class cass_reader {
public:
    explicit cass_reader(FILE *in) : input_(in) {}
    cass_reader(const cass_reader &) = delete;
    cass_reader &operator=(const cass_reader &) = delete;

    // Reads the next record; false at the end of the file or after a read
    // error.
    bool next(unsigned char rec[CASS_RECORD_SIZE]);

    bool failed() const { return input_.failed(); }
    // Pieces of the file that were not whole records (see above).
    int64_t skipped() const { return skipped_; }
    bool line_layout() const { return lines_; }
    // True when the stream ended in a piece shorter than a record (counted
    // in skipped()).
    bool short_end() const { return short_end_; }

private:
    int get();       // the next byte: read ahead, else text_get()
    int text_get();  // the next byte in text mode, -1 at the end
    void decide_layout();

    byte_input input_;
    bool decided_ = false;
    bool lines_ = false;
    bool raw_ = false;  // bytes as stored (stream layout, once decided)
    bool short_end_ = false;
    int64_t skipped_ = 0;
    std::vector<int> ahead_;  // bytes read ahead (text mode), in order
    size_t ahead_pos_ = 0;
};
