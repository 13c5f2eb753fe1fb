// Bytes of an input file read 64 KB at a time, for the readers of text and
// CASS files.
#pragma once

#include <cstddef>
#include <cstdio>

class byte_input {
public:
    explicit byte_input(FILE *in) : in_(in) {}
    byte_input(const byte_input &) = delete;
    byte_input &operator=(const byte_input &) = delete;

    // The next byte as stored; -1 at the end of the file, after stop(), or
    // on a read error (failed() then tells).
    int get() {
        if (pos_ == len_ && !fill()) return -1;
        return buf_[pos_++];
    }
    // Reads the byte get() just gave once more (right after a get() >= 0).
    void unget() { --pos_; }
    // Nothing more is read: the rest counts as past the end of the file.
    void stop() {
        ended_ = true;
        pos_ = len_ = 0;
    }
    // Marks the input failed and stopped (a file that cannot be read).
    void fail() {
        failed_ = true;
        stop();
    }
    // Forgets a read failure of the part past the end (after an end mark).
    void forget_failure() { failed_ = false; }
    bool failed() const { return failed_; }

private:
    bool fill();

    FILE *in_;
    unsigned char buf_[1 << 16];
    size_t len_ = 0, pos_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};
