/*
 * Limits a print run's progress reports to one screen update and keyboard check per
 * PROGRESS_INTERVAL_MS; piece_sent returning false asks the run to stop.
 */
#include "bulk/ui/run_progress.h"

#include <cstdio>

#include "platform/keys.h"
#include "platform/services.h"
#include "screen/scr.h"

// Timing starts at construction, so the first line appears only after one interval.
screen_run_monitor::screen_run_monitor(int message_row)
    : message_row_(message_row), last_ms_(plat::clock().elapsed_ms()) {}

bool screen_run_monitor::piece_sent(int32_t pieces_sent) {
    int64_t now = plat::clock().elapsed_ms();
    if (now - last_ms_ < PROGRESS_INTERVAL_MS) return true;
    last_ms_ = now;

    char line[80];
    std::snprintf(line, sizeof line, "iAddresses sent to printer: %ld      Esc - Stop Printing",
                  static_cast<long>(pieces_sent));
    scr_show_message(message_row_, line);
    plat::console &c = plat::con();
    c.refresh();
    // Keys other than Esc typed during a run are dropped.
    while (c.key_waiting())
        if (scr_read_key() == plat::KB_ESC) return false;
    return true;
}
