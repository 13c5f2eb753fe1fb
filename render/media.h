// From sheets to pages: the paper each sheet is printed on.
//
// A PCL page size command names the paper. An ink-jet envelope job names
// none: the printer lays out a letter page in landscape and the envelope,
// fed with its leading edge first, covers the right-hand part of it, so the
// page shown is that part; which envelope follows from the left margin the
// job sets (the envelope's left edge lies just left of it) unless the caller
// names the paper. ESC/P names no paper at all: dot-matrix envelopes are
// told apart by the line the address block starts on (10, 11 or 12 on #7
// 3/4, #9 and #10 envelopes), a job with no form feed that stays within 3.5
// inches is continuous labels, one inch apart, and anything else continuous
// letter-width paper cut at the form length.
#pragma once

#include <vector>

#include "render/document.h"
#include "render/sheet.h"

namespace render {

// paper: 0 to work it out, else a paper number of the printer setup.
void place_pcl_sheets(std::vector<sheet> &sheets, int paper, std::vector<page> &pages);
void place_escp_sheets(std::vector<sheet> &sheets, int paper, std::vector<page> &pages);

}  // namespace render
