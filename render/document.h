// The page model of a rendered printer file: what lands on each page and
// where, in points (1/72 inch) measured from the top left corner of the
// page as it is read (an envelope printed in landscape is a wide page).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace render {

constexpr double POINTS_PER_INCH = 72.0;

// The printer language a page was drawn from.
enum class language { pcl, escp };

// Characters printed one after another on one line in one font. Blanks
// never start a run and are dropped at its end; a cursor move other than
// the advance of the characters themselves starts a new run.
struct text_run {
    double x = 0;         // left edge of the first character cell
    double baseline = 0;  // the line the characters stand on
    double pitch = 0;     // advance from one character to the next
    double height = 0;    // size of the font (em)
    bool bold = false;
    std::string bytes;    // the characters as received (code page 437)
};

// A filled rectangle, top left corner and size.
struct rect {
    double x = 0, y = 0, width = 0, height = 0;
    double gray = 0;  // 0 black, 1 white (an erase)
};

// Printer dots: rows × columns, each dot_width × dot_height, the first
// dot's top left corner at (x, y).
struct bitmap {
    double x = 0, y = 0;
    double dot_width = 0, dot_height = 0;
    int columns = 0, rows = 0;
    std::vector<unsigned char> dots;  // row by row, 1 = ink

    bool at(int column, int row) const {
        return dots[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] != 0;
    }
};

struct page {
    double width = 0, height = 0;  // points
    std::string paper;             // "#10 envelope", "letter", "dot-matrix label", ...
    language lang = language::pcl;
    std::vector<text_run> texts;
    std::vector<rect> rects;
    std::vector<bitmap> bitmaps;

    bool blank() const { return texts.empty() && rects.empty() && bitmaps.empty(); }
};

// What the renderer could not use.
struct input_report {
    long skipped_bytes = 0;     // bytes of commands and codes it does not know
    long skipped_commands = 0;  // how many such commands or codes
    long first_skipped_offset = -1;
    bool truncated = false;     // the input ends inside a command
    int jobs = 0;               // runs of one printer language
};

struct document {
    std::vector<page> pages;
    input_report report;
};

}  // namespace render
