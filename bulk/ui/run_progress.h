// What the Bulk Mailing screen shows while a run prints: the pieces sent so
// far on the message line, brought up to date a few times a second, and Esc
// typed meanwhile stops the run after the piece being printed.
#pragma once

#include <cstdint>

#include "print/run_monitor.h"

// How often the progress line is brought up to date and the keyboard looked
// at, in milliseconds.
constexpr int64_t PROGRESS_INTERVAL_MS = 200;

class screen_run_monitor : public run_monitor {
public:
    explicit screen_run_monitor(int message_row);
    bool piece_sent(int32_t pieces_sent) override;

private:
    int message_row_;
    int64_t last_ms_;
};
