#include "render/pcl_interpreter.h"

#include <algorithm>
#include <cctype>

#include "render/language.h"
#include "render/pcl_paper.h"

namespace render {

namespace {

constexpr double DECIPOINT = 0.1;       // 1/720 inch in points
constexpr double HALF_INCH = 36.0;
constexpr double LINE_6LPI = 12.0;      // the default line spacing, 6 lines per inch
constexpr double PICA_HMI = 7.2;        // 10 characters per inch
constexpr double PICA_HEIGHT = 12.0;    // the 12-point font of 10 pitch
constexpr double COMPRESSED_HMI = 4.32; // 16.67 characters per inch
constexpr double COMPRESSED_HEIGHT = 8.5;
constexpr double ELITE_HMI = 6.0;       // 12 characters per inch
constexpr double ELITE_HEIGHT = 10.0;
constexpr size_t CURSOR_STACK = 20;

bool between(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

}  // namespace

pcl_interpreter::pcl_interpreter(const std::string &bytes, input_report &report, std::vector<sheet> &sheets)
    : bytes_(bytes), report_(report), sheets_(sheets) {
    reset();
}

// ESC E: everything back to the defaults; a page with marks is printed.
void pcl_interpreter::reset() {
    eject_if_marked();
    paper_ = &default_pcl_paper();
    size_commanded_ = false;
    orientation_ = 0;
    font_hmi_ = PICA_HMI;
    font_height_ = PICA_HEIGHT;
    bold_ = false;
    line_termination_ = 0;
    unit_ = 72.0 / 300.0;
    rect_width_ = rect_height_ = 0;
    pattern_ = 0;
    raster_unit_ = 72.0 / 75.0;
    compression_ = 0;
    presentation_ = 3;
    raster_active_ = false;
    stack_.clear();
    default_page_layout();
}

// A new paper size or orientation returns the margins and spacing to their
// defaults and puts the cursor at the top of the text area.
void pcl_interpreter::default_page_layout() {
    double length = (orientation_ % 2 == 0) ? paper_->length : paper_->width;
    top_margin_ = length < HALF_INCH ? 0 : HALF_INCH;
    left_margin_ = 0;
    right_margin_ = logical_width();
    vmi_ = LINE_6LPI;
    hmi_ = font_hmi_;
    cap_ = {0, top_of_form()};
    text_.close();
}

void pcl_interpreter::set_paper(const pcl_paper &paper, bool commanded) {
    eject_if_marked();
    paper_ = &paper;
    size_commanded_ = commanded;
    default_page_layout();
}

void pcl_interpreter::set_orientation(int orientation) {
    eject_if_marked();
    orientation_ = orientation;
    default_page_layout();
}

double pcl_interpreter::offset() const {
    return orientation_ % 2 == 0 ? paper_->portrait_offset : paper_->landscape_offset;
}

double pcl_interpreter::logical_width() const {
    double across = orientation_ % 2 == 0 ? paper_->width : paper_->length;
    return across - 2 * offset();
}

// The cursor never leaves the logical page: it spans the paper's length
// and lies between the two side offsets.
void pcl_interpreter::clamp() {
    double length = orientation_ % 2 == 0 ? paper_->length : paper_->width;
    cap_.x = std::clamp(cap_.x, 0.0, logical_width());
    cap_.y = std::clamp(cap_.y, 0.0, length);
}

void pcl_interpreter::eject(bool form_feed) {
    end_raster();
    text_.close();
    sheet s;
    s.marks = std::move(page_);
    s.marks.lang = language::pcl;
    bool landscape = orientation_ % 2 == 1;
    s.marks.width = landscape ? paper_->length : paper_->width;
    s.marks.height = landscape ? paper_->width : paper_->length;
    s.marks.paper = paper_->name;
    s.size_commanded = size_commanded_;
    s.landscape = landscape;
    s.ended_by_form_feed = form_feed;
    sheets_.push_back(std::move(s));
    page_ = page();
    marked_ = false;
    cap_.y = top_of_form();
}

void pcl_interpreter::eject_if_marked() {
    if (raster_active_ && !band_.empty()) marked_ = true;
    if (marked_) eject(false);
}

void pcl_interpreter::print_char(unsigned char c) {
    text_.put(page_, offset() + cap_.x, cap_.y, hmi_, font_height_, bold_, c);
    if (c != ' ') marked_ = true;
    cap_.x += hmi_;
}

void pcl_interpreter::control(unsigned char c, size_t pos) {
    switch (c) {
    case 0x00:  // null: nothing
    case 0x0E:  // shift out and in: secondary and primary font, the same here
    case 0x0F:
        break;
    case 0x08:
        cap_.x = std::max(0.0, cap_.x - hmi_);
        break;
    case 0x09: {
        double tab = 8 * hmi_;
        if (tab > 0) cap_.x = left_margin_ + (static_cast<int>((cap_.x - left_margin_) / tab + 1e-9) + 1) * tab;
        clamp();
        break;
    }
    case 0x0A:
        cap_.y += vmi_;
        if (line_termination_ >= 2) cap_.x = left_margin_;
        clamp();
        break;
    case 0x0C:
        eject(true);
        if (line_termination_ >= 2) cap_.x = left_margin_;
        break;
    case 0x0D:
        cap_.x = left_margin_;
        if (line_termination_ == 1 || line_termination_ == 3) cap_.y += vmi_;
        clamp();
        break;
    default:
        note_skipped(report_, pos, 1);
        break;
    }
}

size_t pcl_interpreter::run(size_t pos, bool stop_at_escp) {
    size_t start = pos;
    while (pos < bytes_.size()) {
        unsigned char b = static_cast<unsigned char>(bytes_[pos]);
        if (b == ESC) {
            if (stop_at_escp && pos != start && escp_job_starts(bytes_, pos)) break;
            pos = escape(pos);
        } else if (b < 0x20) {
            control(b, pos);
            ++pos;
        } else if (b == 0x7F) {
            note_skipped(report_, pos, 1);
            ++pos;
        } else {
            print_char(b);
            ++pos;
        }
    }
    end_raster();
    eject_if_marked();
    return pos;
}

size_t pcl_interpreter::escape(size_t pos) {
    const size_t n = bytes_.size();
    if (pos + 1 >= n) {
        report_.truncated = true;
        note_skipped(report_, pos, 1);
        return n;
    }
    unsigned char c = static_cast<unsigned char>(bytes_[pos + 1]);
    if (between(c, 0x21, 0x2F)) return parameterized(pos);
    switch (c) {
    case 'E':
        reset();
        return pos + 2;
    case '9':
        left_margin_ = 0;
        right_margin_ = logical_width();
        return pos + 2;
    case '=':
        cap_.y += vmi_ / 2;
        clamp();
        return pos + 2;
    case '[':
        // Lexmark/IBM job control: ESC [ K, a two-byte count (low byte
        // first) and that many bytes. It starts and ends a job.
        if (pos + 2 < n && bytes_[pos + 2] == 'K') {
            if (pos + 5 > n) {
                report_.truncated = true;
                return n;
            }
            size_t count = static_cast<unsigned char>(bytes_[pos + 3]) +
                           256u * static_cast<unsigned char>(bytes_[pos + 4]);
            size_t end = pos + 5 + count;
            if (end > n) {
                report_.truncated = true;
                return n;
            }
            return end;
        }
        note_skipped(report_, pos, 2);
        return pos + 2;
    default:
        if (between(c, 0x30, 0x7E)) {
            note_skipped(report_, pos, 2);
            return pos + 2;
        }
        note_skipped(report_, pos, 1);
        return pos + 1;
    }
}

// ESC, a parameterized character, an optional group character, then value
// and parameter pairs: lower-case parameters continue the sequence, an
// upper-case one ends it.
size_t pcl_interpreter::parameterized(size_t pos) {
    const size_t n = bytes_.size();
    char kind = bytes_[pos + 1];
    size_t i = pos + 2;
    char group = 0;
    if (i < n && between(static_cast<unsigned char>(bytes_[i]), 0x60, 0x7E)) group = bytes_[i++];
    bool any = false;
    for (;;) {
        size_t value_start = i;
        bool sign = false, negative = false;
        if (i < n && (bytes_[i] == '+' || bytes_[i] == '-')) {
            sign = true;
            negative = bytes_[i] == '-';
            ++i;
        }
        double value = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(bytes_[i]))) value = value * 10 + (bytes_[i++] - '0');
        if (i < n && bytes_[i] == '.') {
            double scale = 0.1;
            for (++i; i < n && std::isdigit(static_cast<unsigned char>(bytes_[i])); ++i, scale /= 10)
                value += scale * (bytes_[i] - '0');
        }
        if (negative) value = -value;
        if (i >= n) {
            report_.truncated = true;
            note_skipped(report_, any ? value_start : pos, n - (any ? value_start : pos));
            return n;
        }
        unsigned char p = static_cast<unsigned char>(bytes_[i]);
        bool last = between(p, 0x40, 0x5E);
        bool more = between(p, 0x60, 0x7E);
        if (!last && !more) {
            // Not a parameter: the sequence ends before this byte.
            if (!any) note_skipped(report_, pos, i - pos);
            else if (i > value_start) note_skipped(report_, value_start, i - value_start);
            return i;
        }
        char letter = static_cast<char>(std::toupper(p));
        size_t data = i + 1;
        if (!parameter(kind, group, letter, value, sign, data))
            note_skipped(report_, any ? value_start : pos, data - (any ? value_start : pos));
        any = true;
        i = data;
        if (last) return i;
    }
}

