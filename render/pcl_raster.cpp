/*
 * Expands PCL raster row transfers into packed byte rows and turns a band of such rows into a
 * bitmap of page dots. expand_raster_row handles one row per call; for delta-row method 3 the
 * caller must pass in the previous expanded row, because only the bytes named in the data are
 * written over it. A raster_band holds its rows with an origin and two direction vectors, and
 * to_bitmap maps each set bit onto an axis-aligned grid, whichever way the rows run on the page.
 */
#include "render/pcl_raster.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Grows row with zero bytes when at lies past its end, so a delta row may reach beyond a shorter
// seed row.
void put_byte(std::vector<unsigned char> &row, size_t at, unsigned char b) {
    if (row.size() <= at) row.resize(at + 1, 0);
    row[at] = b;
}

}  // namespace

bool expand_raster_row(int method, const unsigned char *data, size_t size, std::vector<unsigned char> &row) {
    switch (method) {
    case 0:
        row.assign(data, data + size);
        return true;
    case 1: {
        row.clear();
        // Byte pairs of repeat count minus one, then value: (2, 0xFF) gives three 0xFF bytes; an
        // odd last byte has no value and is dropped.
        for (size_t i = 0; i + 1 < size; i += 2) row.insert(row.end(), static_cast<size_t>(data[i]) + 1, data[i + 1]);
        return true;
    }
    case 2: {
        row.clear();
        size_t i = 0;
        while (i < size) {
            // The control byte read as signed: 0 to 127 copies n+1 literal bytes, clipped to what
            // remains; -1 to -127 repeats the next byte 1-n times, so -3 gives four copies; -128
            // is passed over.
            int n = static_cast<signed char>(data[i++]);
            if (n >= 0) {
                size_t count = std::min(static_cast<size_t>(n) + 1, size - i);
                row.insert(row.end(), data + i, data + i + count);
                i += count;
            } else if (n != -128 && i < size) {
                row.insert(row.end(), static_cast<size_t>(1 - n), data[i++]);
            }
        }
        return true;
    }
    case 3: {
        // at is the write position, carried from one command to the next; row is not cleared, so
        // bytes no command touches keep the previous row's values.
        size_t at = 0, i = 0;
        while (i < size) {
            unsigned char command = data[i++];
            // The top three bits give one to eight replacement bytes and the low five give the
            // offset from the end of the last replacement: 0x45 gives count 3 and offset 5.
            size_t count = (command >> 5) + 1u;
            size_t offset = command & 31u;
            // An offset of 31 goes on in the following bytes, which are added in while each is
            // 255: 31, then 255, then 4 gives 290.
            if (offset == 31) {
                while (i < size) {
                    unsigned char more = data[i++];
                    offset += more;
                    if (more != 255) break;
                }
            }
            at += offset;
            for (size_t k = 0; k < count && i < size; ++k) put_byte(row, at++, data[i++]);
        }
        return true;
    }
    default:
        return false;
    }
}

// True also for a band with no rows or only empty rows.
bool raster_band::empty() const {
    for (const auto &r : rows)
        for (unsigned char b : r)
            if (b != 0) return false;
    return true;
}

bitmap raster_band::to_bitmap() const {
    size_t width = 0;
    // Width is the widest row in dots, eight per packed byte; shorter rows are blank to the right.
    for (const auto &r : rows) width = std::max(width, r.size() * 8);
    size_t height = rows.size();
    // When dots run down the page, row dots become bitmap rows and band rows become bitmap
    // columns.
    bool across = dot_dx != 0;  // dots of a row run across the page
    bitmap out;
    out.dot_width = unit;
    out.dot_height = unit;
    out.columns = static_cast<int>(across ? width : height);
    out.rows = static_cast<int>(across ? height : width);
    out.dots.assign(static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows), 0);

    // The far corner of the band along both directions gives its extent.
    double fx = x + unit * (dot_dx * static_cast<double>(width) + row_dx * static_cast<double>(height));
    double fy = y + unit * (dot_dy * static_cast<double>(width) + row_dy * static_cast<double>(height));
    // Taking the smaller of the two corners keeps the bitmap origin at the top left even when a
    // direction points up or left.
    out.x = std::min(x, fx);
    out.y = std::min(y, fy);

    for (size_t r = 0; r < height; ++r) {
        for (size_t d = 0; d < rows[r].size() * 8; ++d) {
            if (!(rows[r][d / 8] & (0x80 >> (d % 8)))) continue;
            double cx = x + unit * (dot_dx * static_cast<double>(d) + row_dx * static_cast<double>(r));
            double cy = y + unit * (dot_dy * static_cast<double>(d) + row_dy * static_cast<double>(r));
            // Each dot covers one unit square, so its top left is the smaller of its start and its
            // far corner: with row_dx -1, unit 0.24 and cx 100, left is 99.76.
            double left = std::min(cx, cx + unit * (dot_dx + row_dx));
            double top = std::min(cy, cy + unit * (dot_dy + row_dy));
            // Rounding absorbs floating error from the division; a dot that lands outside the grid
            // is dropped.
            long column = std::lround((left - out.x) / unit);
            long row = std::lround((top - out.y) / unit);
            if (column < 0 || row < 0 || column >= out.columns || row >= out.rows) continue;
            out.dots[static_cast<size_t>(row) * static_cast<size_t>(out.columns) + static_cast<size_t>(column)] = 1;
        }
    }
    return out;
}

}  // namespace render
