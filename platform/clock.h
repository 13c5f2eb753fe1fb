// Time of day in whole seconds, and sleeping; replaceable in tests.
#pragma once

#include <cstdint>

namespace plat {

class clock_source {
public:
    virtual ~clock_source() = default;
    // Seconds since some fixed point, in whole seconds.
    virtual int64_t now_seconds() = 0;
    // Milliseconds since some fixed point, for pacing work that repeats a
    // few times a second (a progress count). By default the seconds.
    virtual int64_t now_milliseconds() { return now_seconds() * 1000; }
    // Sleeps about the given number of milliseconds.
    virtual void sleep_ms(int64_t ms) = 0;
};

// The real clock: wall time and nanosleep.
class system_clock_source : public clock_source {
public:
    int64_t now_seconds() override;
    int64_t now_milliseconds() override;
    void sleep_ms(int64_t ms) override;
};

// A clock for tests: sleeping advances the time, nothing waits.
class fake_clock_source : public clock_source {
public:
    int64_t now_seconds() override { return now_ms / 1000; }
    int64_t now_milliseconds() override { return now_ms; }
    void sleep_ms(int64_t ms) override { now_ms += ms; slept_ms += ms; }
    int64_t now_ms = 1000000;
    int64_t slept_ms = 0;
};

}  // namespace plat