bool pcl_interpreter::parameter(char kind, char group, char letter, double value, bool sign, size_t &data) {
    bool known = false;
    const size_t before = data;
    switch (kind) {
    case '&':
        switch (group) {
        case 'l': known = page_command(letter, value); break;
        case 'a': known = position_command(letter, value, sign); break;
        case 'k': known = spacing_command(letter, value); break;
        case 'f':
            if (letter == 'S') {
                if (value == 0 && stack_.size() < CURSOR_STACK) stack_.push_back(cap_);
                if (value == 1 && !stack_.empty()) {
                    cap_ = stack_.back();
                    stack_.pop_back();
                    clamp();
                }
            }
            known = letter == 'S' || letter == 'X' || letter == 'Y';
            break;
        case 'u':
            if (letter == 'D' && value > 0) unit_ = 72.0 / value;
            known = letter == 'D';
            break;
        case 's':  // end-of-line wrap: never used here, lines end well inside the page
        case 'd':  // underline
        case 'r':  // flush pages
            known = true;
            break;
        case 'p':
            if (letter == 'X') {
                // Transparent print data: the bytes are printed as characters.
                size_t count = static_cast<size_t>(std::max(0.0, value));
                size_t end = std::min(bytes_.size(), data + count);
                if (end < data + count) report_.truncated = true;
                for (; data < end; ++data) print_char(static_cast<unsigned char>(bytes_[data]));
                known = true;
            }
            break;
        default: break;
        }
        break;
    case '*':
        switch (group) {
        case 'c': known = rectangle_command(letter, value); break;
        case 'p':
            if (letter == 'X') {
                cap_.x = sign ? cap_.x + value * unit_ : value * unit_;
                clamp();
                text_.close();
            } else if (letter == 'Y') {
                cap_.y = sign ? cap_.y + value * unit_ : top_margin_ + value * unit_;
                clamp();
                text_.close();
            }
            // N is a print mode of ink-jets and R a pattern reference point:
            // neither moves anything.
            known = letter == 'X' || letter == 'Y' || letter == 'N' || letter == 'R';
            break;
        case 'r':
        case 'b':
        case 't':
        case 'o':
            known = raster_command(group, letter, value, data);
            break;
        case 'v':  // colour, pattern and transparency settings
        case 'l':  // logical operation
        case 'g':  // raster configuration
            known = letter != 'W';
            break;
        default: break;
        }
        break;
    case '(':
    case ')':
        known = font_command(kind == '(' ? group : static_cast<char>(-1), letter, value);
        break;
    case '%':
        if (letter == 'X' && value == -12345) {
            // Universal exit language: printer job language lines follow.
            while (data + 4 <= bytes_.size() && bytes_.compare(data, 4, "@PJL") == 0) {
                size_t end = bytes_.find('\n', data);
                data = end == std::string::npos ? bytes_.size() : end + 1;
            }
            known = true;
        } else {
            known = letter == 'A';
        }
        break;
    default: break;
    }
    // A W parameter is followed by its value's count of data bytes, except
    // the text scale mode of ink-jets (ESC&k#W); a known command that reads
    // its data has already moved past it.
    bool text_scale = kind == '&' && group == 'k';
    if (letter == 'W' && data == before && !text_scale) {
        size_t count = static_cast<size_t>(std::max(0.0, value));
        if (data + count > bytes_.size()) {
            report_.truncated = true;
            count = bytes_.size() - data;
        }
        data += count;
    }
    return known;
}

