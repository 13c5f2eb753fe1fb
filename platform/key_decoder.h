// Turns what the terminal delivers into input bytes in DOS convention: an
// ordinary key gives its byte, an extended key 0 and then its scan code.
//
// The terminal delivers characters and, for the keys its terminfo entry
// names, curses key codes. Terminals often send more than their entry says,
// so the decoder also reads the common xterm and VT escape sequences itself
// when they arrive undecoded. Esc followed by a digit 1..9 or 0 gives F1..F9
// or F10, Esc and 'c' Alt+C. Whether the digit came in time is the caller's
// business (key_reader): while waiting() is true it reads the next input
// until the Esc delay has passed and calls timeout() when none came; a lone
// Esc then becomes 27.
//
// Raw bytes are read as UTF-8 whatever the locale: a character becomes its
// code page 437 byte, as a DOS keyboard gave it. A character the page lacks,
// and a byte that is not UTF-8 (0xFF, a lead byte without its continuation,
// Latin-1 text, Alt sent as the eighth bit), are refused: they give no byte
// and count in refused(), for which the console rings the bell. A broken
// sequence is dropped alone; the byte that broke it is read afresh.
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
    // their code page 437 byte, or are refused when the page lacks them.
    void feed_char(uint32_t code_point);
    // A raw byte from the terminal, part of UTF-8 input.
    void feed_byte(unsigned char byte);
    // No further input arrived in time: a pending Esc (and whatever began a
    // sequence after it) is delivered as typed; a UTF-8 sequence still
    // missing bytes is refused.
    void timeout();

    // An escape or UTF-8 sequence has begun and waits for more input.
    bool waiting() const { return !pending.empty() || utf8_needed > 0; }
    bool has_output() const { return !out.empty(); }
    // The next DOS input byte; has_output() must be true.
    int next_byte();
    // Drops the bytes decoded but not yet taken.
    void discard_output() { out.clear(); }
    // Characters and bytes refused since the last call (each one a bell).
    int take_refused() {
        int n = refused;
        refused = 0;
        return n;
    }

private:
    void ascii(unsigned char c);
    void plain(unsigned char c);
    void extended(int scan_code);
    void finish_sequence();
    void flush_pending();
    void typed_high_byte(int byte);
    void utf8_lead(unsigned char byte);

    std::string pending;  // ESC and what followed it so far
    std::deque<unsigned char> out;
    int refused = 0;
    // A UTF-8 sequence in progress: continuation bytes still expected, the
    // code point so far, and the least code point its length may carry.
    int utf8_needed = 0;
    uint32_t utf8_code = 0;
    uint32_t utf8_least = 0;
};

}  // namespace plat
