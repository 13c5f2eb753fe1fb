/*
 * The real clock: wall seconds, monotonic milliseconds, and sleeping.
 */
#include "platform/clock.h"

#include <ctime>

namespace plat {

int64_t system_clock_source::now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t system_clock_source::now_milliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void system_clock_source::sleep_ms(int64_t ms) {
    if (ms <= 0) return;
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    // An interrupted nanosleep leaves the unslept rest in ts, so each retry sleeps only that.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace plat
