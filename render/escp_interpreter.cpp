/*
 * Turns ESC/P printer bytes into page marks. run walks the bytes and sends ESC sequences to
 * escape, control bytes to control and printable bytes to print_char. Text goes through text_ and
 * bit images go straight into page_. The cursor x_, y_ is kept in points, and the spacing, margin
 * and font flags set by escape decide each character's width. A form feed, or the end of a run
 * that left any mark, moves page_ into a new sheet in sheets_. text_ is closed whenever the cursor
 * jumps or the page ends, and unusable bytes are counted in the shared report.
 */
#include "render/escp_interpreter.h"

#include <algorithm>
#include <cstdint>

#include "render/language.h"

namespace render {

namespace {

// Widths are in points per character at 72 points per inch, so pica is 72 / 10 = 7.2.
constexpr double PICA = 7.2;              // 10 characters per inch
constexpr double ELITE = 6.0;             // 12
constexpr double CONDENSED_PICA = 4.2;    // 17.14: 7 dots of 1/120 inch
constexpr double CONDENSED_ELITE = 3.6;   // 20

// Argument bytes after ESC and the command byte, for the commands that take
// a fixed number; -1 marks commands handled on their own.
int argument_count(unsigned char c) {
    // escape checks that all the argument bytes are present before reading them.
    switch (c) {
    case '@': case '2': case '0': case '1': case 'G': case 'H': case 'E': case 'F': case 'P': case 'M':
    case 'g': case '4': case '5': case 'T': case '<': case '8': case '9': case '6': case '7': case 'O':
    case '#': case '=': case '>': case 0x0F: case 0x0E:
        return 0;
    case '3': case 'A': case 'J': case 'j': case '+': case 'W': case 'w': case '-': case 'x': case 'k':
    case 'p': case 'S': case 'U': case 's': case 't': case 'R': case 'I': case 'm': case 'N': case 'Q':
    case 'l': case '!': case 'a': case 'r': case 0x19: case '%': case 'q': case 'i':
        return 1;
    case '$': case '\\': case 'e': case 'f': case 'c':
        return 2;
    case ':':
        return 3;
    default:
        return -1;
    }
}

}  // namespace

escp_interpreter::escp_interpreter(const std::string &bytes, input_report &report, std::vector<sheet> &sheets)
    : bytes_(bytes), report_(report), sheets_(sheets) {
    // The constructor only sets the defaults; nothing is read until run.
    reset();
}

// ESC @: the settings return to their defaults; the paper stays.
void escp_interpreter::reset() {
    // 12 points is 1/6 inch, and 792 points is 11 inches.
    line_spacing_ = 12;
    left_margin_ = 0;
    page_length_ = 792;
    elite_ = condensed_ = double_width_ = double_width_line_ = false;
    double_strike_ = emphasized_ = false;
    // The open text run is closed so later characters start a new run in the new settings.
    text_.close();
}

double escp_interpreter::char_width() const {
    // Double width doubles the chosen pitch: condensed elite at double width is 3.6 × 2 = 7.2.
    double w = elite_ ? (condensed_ ? CONDENSED_ELITE : ELITE) : (condensed_ ? CONDENSED_PICA : PICA);
    return (double_width_ || double_width_line_) ? 2 * w : w;
}

void escp_interpreter::new_sheet(bool form_feed) {
    // The open run is closed before page_ is moved, so its characters land on the sheet being
    // stored. The cursor returns to the left margin at the top, and the settings are kept.
    text_.close();
    sheet s;
    s.marks = std::move(page_);
    s.marks.lang = language::escp;
    s.ended_by_form_feed = form_feed;
    s.page_length = page_length_;
    sheets_.push_back(std::move(s));
    page_ = page();
    marked_ = false;
    x_ = left_margin_;
    y_ = 0;
}

void escp_interpreter::line_feed() {
    y_ += line_spacing_;
    x_ = left_margin_;
    double_width_line_ = false;
}

// Blanks are passed to text_ too, but only a non-blank sets marked_, so a page holding only blanks
// is not emitted at the end of a run. Double strike or emphasis prints bold.
void escp_interpreter::print_char(unsigned char c) {
    double w = char_width();
    text_.put(page_, x_, y_ + ESCP_BASELINE, w, ESCP_FONT_HEIGHT, double_strike_ || emphasized_, c);
    if (c != ' ') marked_ = true;
    x_ += w;
}

void escp_interpreter::control(unsigned char c, size_t pos) {
    switch (c) {
    case 0x00:  // null
    case 0x07:  // bell
    case 0x11:  // select and deselect printer
    case 0x13:
    case 0x18:  // cancel line
        break;
    case 0x08:
        // Backspace never moves left of the margin.
        x_ = std::max(left_margin_, x_ - char_width());
        break;
    case 0x09: {
        double tab = 8 * char_width();
        // Tab stops fall every eight characters from the margin at the current width. At pica the
        // tab is 57.6, so from margin + 10 the cursor goes to margin + 57.6, and from exactly on a
        // stop it goes to the next one. The 1e-9 keeps float error from counting a cursor that
        // sits on a stop as one short of it.
        x_ = left_margin_ + (static_cast<int>((x_ - left_margin_) / tab + 1e-9) + 1) * tab;
        break;
    }
    case 0x0A:
    case 0x0B:  // vertical tab with no tab stops set: a line feed
        line_feed();
        break;
    // A form feed always emits a sheet, even a blank one, with ended_by_form_feed set.
    case 0x0C:
        new_sheet(true);
        double_width_line_ = false;
        break;
    case 0x0D:
        x_ = left_margin_;
        break;
    case 0x0E:
        double_width_line_ = true;
        break;
    case 0x0F:
        condensed_ = true;
        break;
    case 0x12:
        condensed_ = false;
        break;
    case 0x14:
        double_width_line_ = false;
        break;
    // Any other control byte counts as one skipped byte.
    default:
        note_skipped(report_, pos, 1);
        break;
    }
}

size_t escp_interpreter::run(size_t pos, bool stop_at_pcl) {
    size_t start = pos;
    while (pos < bytes_.size()) {
        unsigned char b = static_cast<unsigned char>(bytes_[pos]);
        if (b == ESC) {
            // With stop_at_pcl, an ESC where a PCL job begins ends this run, and run returns that
            // position. An ESC at the run's own start is interpreted instead, so a run that begins
            // there still moves on.
            if (stop_at_pcl && pos != start && pcl_job_starts(bytes_, pos)) break;
            pos = escape(pos);
        } else if (b < 0x20) {
            control(b, pos);
            ++pos;
        } else if (b == 0x7F) {
            ++pos;  // delete: nothing printed
        } else {
            print_char(b);
            ++pos;
        }
    }
    // A trailing sheet is added only if something was marked since the last sheet.
    if (marked_) new_sheet(false);
    return pos;
}

// A list of bytes ended by a NUL (tab stops).
size_t escp_interpreter::skip_list(size_t pos) {
    while (pos < bytes_.size() && bytes_[pos] != '\0') ++pos;
    // With no NUL before the end, the input ends inside the command: it is marked truncated and
    // the rest is consumed.
    if (pos >= bytes_.size()) {
        report_.truncated = true;
        return bytes_.size();
    }
    return pos + 1;
}

// A bit image of count columns at density dots per inch across; each column
// is pins / 8 bytes, the first byte's bit 7 the top pin. 8-pin images have
// their pins 1/72 inch apart, 24-pin images 1/180 inch.
size_t escp_interpreter::bit_image(size_t pos, size_t args, int density, int pins, size_t count) {
    // One byte per column for 8 pins, three for 24.
    size_t bytes_per_column = static_cast<size_t>(pins / 8);
    size_t data = pos + args;
    size_t size = count * bytes_per_column;
    if (data + size > bytes_.size()) {
        report_.truncated = true;
        // Only whole columns are kept. With 7 bytes left of a 24-pin image, that is 2 columns, or
        // 6 bytes, and the odd byte is read afterwards as ordinary input.
        size = (bytes_.size() - data) / bytes_per_column * bytes_per_column;
        count = size / bytes_per_column;
    }
    bitmap image;
    image.x = x_;
    image.y = y_;
    image.dot_width = 72.0 / density;
    image.dot_height = pins == 8 ? 1.0 : 72.0 / 180.0;
    image.columns = static_cast<int>(count);
    image.rows = pins;
    // The input is column by column, but dots are stored row by row (pin, then column), as
    // bitmap::at reads them.
    image.dots.assign(count * static_cast<size_t>(pins), 0);
    bool ink = false;
    for (size_t c = 0; c < count; ++c) {
        for (int pin = 0; pin < pins; ++pin) {
            unsigned char b = static_cast<unsigned char>(bytes_[data + c * bytes_per_column + static_cast<size_t>(pin / 8)]);
            if (b & (0x80 >> (pin % 8))) {
                image.dots[static_cast<size_t>(pin) * count + c] = 1;
                ink = true;
            }
        }
    }
    // An image with no ink is not stored, but the cursor still moves past it: 120 columns at 60
    // dpi move it 144 points.
    if (ink) {
        page_.bitmaps.push_back(std::move(image));
        marked_ = true;
    }
    x_ += static_cast<double>(count) * 72.0 / density;
    text_.close();
    return data + size;
}

size_t escp_interpreter::escape(size_t pos) {
    const size_t n = bytes_.size();
    // An ESC as the last byte is truncated input.
    if (pos + 1 >= n) {
        report_.truncated = true;
        note_skipped(report_, pos, 1);
        return n;
    }
    unsigned char c = static_cast<unsigned char>(bytes_[pos + 1]);
    int args = argument_count(c);

    // Bit images: ESC K, L, Y, Z with a two-byte column count, ESC * with a
    // mode byte first.
    if (c == 'K' || c == 'L' || c == 'Y' || c == 'Z' || c == '*') {
        // The head is ESC, the command, the mode byte for ESC *, then a two-byte count, low byte
        // first: 0x2C 0x01 gives 300 columns.
        size_t head = c == '*' ? 5 : 4;
        if (pos + head > n) {
            report_.truncated = true;
            return n;
        }
        size_t count_at = pos + head - 2;
        size_t count = static_cast<unsigned char>(bytes_[count_at]) +
                       256u * static_cast<unsigned char>(bytes_[count_at + 1]);
        int density = 60, pins = 8;
        // ESC K, L, Y and Z take modes 0 to 3; ESC * reads its mode from the byte after the
        // command.
        int mode = c == '*' ? static_cast<unsigned char>(bytes_[pos + 2]) : (c == 'K' ? 0 : c == 'L' ? 1 : c == 'Y' ? 2 : 3);
        switch (mode) {
        case 0: density = 60; break;
        case 1: case 2: density = 120; break;
        case 3: density = 240; break;
        case 4: density = 80; break;
        case 5: density = 72; break;
        case 6: density = 90; break;
        case 7: density = 144; break;
        case 32: density = 60; pins = 24; break;
        case 33: density = 120; pins = 24; break;
        case 38: density = 90; pins = 24; break;
        case 39: density = 180; pins = 24; break;
        case 40: density = 360; pins = 24; break;
        default: {
            // An unknown mode: its data length cannot be known; skip the head.
            note_skipped(report_, pos, head);
            return pos + head;
        }
        }
        return bit_image(pos, head, density, pins, count);
    }

    if (args < 0) {
        switch (c) {
        case 'C':
            // Page length in lines, or ESC C 0 n in inches.
            if (pos + 3 > n) break;
            // ESC C n sets n lines at the current spacing: 66 lines at 12 gives 792. A zero n
            // means the next byte gives inches.
            if (bytes_[pos + 2] != '\0') {
                page_length_ = static_cast<unsigned char>(bytes_[pos + 2]) * line_spacing_;
                return pos + 3;
            }
            if (pos + 4 > n) break;
            page_length_ = static_cast<unsigned char>(bytes_[pos + 3]) * 72.0;
            return pos + 4;
        case 'D':  // horizontal tab stops
        case 'B':  // vertical tab stops
        case 'b':
            // ESC b has one extra byte before its list, so the list starts at pos + 3.
            return skip_list(pos + (c == 'b' ? 3 : 2));
        case '(': {
            // Extended command: ESC ( letter, two-byte length, data.
            if (pos + 5 > n) break;
            // The length is read low byte first, and the whole command is counted as skipped.
            size_t length = static_cast<unsigned char>(bytes_[pos + 3]) +
                            256u * static_cast<unsigned char>(bytes_[pos + 4]);
            size_t end = pos + 5 + length;
            if (end > n) break;
            note_skipped(report_, pos, end - pos);
            return end;
        }
        default:
            // An unknown command skips just ESC and its command byte. Any arguments it had are
            // then read as data.
            note_skipped(report_, pos, 2);
            return pos + 2;
        }
        // Reached only from a break above, when the command runs past the input: the rest is
        // consumed.
        report_.truncated = true;
        return n;
    }

    size_t end = pos + 2 + static_cast<size_t>(args);
    // All the rest of the input is counted as one skipped command.
    if (end > n) {
        report_.truncated = true;
        note_skipped(report_, pos, n - pos);
        return n;
    }
    unsigned char a = args > 0 ? static_cast<unsigned char>(bytes_[pos + 2]) : 0;
    unsigned char b = args > 1 ? static_cast<unsigned char>(bytes_[pos + 3]) : 0;
    switch (c) {
    case '@': reset(); break;
    case '2': line_spacing_ = 12; break;
    case '0': line_spacing_ = 9; break;
    case '1': line_spacing_ = 7; break;
    // 1/216 inch is 1/3 point, so ESC 3 36 gives 12 points.
    case '3': line_spacing_ = a / 3.0; break;    // n/216 inch
    case 'A': line_spacing_ = a; break;          // n/72 inch
    case '+': line_spacing_ = a / 5.0; break;    // n/360 inch
    // J moves the cursor down without a carriage return. j moves it up, never above the top of the
    // page.
    case 'J': y_ += a / 3.0; text_.close(); break;
    case 'j': y_ = std::max(0.0, y_ - a / 3.0); text_.close(); break;
    case 'G': double_strike_ = true; break;
    case 'H': double_strike_ = false; break;
    case 'E': emphasized_ = true; break;
    case 'F': emphasized_ = false; break;
    case 'P': elite_ = false; break;
    case 'M': elite_ = true; break;
    case 0x0F: condensed_ = true; break;
    case 0x0E: double_width_line_ = true; break;
    // The argument counts as 1 either as the byte value or as the digit character.
    case 'W': double_width_ = (a == 1 || a == '1'); break;
    case '!':
        // Each bit of the byte sets one flag, and every flag not named here is left as it was.
        elite_ = a & 0x01;
        condensed_ = a & 0x04;
        emphasized_ = a & 0x08;
        double_strike_ = a & 0x10;
        double_width_ = a & 0x20;
        break;
    // The margin is set in columns at the current width. Changing the width later does not move
    // it.
    case 'l': left_margin_ = a * char_width(); break;
    // The position is absolute from the margin, in 1/60 inch: 120 gives 144 points.
    case '$': x_ = left_margin_ + (a + 256 * b) * 72.0 / 60.0; text_.close(); break;
    case '\\': {
        // A signed 16-bit move in 1/120 inch: 0xFFF6 is -10, or -6 points. The cursor is never
        // moved left of the margin.
        int move = static_cast<int16_t>(static_cast<uint16_t>(a + 256 * b));
        x_ = std::max(left_margin_, x_ + move * 72.0 / 120.0);
        text_.close();
        break;
    }
    case 'g':
        break;  // 15 characters per inch: not on the printers this program drives
    default:
        break;  // settings with no effect on where or what is printed
    }
    return end;
}

}  // namespace render