// ESC&l: paper, orientation, vertical spacing and margins.
bool pcl_interpreter::page_command(char letter, double value) {
    switch (letter) {
    case 'A':
        if (const pcl_paper *paper = find_pcl_paper(static_cast<int>(value))) set_paper(*paper, true);
        return true;
    case 'O':
        if (value >= 0 && value <= 3 && value == static_cast<int>(value)) set_orientation(static_cast<int>(value));
        return true;
    case 'E': {
        // The cursor stays where it is unless it lies above the new margin.
        double length = orientation_ % 2 == 0 ? paper_->length : paper_->width;
        double margin = value * vmi_;
        if (vmi_ > 0 && value >= 0 && margin <= length) {
            top_margin_ = margin;
            if (cap_.y < top_margin_) cap_.y = top_of_form();
        }
        return true;
    }
    case 'C':
        if (value >= 0) vmi_ = value * 72.0 / 48.0;
        return true;
    case 'D':
        if (value > 0) vmi_ = 72.0 / value;
        return true;
    case 'H':  // paper source
    case 'F':  // text length
    case 'L':  // perforation skip
    case 'X':  // copies
    case 'S':  // simplex or duplex
    case 'G':  // output bin
    case 'M':  // media type
    case 'T':  // job separation
    case 'U':  // registration offsets
    case 'Z':
    case 'P':  // page length
        return true;
    default:
        return false;
    }
}

