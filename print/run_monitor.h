// The caller's say in a long print run: told after every piece (or, in a
// Deskjet label run, every label row) how many pieces have been sent, it
// answers whether the run goes on. A screen shows progress and watches for
// Esc through it; a test stops a run at a chosen piece.
#pragma once

#include <cstdint>

class run_monitor {
public:
    virtual ~run_monitor() = default;
    // pieces_sent: the run's count so far. False stops the run as Esc at
    // the printer-ready prompt does.
    virtual bool piece_sent(int32_t pieces_sent) = 0;
};
