// Reading four-state bars back from printer bytes: the PCL rectangles of the
// lasers, the PCL raster rows of the Deskjet (envelope and label row) and
// the ESC/P bit images of dot-matrix printers. Each reader gives the bars
// with their place and size in inches, measured from the commands alone;
// bar_states names each bar by where its ends lie, and
// expect_imb_geometry checks the sizes against the Postal Service's limits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace imb_readback {

struct bar {
    double x, width, top, height;  // inches
    double bottom() const { return top + height; }
};

constexpr double EPS = 1e-6;

// One PCL command: ESC, the group and kind characters, then value and
// letter pairs (a lower-case letter goes on, an upper-case one ends); the
// data of a transfer (ESC*b#W) follows it.
struct pcl_command {
    char group, kind, letter;  // letter in upper case
    char sign;                 // '+', '-' or 0
    long value;
    std::string data;
};

inline std::vector<pcl_command> pcl_commands(const std::string &bytes) {
    std::vector<pcl_command> out;
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != '\x1b' || i + 2 >= bytes.size()) {
            ++i;
            continue;
        }
        char group = bytes[i + 1];
        if (group != '&' && group != '*' && group != '(' && group != ')') {
            i += 2;  // a two-byte command such as ESC E or ESC 9
            continue;
        }
        char kind = bytes[i + 2];
        i += 3;
        for (;;) {
            pcl_command c{group, kind, 0, 0, 0, ""};
            if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) c.sign = bytes[i++];
            while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') c.value = c.value * 10 + (bytes[i++] - '0');
            if (i >= bytes.size()) return out;
            char letter = bytes[i++];
            bool last = letter >= 'A' && letter <= 'Z';
            c.letter = last ? letter : static_cast<char>(letter - 'a' + 'A');
            if (group == '*' && kind == 'b' && c.letter == 'W') {
                c.data = bytes.substr(i, static_cast<size_t>(c.value));
                i += static_cast<size_t>(c.value);
            }
            out.push_back(c);
            if (last) break;
        }
    }
    return out;
}

// Laser: follows the cursor (decipoints) and collects the filled rectangles.
inline std::vector<bar> laser_bars(const std::string &bytes) {
    std::vector<bar> out;
    long x = 0, y = 0, w = 0, h = 0;
    for (const pcl_command &c : pcl_commands(bytes)) {
        long delta = c.sign == '-' ? -c.value : c.value;
        if (c.group == '&' && c.kind == 'a') {
            if (c.letter == 'V') y = c.sign ? y + delta : c.value;
            if (c.letter == 'H') x = c.sign ? x + delta : c.value;
        } else if (c.group == '*' && c.kind == 'c') {
            if (c.letter == 'H') w = c.value;
            if (c.letter == 'V') h = c.value;
            if (c.letter == 'P') out.push_back({x / 720.0, w / 720.0, y / 720.0, h / 720.0});
        }
    }
    return out;
}

inline bool dot_set(const std::string &row, int dot) {
    size_t byte = static_cast<size_t>(dot / 8);
    return byte < row.size() && (static_cast<unsigned char>(row[byte]) & (0x80 >> (dot % 8)));
}

inline std::vector<std::string> raster_rows(const std::string &bytes) {
    std::vector<std::string> rows;
    for (const pcl_command &c : pcl_commands(bytes))
        if (c.group == '*' && c.kind == 'b' && c.letter == 'W') rows.push_back(c.data);
    return rows;
}

// Deskjet envelope: each raster row is one dot (1/300 inch) along the code
// and its dots run across the bars, dot 0 at their top; the rows come from
// the last bar to the first. Returns the bars from the first.
inline std::vector<bar> deskjet_envelope_bars(const std::string &bytes) {
    std::vector<bar> out;
    bool in_bar = false;
    int row_number = 0;
    for (const std::string &row : raster_rows(bytes)) {
        int first = -1, last = -1;
        for (int dot = 0; dot < static_cast<int>(row.size()) * 8; ++dot) {
            if (!dot_set(row, dot)) continue;
            if (first < 0) first = dot;
            EXPECT_TRUE(last < 0 || last == dot - 1) << "a bar with a gap, row " << row_number;
            last = dot;
        }
        if (first < 0) {
            in_bar = false;
        } else {
            if (!in_bar) out.push_back({-row_number / 300.0, 0, first / 300.0, (last - first + 1) / 300.0});
            else EXPECT_NEAR(out.back().top, first / 300.0, EPS) << "a bar that changes height";
            out.back().width += 1 / 300.0;
            in_bar = true;
        }
        ++row_number;
    }
    // Rows run from the last bar to the first: the first bar is the last
    // found, and a bar's left edge is its last row.
    std::reverse(out.begin(), out.end());
    for (bar &b : out) b.x -= b.width - 1 / 300.0;
    return out;
}

// Deskjet label row: the bars stand upright, one dot (1/300 inch) a bit
// across the 288-byte rows, one row a dot down. Returns the bars whose
// left edge lies in dots [from, to).
inline std::vector<bar> deskjet_label_bars(const std::string &bytes, int from, int to) {
    std::vector<std::string> rows = raster_rows(bytes);
    std::vector<bar> out;
    bool in_bar = false;
    for (int dot = from; dot < to + 64; ++dot) {
        int first = -1, last = -1;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (!dot_set(rows[r], dot)) continue;
            if (first < 0) first = static_cast<int>(r);
            EXPECT_TRUE(last < 0 || last == static_cast<int>(r) - 1) << "a bar with a gap, dot " << dot;
            last = static_cast<int>(r);
        }
        if (first < 0 || (!in_bar && dot >= to)) {
            in_bar = false;
            continue;
        }
        if (!in_bar) out.push_back({dot / 300.0, 0, first / 300.0, (last - first + 1) / 300.0});
        out.back().width += 1 / 300.0;
        in_bar = true;
    }
    return out;
}

