// The paper sizes a PCL page size command selects, and where the logical
// page (the area the cursor addresses) lies on each: it starts a fixed
// distance in from the side edge of the paper, one distance in portrait and
// another in landscape, and spans the whole length of the paper.
#pragma once

namespace render {

struct pcl_paper {
    int code;                  // the value of ESC&l#A
    const char *name;
    double width, length;      // the sheet in portrait, points
    double portrait_offset;    // side edge to logical page, points
    double landscape_offset;
};

// The paper of a page size code, or nullptr for a code printers ignore.
const pcl_paper *find_pcl_paper(int code);

// Letter, the size of a page no command has sized.
const pcl_paper &default_pcl_paper();

}  // namespace render