// ESC&a: the cursor in columns, rows and decipoints, and the side margins.
// Absolute rows are counted from the first line's base line, which lies
// three quarters of a line below the top margin; absolute decipoints from
// the top margin itself; horizontal moves from the logical page's left edge.
bool pcl_interpreter::position_command(char letter, double value, bool sign) {
    switch (letter) {
    case 'C':
        cap_.x = sign ? cap_.x + value * hmi_ : value * hmi_;
        break;
    case 'R':
        cap_.y = sign ? cap_.y + value * vmi_ : top_of_form() + value * vmi_;
        break;
    case 'H':
        cap_.x = sign ? cap_.x + value * DECIPOINT : value * DECIPOINT;
        break;
    case 'V':
        cap_.y = sign ? cap_.y + value * DECIPOINT : top_margin_ + value * DECIPOINT;
        break;
    case 'L': {
        double margin = value * hmi_;
        if (value >= 0 && margin <= right_margin_) {
            left_margin_ = margin;
            if (cap_.x < left_margin_) cap_.x = left_margin_;
        }
        return true;
    }
    case 'M': {
        double margin = std::min(logical_width(), (value + 1) * hmi_);
        if (value >= 0 && margin >= left_margin_) right_margin_ = margin;
        return true;
    }
    default:
        return false;
    }
    clamp();
    text_.close();
    return true;
}

