/*
 * Groups printed characters into text runs. A character joins the page's last run when it falls on
 * the cell just after that run's bytes and held blanks, on the same baseline, with the same pitch,
 * height and weight. Blanks are kept as a count and written only when a later character joins, so
 * a run never ends in blanks.
 */
#include "render/sheet.h"

#include <cmath>

namespace render {

namespace {

// Positions closer than this (points) are the same place.
constexpr double SAME_PLACE = 0.01;

}  // namespace

bool text_collector::continues(const page &p, double x, double baseline, double pitch, double height,
                               bool bold) const {
    if (!open_ || p.texts.empty()) return false;
    const text_run &run = p.texts.back();
    // Example: a run at x 72 with pitch 7.2, three bytes and two held blanks expects its next
    // character at 108.
    double next = run.x + run.pitch * static_cast<double>(run.bytes.size() + static_cast<size_t>(pending_blanks_));
    return std::fabs(next - x) < SAME_PLACE && std::fabs(run.baseline - baseline) < SAME_PLACE &&
           std::fabs(run.pitch - pitch) < SAME_PLACE && std::fabs(run.height - height) < SAME_PLACE &&
           run.bold == bold;
}

void text_collector::put(page &p, double x, double baseline, double pitch, double height, bool bold,
                         unsigned char c) {
    bool more = continues(p, x, baseline, pitch, height, bold);
    if (c == ' ') {
        if (more) ++pending_blanks_;
        else close();
        return;
    }
    if (more) {
        p.texts.back().bytes.append(static_cast<size_t>(pending_blanks_), ' ');
        p.texts.back().bytes += static_cast<char>(c);
        pending_blanks_ = 0;
        return;
    }
    text_run run;
    run.x = x;
    run.baseline = baseline;
    run.pitch = pitch;
    run.height = height;
    run.bold = bold;
    run.bytes.assign(1, static_cast<char>(c));
    p.texts.push_back(run);
    open_ = true;
    pending_blanks_ = 0;
}

}  // namespace render
