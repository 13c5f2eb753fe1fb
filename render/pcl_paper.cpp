#include "render/pcl_paper.h"

namespace render {

namespace {

// Sizes and offsets in printer dots at 300 per inch, as printers document
// them: US sizes start the logical page 75 dots (1/4 inch) in from the side
// edge in portrait and 60 dots (1/5 inch) in landscape, metric sizes 71 and
// 59 dots.
constexpr double DOT = 72.0 / 300.0;

const pcl_paper PAPERS[] = {
    {1, "executive", 2175 * DOT, 3150 * DOT, 75 * DOT, 60 * DOT},
    {2, "letter", 2550 * DOT, 3300 * DOT, 75 * DOT, 60 * DOT},
    {3, "legal", 2550 * DOT, 4200 * DOT, 75 * DOT, 60 * DOT},
    {6, "ledger", 3300 * DOT, 5100 * DOT, 75 * DOT, 60 * DOT},
    {26, "A4", 2480 * DOT, 3507 * DOT, 71 * DOT, 59 * DOT},
    {27, "A3", 3507 * DOT, 4960 * DOT, 71 * DOT, 59 * DOT},
    {80, "#7 3/4 envelope", 1162.5 * DOT, 2250 * DOT, 75 * DOT, 60 * DOT},
    {81, "#10 envelope", 1237.5 * DOT, 2850 * DOT, 75 * DOT, 60 * DOT},
    {89, "#9 envelope", 1162.5 * DOT, 2662.5 * DOT, 75 * DOT, 60 * DOT},
    {90, "DL envelope", 1299 * DOT, 2598 * DOT, 71 * DOT, 59 * DOT},
    {91, "C5 envelope", 1913 * DOT, 2704 * DOT, 71 * DOT, 59 * DOT},
    {100, "B5 envelope", 2078 * DOT, 2952 * DOT, 71 * DOT, 59 * DOT},
};

}  // namespace

const pcl_paper *find_pcl_paper(int code) {
    for (const pcl_paper &p : PAPERS)
        if (p.code == code) return &p;
    return nullptr;
}

const pcl_paper &default_pcl_paper() { return PAPERS[1]; }

}  // namespace render
