/*
 * Gives each sheet from an interpreter its paper and turns it into one or more pages. A PCL sheet
 * in landscape with no size command is narrowed to an envelope by moving its marks left. For
 * ESC/P, form feeds and the widest mark across the whole job choose envelopes, labels or
 * continuous paper. Continuous sheets are cut into pages by pitch, each mark moved onto the page
 * its top falls on.
 */
#include "render/media.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/escp_interpreter.h"

namespace render {

namespace {

struct envelope {
    int number;
    const char *name;
    double length, width;  // points; the page is length wide
};

const envelope ENVELOPES[] = {
    {7, "#7 3/4 envelope", 7.5 * 72, 3.875 * 72},
    {9, "#9 envelope", 8.875 * 72, 3.875 * 72},
    {10, "#10 envelope", 9.5 * 72, 4.125 * 72},
};

// Returns null for any number not in the table, which tells place_escp_sheets whether the paper
// names an envelope.
const envelope *find_envelope(int number) {
    for (const envelope &e : ENVELOPES)
        if (e.number == number) return &e;
    return nullptr;
}

constexpr double LABEL_PITCH = 72;            // one label every inch
constexpr double LABEL_WIDTH = 3.5 * 72;      // 15/16 × 3 1/2 inch labels
constexpr double LABEL_HEIGHT = 15.0 / 16.0 * 72;
constexpr double LETTER_WIDTH = 8.5 * 72;
constexpr double NEAR = 0.5;                  // points

void translate(page &p, double dx, double dy) {
    for (text_run &t : p.texts) {
        t.x += dx;
        t.baseline += dy;
    }
    for (rect &r : p.rects) {
        r.x += dx;
        r.y += dy;
    }
    for (bitmap &b : p.bitmaps) {
        b.x += dx;
        b.y += dy;
    }
}

double leftmost(const page &p) {
    // Infinity on an empty page, so every envelope then qualifies and the shortest wins.
    double x = std::numeric_limits<double>::infinity();
    for (const text_run &t : p.texts) x = std::min(x, t.x);
    for (const rect &r : p.rects) x = std::min(x, r.x);
    for (const bitmap &b : p.bitmaps) x = std::min(x, b.x);
    return x;
}

double rightmost(const page &p) {
    double x = 0;
    // Text width is taken as pitch times byte count.
    for (const text_run &t : p.texts) x = std::max(x, t.x + t.pitch * static_cast<double>(t.bytes.size()));
    for (const rect &r : p.rects) x = std::max(x, r.x + r.width);
    for (const bitmap &b : p.bitmaps) x = std::max(x, b.x + b.dot_width * b.columns);
    return x;
}

// The envelope whose left edge, with its leading edge at the page's right
// edge, lies closest left of everything printed.
const envelope *envelope_left_of(const page &p) {
    double left = leftmost(p);
    const envelope *best = nullptr;
    for (const envelope &e : ENVELOPES) {
        double edge = p.width - e.length;
        // With a 792-point page the edges are 252, 153 and 108; if the leftmost mark is at 200, #7
        // fails and #9 wins over #10 by lying closer.
        if (edge <= left + NEAR && (!best || edge > p.width - best->length)) best = &e;
    }
    return best;
}

// The dot-matrix envelope from where its address block starts.
const envelope *escp_envelope(const page &p) {
    const text_run *first = nullptr;
    for (const text_run &t : p.texts)
        if (t.x >= 72 && (!first || t.baseline < first->baseline)) first = &t;
    if (!first) return find_envelope(10);
    // Lines count from zero at 12 points, so a baseline of 115 gives (115 − 7) / 12 = 9 and a #7
    // envelope.
    long line = std::lround((first->baseline - ESCP_BASELINE) / 12.0);
    if (line == 9) return find_envelope(7);
    if (line == 10) return find_envelope(9);
    if (line == 11) return find_envelope(10);
    // Any other line falls back to where the address starts across: below 216 points #7, below
    // 280.8 #9.
    if (first->x < 3.0 * 72) return find_envelope(7);
    if (first->x < 3.9 * 72) return find_envelope(9);
    return find_envelope(10);
}

// Cuts continuous paper into pages of the given pitch; a mark belongs to
// the page its top lies on.
void cut(const page &all, double pitch, double width, double height, const char *paper,
         std::vector<page> &pages) {
    std::vector<page> cut_pages;
    auto page_of = [&](double top) -> page & {
        // The 0.01 keeps a top a hair short of a page boundary on the next page: with pitch 72, a
        // top of 143.995 gives floor(144.005 / 72) = 2. Tops at or above zero up to that edge go
        // to page 0.
        size_t index = top <= 0 ? 0 : static_cast<size_t>(std::floor((top + 0.01) / pitch));
        // Pages in between are created even if empty, so indexes keep matching page order.
        while (cut_pages.size() <= index) {
            page p;
            p.width = width;
            p.height = height;
            p.paper = paper;
            p.lang = all.lang;
            cut_pages.push_back(p);
        }
        return cut_pages[index];
    };
    auto shift = [&](double top) {
        // Uses the same rounding as page_of, so a mark moves by exactly its page's start.
        return top <= 0 ? 0 : std::floor((top + 0.01) / pitch) * pitch;
    };
    for (text_run t : all.texts) {
        double top = t.baseline - ESCP_BASELINE;
        double dy = shift(top);
        t.baseline -= dy;
        page_of(top).texts.push_back(t);
    }
    for (rect r : all.rects) {
        double top = r.y;
        r.y -= shift(top);
        page_of(top).rects.push_back(r);
    }
    for (bitmap b : all.bitmaps) {
        double top = b.y;
        b.y -= shift(top);
        page_of(top).bitmaps.push_back(std::move(b));
    }
    for (page &p : cut_pages) pages.push_back(std::move(p));
}

}  // namespace

void place_pcl_sheets(std::vector<sheet> &sheets, int paper, std::vector<page> &pages) {
    for (sheet &s : sheets) {
        page p = std::move(s.marks);
        if (!s.size_commanded && s.landscape) {
            // A paper number that names no envelope gives null and leaves the sheet as it is.
            const envelope *e = paper == 0 ? envelope_left_of(p) : find_envelope(paper);
            if (e) {
                // Moves the envelope's left edge to x = 0.
                translate(p, -(p.width - e->length), 0);
                p.width = e->length;
                p.height = e->width;
                p.paper = e->name;
            }
        }
        pages.push_back(std::move(p));
    }
}

void place_escp_sheets(std::vector<sheet> &sheets, int paper, std::vector<page> &pages) {
    bool form_feeds = false;
    double right = 0;
    for (const sheet &s : sheets) {
        // Decided over every sheet, so all of them get the same treatment.
        form_feeds = form_feeds || s.ended_by_form_feed;
        right = std::max(right, rightmost(s.marks));
    }
    bool envelopes = find_envelope(paper) != nullptr || (paper == 0 && form_feeds);
    bool labels = paper == 13 || (paper == 0 && !form_feeds && right <= LABEL_WIDTH + NEAR);

    for (sheet &s : sheets) {
        page p = std::move(s.marks);
        if (envelopes) {
            // e cannot be null: a nonzero paper gets here only when find_envelope matched, and
            // escp_envelope always returns a table entry.
            const envelope *e = paper == 0 ? escp_envelope(p) : find_envelope(paper);
            p.width = e->length;
            p.height = e->width;
            p.paper = e->name;
            pages.push_back(std::move(p));
        } else if (labels) {
            cut(p, LABEL_PITCH, LABEL_WIDTH, LABEL_HEIGHT, "dot-matrix label", pages);
        } else {
            // A page length of zero or less falls back to 11 inches, 792 points.
            double length = s.page_length > 0 ? s.page_length : 11 * 72;
            cut(p, length, LETTER_WIDTH, length, "continuous paper", pages);
        }
    }
}

}  // namespace render
