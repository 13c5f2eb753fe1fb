// The barcode geometry measured from the printer commands, against the
// POSTNET limits: bar width 0.015-0.025 in, pitch 0.0416-0.050 in (20 to 24
// bars an inch), tall bars 0.115-0.135 in, short bars 0.040-0.060 in, bars
// standing on one baseline.
#include <cstdlib>
#include <vector>

#include "print/address_block.h"
#include "print/postnet.h"
#include "tests/print/print_fixture.h"

namespace {

// Rounding of the inch conversions.
constexpr double EPS = 1e-9;

struct bar {
    double x, width, top, height;  // inches
};

void expect_postnet_geometry(const std::vector<bar> &bars, const std::string &expected_bars) {
    ASSERT_EQ(bars.size(), expected_bars.size());
    double bottom = bars[0].top + bars[0].height;
    for (size_t i = 0; i < bars.size(); ++i) {
        const bar &b = bars[i];
        EXPECT_GE(b.width, 0.015 - EPS) << i;
        EXPECT_LE(b.width, 0.025 + EPS) << i;
        if (expected_bars[i] == '1') {
            EXPECT_GE(b.height, 0.115 - EPS) << i;
            EXPECT_LE(b.height, 0.135 + EPS) << i;
        } else {
            EXPECT_GE(b.height, 0.040 - EPS) << i;
            EXPECT_LE(b.height, 0.060 + EPS) << i;
        }
        EXPECT_NEAR(b.top + b.height, bottom, EPS) << "bar " << i << " off the baseline";
        if (i > 0) {
            double pitch = b.x - bars[i - 1].x;
            EXPECT_GE(pitch, 0.0416 - EPS) << i;
            EXPECT_LE(pitch, 0.050 + EPS) << i;
        }
    }
}

// Follows the PCL cursor (decipoints) and collects the filled rectangles.
std::vector<bar> laser_rectangles(const std::string &pcl) {
    std::vector<bar> out;
    long x = 0, y = 0, w = 0, h = 0;
    for (size_t i = 0; i < pcl.size();) {
        if (pcl[i] != '\x1b') {
            ++i;
            continue;
        }
        char group = pcl[i + 1], kind = pcl[i + 2];
        size_t p = i + 3;
        char sign = 0;
        if (pcl[p] == '+' || pcl[p] == '-') sign = pcl[p++];
        long value = 0;
        while (p < pcl.size() && pcl[p] >= '0' && pcl[p] <= '9') value = value * 10 + (pcl[p++] - '0');
        char command = pcl[p];
        i = p + 1;
        if (group == '&' && kind == 'a') {
            long delta = sign == '-' ? -value : value;
            if (command == 'V') y = sign ? y + delta : value;
            if (command == 'H') x = sign ? x + delta : value;
        } else if (group == '*' && kind == 'c') {
            if (command == 'H') w = value;
            if (command == 'V' || command == 'v') h = value;
            if (command == 'P') out.push_back({x / 720.0, w / 720.0, y / 720.0, h / 720.0});
        }
    }
    return out;
}

class barcode_geometry_test : public print_test {};

TEST_F(barcode_geometry_test, LaserBars) {
    for (const char *text : {"12345", "98765-432101"}) {
        clear_printed();
        print_barcode(text, nullptr, 1);
        std::vector<bar> bars = laser_rectangles(printed());
        expect_postnet_geometry(bars, postnet_bars(text));
        EXPECT_NEAR(bars[0].x, 2892 / 720.0, 1e-9);
    }
}

// Deskjet envelope: the page is landscape and the bars lie across the raster
// rows; each row is one dot along the barcode, its data bytes the bar's dots.
TEST_F(barcode_geometry_test, DeskjetEnvelopeBars) {
    use('D', 10);
    const char *text = "98765-432101";
    print_barcode(text, nullptr, 1);
    const std::string &out = printed();
    const std::string row_command = esc("ESC*b0m5W");
    std::vector<bar> bars;
    size_t row = 0;
    bool in_bar = false;
    for (size_t p = out.find(row_command); p != std::string::npos; p = out.find(row_command, p + 12), ++row) {
        const unsigned char *d = reinterpret_cast<const unsigned char *>(out.data() + p + 7);
        int first = -1, last = -1;
        for (int dot = 0; dot < 40; ++dot) {
            if (d[dot / 8] & (0x80 >> (dot % 8))) {
                if (first < 0) first = dot;
                last = dot;
            }
        }
        if (first < 0) {
            in_bar = false;
            continue;
        }
        if (!in_bar) bars.push_back({row / 300.0, 0, first / 300.0, (last - first + 1) / 300.0});
        bars.back().width += 1 / 300.0;
        in_bar = true;
    }
    // Rows run from the last bar to the first.
    std::string expected = postnet_bars(text);
    expected.assign(expected.rbegin(), expected.rend());
    expect_postnet_geometry(bars, expected);
}

// Deskjet label row: the bars stand upright, a dot a bit across the row;
// 21 rows hold the tall bars only, 16 more every bar.
TEST_F(barcode_geometry_test, DeskjetLabelBars) {
    use('D', 61);
    const char *text = "98765-432101";
    print_barcode(text, nullptr, 1);
    const std::string &out = printed();
    const std::string row_command = esc("ESC*b0m288W");
    std::vector<std::string> rows;
    for (size_t p = out.find(row_command); p != std::string::npos; p = out.find(row_command, p + 297))
        rows.push_back(out.substr(p + 9, 288));
    ASSERT_EQ(rows.size(), 37u);
    std::vector<bar> bars;
    const std::string &bottom_row = rows.back();
    bool in_bar = false;
    for (int dot = 0; dot < 2304; ++dot) {
        bool on = static_cast<unsigned char>(bottom_row[dot / 8]) & (0x80 >> (dot % 8));
        if (!on) {
            in_bar = false;
            continue;
        }
        if (!in_bar) {
            int height = 0;
            for (const std::string &r : rows)
                if (static_cast<unsigned char>(r[dot / 8]) & (0x80 >> (dot % 8))) ++height;
            bars.push_back({dot / 300.0, 0, (37 - height) / 300.0, height / 300.0});
        }
        bars.back().width += 1 / 300.0;
        in_bar = true;
    }
    expect_postnet_geometry(bars, postnet_bars(text));
}

// Dot matrix: 120 columns an inch across, pins 1/72 inch apart; the second
// pass prints the ninth dot row after a 3/216 inch (one dot row) advance.
TEST_F(barcode_geometry_test, DotMatrixBars) {
    use('M', 10);
    std::memset(indent_text, 0, sizeof indent_text);
    const char *text = "98765-432101";
    print_barcode(text, nullptr, 1);
    const std::string &out = printed();
    std::vector<std::string> passes;
    for (size_t p = out.find(esc("ESCL")); p != std::string::npos; p = out.find(esc("ESCL"), p + 1)) {
        size_t n = static_cast<unsigned char>(out[p + 2]) + 256 * static_cast<unsigned char>(out[p + 3]);
        passes.push_back(out.substr(p + 4, n));
        p += 3 + n;
    }
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[0], passes[1]);  // struck twice
    EXPECT_EQ(passes[2], passes[3]);
    std::vector<bar> bars;
    bool in_bar = false;
    for (size_t c = 0; c < passes[0].size(); ++c) {
        unsigned upper = static_cast<unsigned char>(passes[0][c]);
        unsigned lower = static_cast<unsigned char>(passes[2][c]);
        // Dot rows 1-8 from the first pass (bit 7 the top pin), row 9 from
        // the bottom pin of the second.
        int top = -1, rows = 0;
        for (int pin = 0; pin < 8; ++pin) {
            if (upper & (0x80 >> pin)) {
                if (top < 0) top = pin;
                ++rows;
            }
        }
        if (lower & 0x01) rows += 1;
        if (rows == 0) {
            in_bar = false;
            continue;
        }
        ASSERT_TRUE(lower & 0x01);
        if (!in_bar) bars.push_back({c / 120.0, 0, (9 - rows) / 72.0, rows / 72.0});
        bars.back().width += 1 / 120.0;
        in_bar = true;
    }
    expect_postnet_geometry(bars, postnet_bars(text));
}

}  // namespace
