// Drawing the 65 bars of an Intelligent Mail barcode in the graphics of each
// printer family, at the place where the POSTNET bars would go.
//
// Geometry (the Postal Service's limits: 20 to 24 bars an inch, bars 0.015
// to 0.025 in wide, full bars 0.125 to 0.165 in, trackers 0.039 to 0.057 in,
// ascenders and descenders from the tracker to the full height on their
// side):
//
// | family       | unit               | width | pitch | full | tracker | asc./desc. |
// |--------------|--------------------|-------|-------|------|---------|------------|
// | laser H, L   | decipoint, 1/720   | 14    | 34    | 104  | 34      | 69         |
// | Deskjet D    | dot, 1/300         | 7     | 14    | 43   | 15      | 29         |
// | dot matrix M | 1/120 across,      | 2     | 6     | 11   | 3       | 7          |
// |              | 1/72 down (pins)   |       |       |      |         |            |
//
// Each code is a little taller than POSTNET's, whose top it keeps; it
// reaches further down into the empty line below the address.
#pragma once

#include "print/imb.h"
#include "print/print_job.h"

// Laser rectangles.
constexpr int IMB_LASER_WIDTH = 14;
constexpr int IMB_LASER_PITCH = 34;
constexpr int IMB_LASER_FULL = 104;
constexpr int IMB_LASER_TRACKER = 34;

// Deskjet raster dots.
constexpr int IMB_DESKJET_WIDTH = 7;
constexpr int IMB_DESKJET_PITCH = 14;
constexpr int IMB_DESKJET_FULL = 43;
constexpr int IMB_DESKJET_TRACKER = 15;

// Dot-matrix columns and pin rows.
constexpr int IMB_DOT_WIDTH = 2;
constexpr int IMB_DOT_PITCH = 6;
constexpr int IMB_DOT_FULL = 11;
constexpr int IMB_DOT_TRACKER = 3;

// Prints IMb bars at the printer's current place in the way of the job's
// printer family, as print_barcode places POSTNET: laser from the layout's
// barcode_x; Deskjet envelope by job.work.address_lines and the layout's
// deskjet_barcode_top; Deskjet label row with the first bars at byte 0
// when column is 1, else at byte 158, and second (or nullptr) at byte 158;
// dot matrix after job.work.indent_text. first may be nullptr only on a
// Deskjet label row.
void print_imb_bars(const print_job &job, const imb_bars *first, const imb_bars *second, int column);