// ESC&k: pitch, horizontal spacing, line termination.
bool pcl_interpreter::spacing_command(char letter, double value) {
    switch (letter) {
    case 'S':
        if (value == 0) {
            font_hmi_ = PICA_HMI;
            font_height_ = PICA_HEIGHT;
        } else if (value == 2) {
            font_hmi_ = COMPRESSED_HMI;
            font_height_ = COMPRESSED_HEIGHT;
        } else if (value == 4) {
            font_hmi_ = ELITE_HMI;
            font_height_ = ELITE_HEIGHT;
        } else {
            return true;
        }
        hmi_ = font_hmi_;
        return true;
    case 'H':
        if (value >= 0) hmi_ = value * 72.0 / 120.0;
        return true;
    case 'G':
        if (value >= 0 && value <= 3) line_termination_ = static_cast<int>(value);
        return true;
    case 'W':  // text scale mode of ink-jets
        return true;
    default:
        return false;
    }
}

// ESC*c: rectangle size, pattern and fill.
bool pcl_interpreter::rectangle_command(char letter, double value) {
    switch (letter) {
    case 'A': rect_width_ = std::max(0.0, value * unit_); return true;
    case 'B': rect_height_ = std::max(0.0, value * unit_); return true;
    case 'H': rect_width_ = std::max(0.0, value * DECIPOINT); return true;
    case 'V': rect_height_ = std::max(0.0, value * DECIPOINT); return true;
    case 'G': pattern_ = static_cast<int>(value); return true;
    case 'P':
        if (value < 0 || value > 5 || value == 4) return false;
        fill_rectangle(static_cast<int>(value));
        return true;
    case 'Q':  // pattern control
    case 'D':  // font and character management
    case 'E':
    case 'F':
    case 'T':  // picture frame
    case 'X':
    case 'Y':
    case 'K':
    case 'L':
        return true;
    default:
        return false;
    }
}

// The rectangle lies right of and below the cursor, which does not move;
// what falls outside the logical page is not printed.
void pcl_interpreter::fill_rectangle(int type) {
    double gray = 0;
    if (type == 1) gray = 1;
    if (type == 2) gray = 1 - std::clamp(pattern_, 0, 100) / 100.0;
    if (type == 3) gray = 0.5;
    double length = orientation_ % 2 == 0 ? paper_->length : paper_->width;
    double left = offset() + cap_.x, top = cap_.y;
    double right = std::min(left + rect_width_, offset() + logical_width());
    double bottom = std::min(top + rect_height_, length);
    if (right <= left || bottom <= top) return;
    page_.rects.push_back(rect{left, top, right - left, bottom - top, gray});
    if (gray < 1) marked_ = true;
}

