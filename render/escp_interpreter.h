// An Epson ESC/P interpreter for what this program sends to dot-matrix
// printers: line spacing, paper advance, pitch (pica, elite, condensed,
// double width), double-strike and emphasized print, margins, horizontal
// moves and 8-pin and 24-pin bit images. Anything else is skipped and
// counted.
//
// Positions run from the paper's left edge and from the top of form; a
// character or a bit image is printed from the current line downwards,
// the top pin of the head on the line.
#pragma once

#include <string>
#include <vector>

#include "render/document.h"
#include "render/sheet.h"

namespace render {

// Where the base line of a character lies below the line it is printed on:
// capitals take the top seven of the nine pins, 1/72 inch apart.
constexpr double ESCP_BASELINE = 7.0;
constexpr double ESCP_FONT_HEIGHT = 10.0;

class escp_interpreter {
public:
    escp_interpreter(const std::string &bytes, input_report &report, std::vector<sheet> &sheets);

    // Interprets from pos to the end, or up to the start of a PCL job when
    // stop_at_pcl is set; returns where it stopped.
    size_t run(size_t pos, bool stop_at_pcl);

private:
    void reset();
    double char_width() const;
    void new_sheet(bool form_feed);
    void line_feed();
    void print_char(unsigned char c);
    void control(unsigned char c, size_t pos);
    size_t escape(size_t pos);
    size_t bit_image(size_t pos, size_t args, int density, int pins, size_t count);
    size_t skip_list(size_t pos);

    const std::string &bytes_;
    input_report &report_;
    std::vector<sheet> &sheets_;
    text_collector text_;
    page page_;
    bool marked_ = false;

    double x_ = 0, y_ = 0;  // points from the left edge and the top of form
    double line_spacing_ = 12;
    double left_margin_ = 0;
    double page_length_ = 792;
    bool elite_ = false, condensed_ = false, double_width_ = false, double_width_line_ = false;
    bool double_strike_ = false, emphasized_ = false;
};

}  // namespace render
