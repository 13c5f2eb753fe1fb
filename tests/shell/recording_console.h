// A memory console for the shell and app tests that keeps a picture of the
// screen each time a key is read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/memory_console.h"

namespace shell_test {

// One picture of the screen: characters and attributes.
struct screen_shot {
    std::array<std::string, plat::SCREEN_ROWS> rows;
    std::array<std::array<unsigned char, plat::SCREEN_COLS>, plat::SCREEN_ROWS> attrs{};

    // Text of a row from col for n characters.
    std::string text(int row, int col = 1, int n = -1) const {
        const std::string &r = rows[row - 1];
        if (n < 0) n = plat::SCREEN_COLS - col + 1;
        return r.substr(col - 1, n);
    }
    // Row text with trailing blanks removed.
    std::string line(int row) const {
        std::string s = rows[row - 1];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    unsigned char attr(int row, int col) const { return attrs[row - 1][col - 1]; }
    bool blank_except(int keep_row) const {
        for (int r = 1; r <= plat::SCREEN_ROWS; ++r)
            if (r != keep_row && !line(r).empty()) return false;
        return true;
    }
};

// A memory console that takes a picture of the screen whenever a key is
// about to be read (not for the scan code that follows a 0 byte), so a test
// can see what was shown while the program waited for each key.
class recording_console : public plat::memory_console {
public:
    int read_byte() override {
        if (!after_prefix) shots.push_back(shoot());
        int b = plat::memory_console::read_byte();
        after_prefix = (b == 0);
        return b;
    }
    screen_shot shoot() const {
        screen_shot s;
        for (int r = 1; r <= plat::SCREEN_ROWS; ++r) {
            s.rows[r - 1] = text(r);
            for (int c = 1; c <= plat::SCREEN_COLS; ++c) s.attrs[r - 1][c - 1] = attr_at(r, c);
        }
        return s;
    }
    std::vector<screen_shot> shots;

private:
    bool after_prefix = false;
};

}  // namespace shell_test
