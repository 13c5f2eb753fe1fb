// The count of records a long run has done so far, passed to the caller
// after every record so that a screen can show it; empty when nobody asks.
#pragma once

#include <cstdint>
#include <functional>

using progress_fn = std::function<void(int64_t done)>;

inline void report_progress(const progress_fn &progress, int64_t done) {
    if (progress) progress(done);
}
