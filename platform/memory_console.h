// A console for tests: a 25 x 80 grid of characters and attributes, the
// cursor and its shape, a bell count and a queue of scripted input bytes.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace plat {

// Thrown when a test's key script runs out: nothing in a test ever waits for
// a key, and the test fails at once.
class script_exhausted : public std::runtime_error {
public:
    script_exhausted() : std::runtime_error("key script exhausted") {}
};

class memory_console : public console {
public:
    memory_console();

    void put_char(int row, int col, unsigned char ch, unsigned char attr) override;
    void set_cursor(int row, int col) override;
    void get_cursor(int &row, int &col) const override;
    void set_cursor_shape(int start, int end) override;
    int cursor_shape() const override;
    int last_row() const override { return SCREEN_ROWS; }
    int read_byte() override;
    void bell() override { ++bells; }
    void clear() override;
    void refresh() override {}
    bool key_waiting() override;

    // Scripted input. Plain bytes, or an extended key (0 then scan code).
    void type(const std::string &bytes);
    void key(int scan_code);
    void byte(int b);
    size_t pending_input() const { return input.size(); }

    // Keys typed while the program is busy. The script above is never
    // reported by key_waiting(), so a test's keys are read only where the
    // program waits for them; these bytes arrive at the poll-th call of
    // key_waiting() from now (1: the next call), and read_byte() then
    // delivers them before the rest of the script.
    void type_while_busy(int poll, const std::string &bytes);
    // Calls of key_waiting() so far.
    int polls = 0;

    // Reading the grid.
    unsigned char char_at(int row, int col) const;
    unsigned char attr_at(int row, int col) const;
    // Text of a row from col for n characters (n = -1: to column 80).
    std::string text(int row, int col = 1, int n = -1) const;
    // Row text with trailing blanks removed.
    std::string line(int row) const;
    // Whole screen, rows joined with '\n', trailing blanks removed.
    std::string dump() const;

    int bells = 0;
    int clears = 0;
    int cursor_row = 1, cursor_col = 1;
    int shape_start = 6, shape_end = 7;

private:
    unsigned char chars[SCREEN_ROWS][SCREEN_COLS];
    unsigned char attrs[SCREEN_ROWS][SCREEN_COLS];
    std::deque<int> input;
    struct busy_keys {
        int due;  // the value of polls at which they arrive
        std::string bytes;
    };
    std::deque<busy_keys> busy;
    size_t arrived = 0;  // bytes at the front of input that have arrived
};

}  // namespace plat
