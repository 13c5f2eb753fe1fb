#include "fileutil/cass_reader.h"

namespace {
constexpr int CTRL_Z = 0x1A;
}

int cass_reader::get() {
    if (ahead_pos_ < ahead_.size()) return ahead_[ahead_pos_++];
    return text_get();
}

int cass_reader::text_get() {
    int c = input_.get();
    if (c == CTRL_Z) {
        input_.stop();
        return -1;
    }
    if (c == '\r' && !raw_) {
        // A CR LF pair is one line feed; a CR alone stays.
        int next = input_.get();
        if (next == '\n') return '\n';
        if (next >= 0) input_.unget();  // read again next time
    }
    return c;
}

void cass_reader::decide_layout() {
    decided_ = true;
    for (int i = 0; i <= CASS_RECORD_SIZE; ++i) {
        int c = text_get();
        if (c < 0) break;
        ahead_.push_back(c);
        if (c == '\n') lines_ = true;
    }
    ahead_pos_ = 0;
    // Text mode turns a CR LF pair into a line feed. Without line ends
    // between records the bytes are taken as stored from here on, so that a
    // record with a line end inside keeps the records after it in step.
    raw_ = !lines_;
}

bool cass_reader::next(unsigned char rec[CASS_RECORD_SIZE]) {
    if (!decided_) decide_layout();
    for (;;) {
        int n = 0;
        bool line_end_inside = false;
        int c = -1;
        if (lines_) {
            size_t length = 0;
            while ((c = get()) >= 0 && c != '\n') {
                if (n < CASS_RECORD_SIZE) rec[n++] = static_cast<unsigned char>(c);
                ++length;
            }
            if (input_.failed()) return false;
            if (length == 0) {
                if (c < 0) return false;
                continue;  // an empty line
            }
            if (length == CASS_RECORD_SIZE) return true;
            ++skipped_;
            if (c < 0) return false;
            continue;
        }
        while (n < CASS_RECORD_SIZE && (c = get()) >= 0) {
            if (c == '\n' || c == '\r') line_end_inside = true;
            rec[n++] = static_cast<unsigned char>(c);
        }
        if (input_.failed()) return false;
        if (n < CASS_RECORD_SIZE) {
            if (n > 0) {
                ++skipped_;
                short_end_ = true;
            }
            return false;
        }
        if (!line_end_inside) return true;
        ++skipped_;
    }
}