// Dot matrix: follows the print head through ESC/P. Across, 1/120 inch a
// graphics column and 12 columns a blank (10 characters an inch); down,
// pins 3/216 inch apart from the top pin (bit 7), ESC J n moving the paper
// n/216 inch and a line feed 36/216. Also returns the paper's advance.
inline std::vector<bar> dot_matrix_bars(const std::string &bytes, int *advance = nullptr) {
    std::map<int, std::vector<int>> dots;  // column -> pin positions (1/216 inch)
    int x = 0, y = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            x = 0;
        } else if (c == '\n') {
            y += 36;
        } else if (c == ' ') {
            x += 12;
        } else if (c == 0x1B && i + 1 < bytes.size()) {
            char command = bytes[i + 1];
            if (command == 'J') {
                y += static_cast<unsigned char>(bytes[i + 2]);
                i += 2;
            } else if (command == 'L') {
                int n = static_cast<unsigned char>(bytes[i + 2]) + 256 * static_cast<unsigned char>(bytes[i + 3]);
                for (int k = 0; k < n; ++k) {
                    unsigned char pins = static_cast<unsigned char>(bytes[i + 4 + static_cast<size_t>(k)]);
                    for (int pin = 0; pin < 8; ++pin)
                        if (pins & (0x80 >> pin)) dots[x + k].push_back(y + 3 * pin);
                }
                x += n;
                i += 3 + static_cast<size_t>(n);
            } else {
                i += 1;  // ESC 2 and the like
            }
        }
    }
    if (advance) *advance = y;
    std::vector<bar> out;
    int last_column = -2;
    for (auto &[column, ys] : dots) {
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());  // struck twice
        for (size_t k = 1; k < ys.size(); ++k) EXPECT_EQ(ys[k] - ys[k - 1], 3) << "a bar with a gap";
        // A pin dot is 1/72 inch high: the bar reaches from the top of its
        // first dot to the bottom of its last.
        double top = ys.front() / 216.0, height = (ys.back() - ys.front() + 3) / 216.0;
        if (column != last_column + 1) out.push_back({column / 120.0, 0, top, height});
        else EXPECT_NEAR(out.back().top, top, EPS) << "a bar that changes height";
        out.back().width += 1 / 120.0;
        last_column = column;
    }
    return out;
}

// The state of each bar from where its ends lie: reaching the top of the
// tallest bars gives an ascender part, reaching their bottom a descender
// part. F full, A ascender, D descender, T tracker.
inline std::string bar_states(const std::vector<bar> &bars) {
    if (bars.empty()) return "";
    double top = bars[0].top, bottom = bars[0].bottom();
    for (const bar &b : bars) {
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom());
    }
    std::string out;
    for (const bar &b : bars) {
        bool up = std::fabs(b.top - top) < EPS, down = std::fabs(b.bottom() - bottom) < EPS;
        out += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
    }
    return out;
}

// The Postal Service's limits for the IMb: 65 bars, 20 to 24 bars an inch,
// bars 0.015 to 0.025 inch wide, full bars 0.125 to 0.165 inch high,
// trackers 0.039 to 0.057 inch, centred on one line, ascenders from the
// trackers' bottom to the full bars' top and descenders from the trackers'
// top to the full bars' bottom; the whole code 2.667 to 3.225 inches long.
inline void expect_imb_geometry(const std::vector<bar> &bars, const std::string &what) {
    ASSERT_EQ(bars.size(), 65u) << what;
    std::string states = bar_states(bars);
    const bar *full = nullptr, *tracker = nullptr;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (states[i] == 'F' && !full) full = &bars[i];
        if (states[i] == 'T' && !tracker) tracker = &bars[i];
    }
    ASSERT_TRUE(full && tracker) << what;
    EXPECT_GE(full->height, 0.125 - EPS) << what;
    EXPECT_LE(full->height, 0.165 + EPS) << what;
    EXPECT_GE(tracker->height, 0.039 - EPS) << what;
    EXPECT_LE(tracker->height, 0.057 + EPS) << what;
    EXPECT_NEAR(tracker->top - full->top, full->bottom() - tracker->bottom(), EPS) << what << ": tracker off centre";
    for (size_t i = 0; i < bars.size(); ++i) {
        const bar &b = bars[i];
        EXPECT_GE(b.width, 0.015 - EPS) << what << " bar " << i;
        EXPECT_LE(b.width, 0.025 + EPS) << what << " bar " << i;
        double top = states[i] == 'F' || states[i] == 'A' ? full->top : tracker->top;
        double bottom = states[i] == 'F' || states[i] == 'D' ? full->bottom() : tracker->bottom();
        EXPECT_NEAR(b.top, top, EPS) << what << " bar " << i;
        EXPECT_NEAR(b.bottom(), bottom, EPS) << what << " bar " << i;
        if (i > 0) {
            double pitch = b.x - bars[i - 1].x;
            EXPECT_GE(pitch, 1 / 24.0 - EPS) << what << " bar " << i;
            EXPECT_LE(pitch, 1 / 20.0 + EPS) << what << " bar " << i;
        }
    }
    double length = bars.back().x + bars.back().width - bars.front().x;
    EXPECT_GE(length, 2.667 - EPS) << what;
    EXPECT_LE(length, 3.225 + EPS) << what;
}

}  // namespace imb_readback
