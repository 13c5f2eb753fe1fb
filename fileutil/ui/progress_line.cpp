#include "fileutil/ui/progress_line.h"

#include <cstdio>

#include "platform/services.h"
#include "screen/scr.h"
#include "shell/ui/state.h"

namespace {
constexpr int64_t PERIOD_MS = 250;
constexpr int64_t CHECK_EVERY = 64;  // records between two looks at the clock
}  // namespace

progress_line::progress_line(const char *format)
    : format_(format), last_ms_(plat::clock().elapsed_ms()) {}

void progress_line::show(int64_t done) {
    // For example, a count of 128 is checked and 130 is skipped. A count of 0 passes this test.
    if (done % CHECK_EVERY != 0) return;
    int64_t now = plat::clock().elapsed_ms();
    if (now - last_ms_ < PERIOD_MS) return;
    last_ms_ = now;
    char text[80];
    std::snprintf(text, sizeof text, format_, static_cast<long long>(done));
    scr_show_message(message_row, text);
    // The refresh makes the message appear while the run is still going.
    plat::con().refresh();
}
