/*
 * Keeps the test screen as two 1-based grids plus a scripted input queue. Bytes from
 * type_while_busy wait in busy, sorted by due poll, until key_waiting's poll count reaches them.
 * They are then spliced into input after bytes that arrived earlier, and arrived counts those at
 * the front.
 */
#include "platform/memory_console.h"

#include <cstddef>
#include <cstring>

namespace plat {

// clear() counts itself, so clears is reset to count only the program's own clears.
memory_console::memory_console() { clear(); clears = 0; }

void memory_console::put_char(int row, int col, unsigned char ch, unsigned char attr) {
    // Positions outside 1..SCREEN_ROWS or 1..SCREEN_COLS are dropped without effect.
    if (row < 1 || row > SCREEN_ROWS || col < 1 || col > SCREEN_COLS) return;
    chars[row - 1][col - 1] = ch;
    attrs[row - 1][col - 1] = attr;
}

void memory_console::set_cursor(int row, int col) { cursor_row = row; cursor_col = col; }

void memory_console::get_cursor(int &row, int &col) const { row = cursor_row; col = cursor_col; }

void memory_console::set_cursor_shape(int start, int end) { shape_start = start; shape_end = end; }

// Start goes in the high byte and end in the low: the initial 6 and 7 give 0x0607.
int memory_console::cursor_shape() const { return (shape_start << 8) | shape_end; }

int memory_console::read_byte() {
    if (input.empty()) throw script_exhausted();
    int b = input.front();
    input.pop_front();
    // Keeps arrived equal to the arrived bytes still at the front of input.
    if (arrived > 0) --arrived;
    return b;
}

bool memory_console::key_waiting() {
    ++polls;
    while (!busy.empty() && busy.front().due <= polls) {
        // After the bytes that arrived before, ahead of the script.
        for (unsigned char c : busy.front().bytes) {
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(arrived), c);
            ++arrived;
        }
        busy.pop_front();
    }
    // Only arrived bytes count, so scripted ones never make this true.
    return arrived > 0;
}

void memory_console::type_while_busy(int poll, const std::string &bytes) {
    if (bytes.empty()) return;
    // With polls at 3 and poll 2, due is 5: the second call from now.
    int due = polls + (poll < 1 ? 1 : poll);
    auto at = busy.begin();
    while (at != busy.end() && at->due <= due) ++at;
    busy.insert(at, {due, bytes});
}

void memory_console::clear() {
    std::memset(chars, ' ', sizeof chars);
    std::memset(attrs, 7, sizeof attrs);
    cursor_row = cursor_col = 1;
    ++clears;
}

void memory_console::type(const std::string &bytes) {
    for (unsigned char c : bytes) input.push_back(c);
}

void memory_console::key(int scan_code) {
    input.push_back(0);
    input.push_back(scan_code);
}

void memory_console::byte(int b) { input.push_back(b & 0xFF); }

unsigned char memory_console::char_at(int row, int col) const { return chars[row - 1][col - 1]; }

unsigned char memory_console::attr_at(int row, int col) const { return attrs[row - 1][col - 1]; }

std::string memory_console::text(int row, int col, int n) const {
    // From column 75, n becomes 6.
    if (n < 0) n = SCREEN_COLS - col + 1;
    return std::string(reinterpret_cast<const char *>(&chars[row - 1][col - 1]), n);
}

std::string memory_console::line(int row) const {
    std::string s = text(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string memory_console::dump() const {
    std::string out;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        out += line(r);
        out += '\n';
    }
    return out;
}

}  // namespace plat
