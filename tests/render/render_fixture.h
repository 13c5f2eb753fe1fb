// Shared set-up of the renderer tests: real printer bytes from the printing
// code for any family and paper, and an independent reader of POSTNET bars
// from the pixels of a PNG.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "print/labels.h"
#include "print/layout.h"
#include "print/piece.h"
#include "render/render.h"
#include "tests/print/print_fixture.h"
#include "tests/support/temp_folder.h"

constexpr double INCH = 72.0;        // points
constexpr double DOT = 72.0 / 300;   // one dot at 300 per inch, the tolerance of positions

// The digits the sample send-to address carries: its ZIP+4 and the
// delivery point of "123 MAIN ST".
const char SAMPLE_DIGITS[] = "12345678923";

class render_test : public print_test {
protected:
    // The bytes of one single piece as the single envelope screen sends
    // them: the piece, a form feed after a sheet label, the job's end.
    std::string single_piece(char printer, int paper, int label = 1) {
        use(printer, paper);
        clear_printed();
        EXPECT_EQ(print_piece(0, label), 0);
        if (labels_per_sheet != 0) std::fputs("\f", printer_stream);
        send_single_job_closing();
        return printed();
    }

    // The pieces of a bulk run of count envelopes to the sample address.
    std::string bulk_run(char printer, int paper, int count) {
        use(printer, paper);
        clear_printed();
        for (int piece = 1; piece <= count; ++piece) EXPECT_EQ(print_piece(piece, 0), 0);
        send_bulk_run_closing();
        return printed();
    }

    static const render::text_run *find_text(const render::page &p, const std::string &text) {
        for (const render::text_run &t : p.texts)
            if (t.bytes == text) return &t;
        return nullptr;
    }
};

// A PNG read back as grey levels.
struct gray_image {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    bool dark(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
};

inline gray_image read_png(const std::string &path) {
    gray_image img;
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return img;
    }
    cairo_surface_flush(s);
    img.width = cairo_image_surface_get_width(s);
    img.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char *px = data + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x);
            img.pixels[static_cast<size_t>(y) * img.width + x] = static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
        }
    cairo_surface_destroy(s);
    return img;
}

// The POSTNET bars found in the image, tallest first decoded: every group of
// at least 32 narrow upright marks standing on one line at an even pitch is
// a barcode; '1' for a tall bar, '0' for a short one. Empty when none.
inline std::vector<std::string> find_bar_codes(const gray_image &img) {
    struct mark {
        int left, right, top, bottom;
    };
    std::vector<mark> marks;
    std::vector<unsigned char> seen(img.pixels.size(), 0);
    std::vector<int> stack;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            size_t at = static_cast<size_t>(y) * img.width + x;
            if (seen[at] || !img.dark(x, y)) continue;
            mark m{x, x, y, y};
            stack.assign(1, static_cast<int>(at));
            seen[at] = 1;
            while (!stack.empty()) {
                int p = stack.back();
                stack.pop_back();
                int px = p % img.width, py = p / img.width;
                m.left = std::min(m.left, px);
                m.right = std::max(m.right, px);
                m.top = std::min(m.top, py);
                m.bottom = std::max(m.bottom, py);
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = px + dx[k], ny = py + dy[k];
                    if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                    size_t n = static_cast<size_t>(ny) * img.width + nx;
                    if (seen[n] || !img.dark(nx, ny)) continue;
                    seen[n] = 1;
                    stack.push_back(static_cast<int>(n));
                }
            }
            int w = m.right - m.left + 1, h = m.bottom - m.top + 1;
            if (w <= 12 && h >= 10 && h >= 2 * w) marks.push_back(m);
        }

    std::vector<std::string> codes;
    std::vector<bool> used(marks.size(), false);
    for (size_t i = 0; i < marks.size(); ++i) {
        if (used[i]) continue;
        std::vector<mark> line;
        for (size_t j = i; j < marks.size(); ++j)
            if (!used[j] && std::abs(marks[j].bottom - marks[i].bottom) <= 3) {
                line.push_back(marks[j]);
                used[j] = true;
            }
        std::sort(line.begin(), line.end(), [](const mark &a, const mark &b) { return a.left < b.left; });
        // Split the line where the pitch breaks (two labels side by side).
        size_t start = 0;
        for (size_t k = 1; k <= line.size(); ++k) {
            if (k < line.size() && line[k].left - line[k - 1].left >= 10 && line[k].left - line[k - 1].left <= 20)
                continue;
            if (k - start >= 32) {
                int tallest = 0, shortest = 1 << 30;
                for (size_t b = start; b < k; ++b) {
                    tallest = std::max(tallest, line[b].bottom - line[b].top);
                    shortest = std::min(shortest, line[b].bottom - line[b].top);
                }
                std::string bars;
                for (size_t b = start; b < k; ++b)
                    bars += (line[b].bottom - line[b].top) * 2 > tallest + shortest ? '1' : '0';
                codes.push_back(bars);
            }
            start = k;
        }
    }
    return codes;
}

// The digits of a bar string by the POSTNET table, without the check digit;
// empty when the frame, a digit or the check digit is wrong.
inline std::string postnet_digits(const std::string &bars) {
    static const char *const DIGIT[10] = {"11000", "00011", "00101", "00110", "01001",
                                          "01010", "01100", "10001", "10010", "10100"};
    if (bars.size() < 12 || (bars.size() - 2) % 5 != 0 || bars.front() != '1' || bars.back() != '1') return "";
    std::string digits;
    int sum = 0;
    for (size_t i = 1; i + 1 < bars.size(); i += 5) {
        std::string group = bars.substr(i, 5);
        int d = -1;
        for (int k = 0; k < 10; ++k)
            if (group == DIGIT[k]) d = k;
        if (d < 0) return "";
        digits += static_cast<char>('0' + d);
        sum += d;
    }
    if (sum % 10 != 0) return "";
    digits.pop_back();
    return digits;
}
