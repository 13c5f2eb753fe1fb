// An export file written so that no file the user already has is spoiled:
// the bytes go to a temporary file in the same folder, which takes the
// place of the named file only when everything was written. When writing
// fails, a file that existed under the name keeps its old contents; under a
// new name, what was written so far stays there.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class output_file {
public:
    output_file() = default;
    ~output_file();
    output_file(const output_file &) = delete;
    output_file &operator=(const output_file &) = delete;

    // Opens the temporary file for the typed name. False when the name's
    // folder cannot be written, the name is a folder, or the drive has no
    // folder.
    bool open(const char *name);
    FILE *stream() { return out_; }

    // Flushes and closes. complete: the run wrote everything. Returns true
    // when the file is now in place with all its bytes; false when a write,
    // the flush or the close failed (then as said above).
    bool finish(bool complete);

private:
    void drop_temporary();

    FILE *out_ = nullptr;
    std::string target_;
    std::string temporary_;
    bool existed_ = false;
    std::vector<char> buffer_;  // the stream's buffer, large for speed
};

// True when the typed name is the file open as f (the same file on disk,
// also under another name).
bool names_open_file(const char *name, FILE *f);