// ESC*r, ESC*b, ESC*t, ESC*o: raster graphics.
bool pcl_interpreter::raster_command(char group, char letter, double value, size_t &data) {
    if (group == 't') {
        if (letter == 'R') {
            static const int RESOLUTIONS[] = {75, 100, 150, 200, 300, 600};
            for (int r : RESOLUTIONS)
                if (value == r && !raster_active_) raster_unit_ = 72.0 / r;
        }
        return letter == 'R' || letter == 'J' || letter == 'K' || letter == 'H' || letter == 'V';
    }
    if (group == 'o') return true;  // print quality and ink depletion
    if (group == 'r') {
        switch (letter) {
        case 'A': start_raster(static_cast<int>(value)); return true;
        case 'B': end_raster(); return true;
        case 'C':
            end_raster();
            compression_ = 0;
            return true;
        case 'F':
            if ((value == 0 || value == 3) && !raster_active_) presentation_ = static_cast<int>(value);
            return true;
        case 'S':  // source width and height
        case 'T':
        case 'U':  // colour planes
        case 'Q':  // quality
            return true;
        default:
            return false;
        }
    }
    // group 'b'
    switch (letter) {
    case 'M':
        compression_ = static_cast<int>(value);
        return true;
    case 'W': {
        size_t count = static_cast<size_t>(std::max(0.0, value));
        if (data + count > bytes_.size()) {
            report_.truncated = true;
            count = bytes_.size() - data;
        }
        bool known = compression_ >= 0 && compression_ <= 3;
        if (known) raster_row(data, count);
        data += count;
        return known;
    }
    case 'V': {
        // A colour plane of the row: the last plane (W) is the one drawn.
        size_t count = static_cast<size_t>(std::max(0.0, value));
        data += std::min(count, bytes_.size() - data);
        return true;
    }
    case 'Y':
        for (int k = 0; k < static_cast<int>(value); ++k) raster_row(data, 0);
        return true;
    default:
        return false;
    }
}

// Raster rows start at the cursor (mode 1) or at the logical page's edge
// (mode 0). In presentation mode 3, the default, the printer lays them in
// the paper's own direction whatever the orientation: on a landscape page
// each row runs down the page and the rows follow each other leftwards.
void pcl_interpreter::start_raster(int mode) {
    if (raster_active_) return;
    static const int DOT[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const int ROW[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    int o = presentation_ == 0 ? 0 : orientation_;
    band_ = raster_band();
    band_.unit = raster_unit_;
    band_.dot_dx = DOT[o][0];
    band_.dot_dy = DOT[o][1];
    band_.row_dx = ROW[o][0];
    band_.row_dy = ROW[o][1];
    band_.x = offset() + cap_.x;
    band_.y = cap_.y;
    if (mode == 0) {
        double length = orientation_ % 2 == 0 ? paper_->length : paper_->width;
        if (band_.dot_dx > 0) band_.x = offset();
        if (band_.dot_dx < 0) band_.x = offset() + logical_width();
        if (band_.dot_dy > 0) band_.y = 0;
        if (band_.dot_dy < 0) band_.y = length;
    }
    seed_.clear();
    raster_active_ = true;
    text_.close();
}

void pcl_interpreter::end_raster() {
    if (!raster_active_) return;
    raster_active_ = false;
    if (band_.empty()) return;
    page_.bitmaps.push_back(band_.to_bitmap());
    marked_ = true;
}

// One row: expanded into the seed row, laid down, and the cursor moved on
// by one raster row.
void pcl_interpreter::raster_row(size_t data, size_t size) {
    if (!raster_active_) start_raster(0);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes_.data()) + data;
    if (size == 0 && compression_ != 3) seed_.clear();
    else expand_raster_row(compression_, p, size, seed_);
    band_.rows.push_back(seed_);
    cap_.x += band_.row_dx * band_.unit;
    cap_.y += band_.row_dy * band_.unit;
    clamp();
}

// ESC( and ESC): symbol set and font characteristics. The pitch sets the
// spacing, the height the size and the stroke weight bold.
bool pcl_interpreter::font_command(char group, char letter, double value) {
    if (group == static_cast<char>(-1)) return true;  // the secondary font is never shifted to
    if (group == 's') {
        switch (letter) {
        case 'H':
            if (value > 0) font_hmi_ = hmi_ = 72.0 / value;
            return true;
        case 'V':
            if (value > 0) font_height_ = value;
            return true;
        case 'B':
            bold_ = value > 0;
            return true;
        case 'P':
        case 'S':
        case 'T':
            return true;
        default:
            return false;
        }
    }
    if (group == 0) return letter == 'U' || letter == 'X' || letter == '@';
    return false;
}

}  // namespace render
