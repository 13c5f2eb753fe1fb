// Turns what the terminal delivers into input bytes in DOS convention: an
// ordinary key gives its byte, an extended key 0 and then its scan code.
//
// The terminal delivers characters and, for the keys its terminfo entry
// names, curses key codes. Terminals often send more than their entry says,
// so the decoder also reads the common xterm and VT escape sequences itself
// when they arrive undecoded. Esc followed at once by a digit 1..9 or 0 gives
// F1..F9 or F10, Esc and 'c' Alt+C. Whether "at once" holds is the caller's
// business: while waiting() is true it reads the next input with a short
// timeout and calls timeout() when none came; a lone Esc then becomes 27.
//
// The decoder knows nothing of the terminal itself, so it runs in tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace plat {

class key_decoder {
public:
    // A key code the curses layer decoded (KEY_UP, KEY_F(1), ...). Codes
    // without a DOS counterpart are dropped.
    void feed_key(int curses_key);
    // A character as a Unicode code point; characters beyond ASCII become
    // their code page 437 byte, or are dropped when the page lacks them.
    void feed_char(uint32_t code_point);
    // A raw byte from a terminal read byte by byte: bytes from 0x80 up pass
    // unchanged, except 0xE0, which the program would take for a key prefix.
    void feed_byte(unsigned char byte);
    // No further input arrived in time: a pending Esc (and whatever began a
    // sequence after it) is delivered as typed.
    void timeout();

    // An escape sequence has begun and waits for more input.
    bool waiting() const { return !pending.empty(); }
    bool has_output() const { return !out.empty(); }
    // The next DOS input byte; has_output() must be true.
    int next_byte();

private:
    void ascii(unsigned char c);
    void plain(unsigned char c);
    void extended(int scan_code);
    void finish_sequence();
    void flush_pending();
    void typed_high_byte(int byte);

    std::string pending;  // ESC and what followed it so far
    std::deque<unsigned char> out;
};

}  // namespace plat
