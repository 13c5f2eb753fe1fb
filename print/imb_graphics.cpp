// IMb bars as PCL rectangles, PCL raster rows and ESC/P bit images.
#include "print/imb_graphics.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "print/layout.h"
#include "print/postnet.h"

namespace {

// The vertical extent of a bar in a family's units, from the top of the
// full bars: ascender side down to the tracker's bottom, descender side
// from the tracker's top.
struct extent {
    int top, bottom;  // bottom is one past the last unit
};

extent bar_extent(imb_bar b, int full, int tracker) {
    int side = (full - tracker) / 2;
    return {has_ascender(b) ? 0 : side, has_descender(b) ? full : side + tracker};
}

void put(FILE *out, const std::string &bytes) { std::fwrite(bytes.data(), 1, bytes.size(), out); }

// Laser (H, L): the cursor is on the line below the address; the bars start
// 70 decipoints above it at barcode_x, as the POSTNET bars do. Each bar is a
// filled rectangle from the cursor down and right.
void laser_imb(FILE *out, int barcode_x, const imb_bars &bars) {
    std::fputs("\x1b&a-70V", out);
    std::fprintf(out, "\x1b&a%04dH", barcode_x);
    for (imb_bar b : bars) {
        extent e = bar_extent(b, IMB_LASER_FULL, IMB_LASER_TRACKER);
        if (e.top != 0) std::fprintf(out, "\x1b&a+%dV", e.top);
        std::fprintf(out, "\x1b*c%dH\x1b*c%dV\x1b*c0P", IMB_LASER_WIDTH, e.bottom - e.top);
        if (e.top != 0) std::fprintf(out, "\x1b&a-%dV", e.top);
        std::fprintf(out, "\x1b&a+%dH", IMB_LASER_PITCH);
    }
}

// Sets dots [first, last) of a row of data bytes, bit 7 first.
void set_dots(unsigned char *row, int first, int last) {
    for (int dot = first; dot < last; ++dot) row[dot / 8] |= static_cast<unsigned char>(0x80 >> (dot % 8));
}

// Deskjet envelope: the page is landscape and the bars lie across the
// raster rows, one row a dot along the code, drawn from the last bar to the
// first; dot 0 of a row is the top of the bars. Placed as the POSTNET bars
// are, with the first bar where theirs is.
void deskjet_envelope_imb(const print_job &job, const imb_bars &bars) {
    FILE *out = job.out;
    constexpr int DATA = (IMB_DESKJET_FULL + 7) / 8;
    const std::string command = "\x1b*b0m" + std::to_string(DATA) + "W";
    std::string blank_row = command + std::string(DATA, '\0');
    std::string bar_rows[4];
    for (int state = 0; state < 4; ++state) {
        unsigned char data[DATA] = {};
        extent e = bar_extent(static_cast<imb_bar>(state), IMB_DESKJET_FULL, IMB_DESKJET_TRACKER);
        set_dots(data, e.top, e.bottom);
        bar_rows[state] = command + std::string(reinterpret_cast<char *>(data), DATA);
    }

    int x = deskjet_envelope_barcode_x(job.paper(), IMB_BARS);
    int y = job.work.address_lines * 50 + job.layout->deskjet_barcode_top;
    std::fputs("\x1b&a0v10080H", out);
    std::fprintf(out, "\x1b*p%04dx%04dY", x, y);
    std::fputs("\x1b*o1d1Q\x1b*r1A", out);
    for (int i = IMB_BARS - 1; i >= 0; --i) {
        for (int k = 0; k < IMB_DESKJET_WIDTH; ++k) put(out, bar_rows[static_cast<int>(bars[i])]);
        for (int k = IMB_DESKJET_WIDTH; k < IMB_DESKJET_PITCH; ++k) put(out, blank_row);
    }
}

// Deskjet label row: the bars stand upright across 288-byte raster rows,
// one bar every 14 dots from the label's byte offset; rows of the ascender
// part, then the tracker, then the descender part.
void deskjet_label_imb(FILE *out, const imb_bars *left, int left_byte, const imb_bars *right) {
    constexpr int SIDE = (IMB_DESKJET_FULL - IMB_DESKJET_TRACKER) / 2;
    const int band_rows[3] = {SIDE, IMB_DESKJET_TRACKER, SIDE};
    std::fputs("\x1b*p+15Y", out);
    std::fputs("\x1b*o1d1Q\x1b*r1A", out);
    for (int band = 0; band < 3; ++band) {
        unsigned char data[RASTER_ROW_BYTES] = {};
        auto fill = [&](const imb_bars &bars, int byte) {
            for (int i = 0; i < IMB_BARS; ++i) {
                bool drawn = band == 1 || (band == 0 ? has_ascender(bars[i]) : has_descender(bars[i]));
                int dot = byte * 8 + i * IMB_DESKJET_PITCH;
                if (drawn) set_dots(data, dot, dot + IMB_DESKJET_WIDTH);
            }
        };
        if (left) fill(*left, left_byte);
        if (right) fill(*right, RASTER_RIGHT_OFFSET);
        std::string row = std::string("\x1b*b0m288W") + std::string(reinterpret_cast<char *>(data), RASTER_ROW_BYTES);
        for (int k = 0; k < band_rows[band]; ++k) put(out, row);
    }
}

// One ESC/P pass of 120-dot-per-inch 8-pin graphics over pin rows
// [first_row, first_row + 8) of the bars (row 0 the top of the full bars,
// bit 7 the top pin), after the indent.
void dot_matrix_pass(FILE *out, const char *indent_text, const imb_bars &bars, int first_row) {
    constexpr int COLUMNS = IMB_BARS * IMB_DOT_PITCH;
    std::fprintf(out, "%s", indent_text);
    std::fprintf(out, "%cL%c%c", 0x1B, COLUMNS % 256, COLUMNS / 256);
    for (imb_bar b : bars) {
        extent e = bar_extent(b, IMB_DOT_FULL, IMB_DOT_TRACKER);
        unsigned char pins = 0;
        for (int row = e.top; row < e.bottom; ++row) {
            int pin = row - first_row;
            if (pin >= 0 && pin < 8) pins |= static_cast<unsigned char>(0x80 >> pin);
        }
        std::string column(IMB_DOT_PITCH, '\0');
        for (int c = 0; c < IMB_DOT_WIDTH; ++c) column[c] = static_cast<char>(pins);
        put(out, column);
    }
}

// Dot matrix (M): rows 0-7 of the bars struck twice, the paper advanced 8
// pin rows (24/216 inch), rows 8-10 struck twice, then 15/216 inch more: in
// all 39/216 inch, the advance of the POSTNET barcode line, so that every
// label after a barcode starts where it would after POSTNET.
void dot_matrix_imb(FILE *out, const char *indent_text, const imb_bars &bars) {
    dot_matrix_pass(out, indent_text, bars, 0);
    std::fputs("\r", out);
    dot_matrix_pass(out, indent_text, bars, 0);
    std::fprintf(out, "%cJ%c\r", 0x1B, 24);
    dot_matrix_pass(out, indent_text, bars, 8);
    std::fputs("\r", out);
    dot_matrix_pass(out, indent_text, bars, 8);
    std::fprintf(out, "%cJ%c\r", 0x1B, 15);
}

}  // namespace

void print_imb_bars(const print_job &job, const imb_bars *first, const imb_bars *second, int column) {
    FILE *out = job.out;
    switch (job.setup.printer_type) {
    case 'D':
        std::fputs("\x1b*r0U\x1b*t300R", out);
        if (job.envelope_paper()) deskjet_envelope_imb(job, *first);
        else if (column == 1) deskjet_label_imb(out, first, 0, second);
        else deskjet_label_imb(out, first, RASTER_RIGHT_OFFSET, nullptr);
        std::fputs("\x1b*rC", out);
        break;
    case 'M':
        dot_matrix_imb(out, job.work.indent_text, *first);
        break;
    default:
        laser_imb(out, job.layout->barcode_x, *first);
        break;
    }
}
