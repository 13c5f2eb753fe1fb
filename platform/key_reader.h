// Reads keys from a byte source in time: the key decoder turns the bytes
// into DOS input bytes, and this reader gives an Esc its delay. Esc followed
// by a digit within the delay is a function key (Esc 1 is F1); Alt+digit,
// which terminals send as Esc and the digit at once, is one at once; a lone
// Esc is delivered when the delay has passed.
//
// The delay is about 400 ms; the environment variable ESCDELAY
// (milliseconds, the curses convention) changes it.
//
// The source also reports the input as lost (end of input, hang-up, read
// error), so the console can end the program instead of waiting for keys
// that never come.
#pragma once

#include <cstdint>

#include "platform/key_decoder.h"

namespace plat {

constexpr int DEFAULT_ESC_DELAY_MS = 400;

// What read_some and key_reader::next_byte give besides bytes.
constexpr int INPUT_LOST = -1;         // no input will ever come again
constexpr int INPUT_INTERRUPTED = -2;  // a signal came; call again
constexpr int INPUT_REFUSED = -3;      // a typed character was refused (ring the bell)

class input_source {
public:
    virtual ~input_source() = default;
    // Milliseconds of a clock that only goes forward.
    virtual int64_t now_ms() = 0;
    // Waits at most timeout_ms (-1: without limit) for input and reads what
    // is there. Returns the number of bytes read (> 0), 0 when the time
    // passed, INPUT_INTERRUPTED or INPUT_LOST.
    virtual int read_some(unsigned char *buf, int size, int timeout_ms) = 0;
};

// Input from a file descriptor (the terminal): poll, then read. The end of
// the input, a hang-up and a read error (EIO) all count as lost.
class fd_input_source : public input_source {
public:
    explicit fd_input_source(int fd) : fd(fd) {}
    int64_t now_ms() override;
    int read_some(unsigned char *buf, int size, int timeout_ms) override;

private:
    int fd;
};

// The Esc delay in milliseconds: ESCDELAY when it holds a number from 0 to
// 10000, else DEFAULT_ESC_DELAY_MS.
int esc_delay_from_environment();

class key_reader {
public:
    explicit key_reader(input_source &source, int esc_delay_ms = DEFAULT_ESC_DELAY_MS)
        : source(source), esc_delay_ms(esc_delay_ms) {}

    // The next DOS input byte (0..255), or INPUT_REFUSED, INPUT_INTERRUPTED
    // or INPUT_LOST. After INPUT_REFUSED and INPUT_INTERRUPTED the caller
    // calls again; nothing decoded is lost by either.
    int next_byte();
    // True when a key, or the start of one, is there or arrives without
    // waiting; also when the input was lost (next_byte then says so).
    // Never waits.
    bool key_waiting();
    // Drops what was decoded but not taken (keys typed while the terminal
    // was too small).
    void discard() { decoder.discard_output(); }

private:
    void feed(const unsigned char *bytes, int n);

    input_source &source;
    int esc_delay_ms;
    key_decoder decoder;
    int64_t deadline = 0;  // when a waiting sequence times out
};

}  // namespace plat
