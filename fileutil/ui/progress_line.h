// The count of a long run (import, export, merge, listing to the printer)
// on the message row, refreshed a few times a second while the run goes on.
#pragma once

#include <cstdint>

#include "fileutil/progress.h"

class progress_line {
public:
    // format: a message with one %lld for the count, e.g.
    // "iExporting, %lld records written".
    explicit progress_line(const char *format);

    // Shows the count when a quarter of a second has passed since the last
    // showing (or since the start).
    void show(int64_t done);
    progress_fn fn() {
        return [this](int64_t done) { show(done); };
    }

private:
    const char *format_;
    int64_t last_ms_;
};
