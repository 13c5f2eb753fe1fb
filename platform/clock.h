// Time of day in whole seconds, and sleeping; replaceable in tests.
#pragma once

#include <cstdint>

namespace plat {

class clock_source {
public:
    virtual ~clock_source() = default;
    // Seconds since some fixed point, in whole seconds.
    virtual int64_t now_seconds() = 0;
    // Sleeps about the given number of milliseconds.
    virtual void sleep_ms(int64_t ms) = 0;
    // Milliseconds since some fixed point, never going back: for pacing
    // work, such as how often a long job shows its progress.
    virtual int64_t elapsed_ms() { return now_seconds() * 1000; }
};

// The real clock: wall time and nanosleep.
class system_clock_source : public clock_source {
public:
    int64_t now_seconds() override;
    void sleep_ms(int64_t ms) override;
    int64_t elapsed_ms() override;
};

// A clock for tests: sleeping advances the time, nothing waits.
class fake_clock_source : public clock_source {
public:
    int64_t now_seconds() override { return now_ms / 1000; }
    void sleep_ms(int64_t ms) override { now_ms += ms; slept_ms += ms; }
    int64_t elapsed_ms() override { return now_ms; }
    int64_t now_ms = 1000000;
    int64_t slept_ms = 0;
};

}  // namespace plat
