// The console: the text screen and the keyboard as the program sees them.
// Rows and columns are 1-based (row 1..25, column 1..80); an attribute is a
// PC text attribute byte (foreground bits 0-3, background bits 4-6, blink 7).
#pragma once

#include <cstdint>

namespace plat {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

class console {
public:
    virtual ~console() = default;

    // Writes one character with an attribute at (row, col). The cursor does
    // not move. Positions outside the screen are ignored.
    virtual void put_char(int row, int col, unsigned char ch, unsigned char attr) = 0;
    // Places the cursor at (row, col).
    virtual void set_cursor(int row, int col) = 0;
    virtual void get_cursor(int &row, int &col) const = 0;
    // Cursor shape as start and end scan line: 6..7 is the normal underline,
    // 2..7 the insert-mode block.
    virtual void set_cursor_shape(int start, int end) = 0;
    // The current shape, start scan line in the high byte, end in the low byte.
    virtual int cursor_shape() const = 0;
    // The last row of the screen (25).
    virtual int last_row() const = 0;
    // Reads one input byte in DOS convention: an ordinary key gives its byte,
    // an extended key gives 0 and then its scan code on the next call.
    virtual int read_byte() = 0;
    virtual void bell() = 0;
    // All blank (attribute 7 spaces), cursor at (1, 1).
    virtual void clear() = 0;
    // Brings the display up to date.
    virtual void refresh() = 0;
    // True when a key has been typed that read_byte would deliver without
    // waiting. Never waits itself; a long job asks it between pieces of work.
    virtual bool key_waiting() { return false; }
};

}  // namespace plat
