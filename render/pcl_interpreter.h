// An HP PCL interpreter for the commands this program sends to lasers and
// ink-jets: paper, orientation, margins, line and character spacing, pitch
// and font selection, cursor moves in rows, columns, decipoints and PCL
// units, filled rectangles and raster graphics, plus the job start and end
// of Lexmark/IBM lasers. Anything else is skipped and counted.
#pragma once

#include <string>
#include <vector>

#include "render/document.h"
#include "render/pcl_raster.h"
#include "render/sheet.h"

namespace render {

class pcl_interpreter {
public:
    pcl_interpreter(const std::string &bytes, input_report &report, std::vector<sheet> &sheets);

    // Interprets from pos to the end, or up to the start of an ESC/P job when
    // stop_at_escp is set; returns where it stopped. The page in progress is
    // handed on either way.
    size_t run(size_t pos, bool stop_at_escp);

private:
    struct cursor {
        double x, y;
    };

    void reset();
    void set_paper(const struct pcl_paper &paper, bool commanded);
    void set_orientation(int orientation);
    void default_page_layout();
    double top_of_form() const { return top_margin_ + 0.75 * vmi_; }
    double logical_width() const;
    double offset() const;
    void clamp();

    void eject(bool form_feed);
    void eject_if_marked();
    void print_char(unsigned char c);
    void control(unsigned char c, size_t pos);

    // One escape sequence at pos; returns the position after it.
    size_t escape(size_t pos);
    size_t parameterized(size_t pos);
    // One parameter of a parameterized sequence; data is the position after
    // the parameter character, returned moved past any data it takes.
    bool parameter(char kind, char group, char letter, double value, bool sign, size_t &data);

    bool page_command(char letter, double value);
    bool position_command(char letter, double value, bool sign);
    bool spacing_command(char letter, double value);
    bool rectangle_command(char letter, double value);
    bool raster_command(char group, char letter, double value, size_t &data);
    bool font_command(char group, char letter, double value);

    void start_raster(int mode);
    void end_raster();
    void raster_row(size_t data, size_t size);
    void fill_rectangle(int type);

    const std::string &bytes_;
    input_report &report_;
    std::vector<sheet> &sheets_;
    text_collector text_;
    page page_;
    bool marked_ = false;

    // Paper and orientation.
    const struct pcl_paper *paper_ = nullptr;
    bool size_commanded_ = false;
    int orientation_ = 0;

    // Layout, all in points; x from the left edge of the logical page, y
    // from its top.
    double top_margin_ = 0, left_margin_ = 0, right_margin_ = 0;
    double vmi_ = 0, hmi_ = 0, font_hmi_ = 0, font_height_ = 0;
    bool bold_ = false;
    cursor cap_{0, 0};
    std::vector<cursor> stack_;
    int line_termination_ = 0;
    double unit_ = 0;  // one PCL unit

    // Rectangles.
    double rect_width_ = 0, rect_height_ = 0;
    int pattern_ = 0;

    // Raster graphics.
    double raster_unit_ = 0;
    int compression_ = 0;
    int presentation_ = 3;
    bool raster_active_ = false;
    raster_band band_;
    std::vector<unsigned char> seed_;
};

}  // namespace render
