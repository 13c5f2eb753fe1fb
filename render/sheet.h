// What an interpreter hands on for each sheet the printer would feed: the
// marks in the coordinates of the page as read, and what the printer knew
// of the paper. The media step (media.h) turns sheets into pages.
#pragma once

#include <vector>

#include "render/document.h"

namespace render {

struct sheet {
    page marks;                   // lang and marks; width and height as below
    bool size_commanded = false;  // PCL: a page size command chose the paper
    bool landscape = false;
    bool ended_by_form_feed = false;
    double page_length = 0;       // ESC/P: the form length set for the job
};

// Collects printed characters into text runs on a page.
class text_collector {
public:
    // One character cell at (x, baseline). A blank only extends a run.
    void put(page &p, double x, double baseline, double pitch, double height, bool bold, unsigned char c);
    // Ends the open run (on a new page or a move that must break it).
    void close() { open_ = false; pending_blanks_ = 0; }

private:
    bool continues(const page &p, double x, double baseline, double pitch, double height, bool bold) const;

    bool open_ = false;
    int pending_blanks_ = 0;
};

}  // namespace render
