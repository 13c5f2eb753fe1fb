// PCL raster graphics: the compression methods of a row transfer, and a
// band of rows turned into printer dots on the page.
#pragma once

#include <string>
#include <vector>

#include "render/document.h"

namespace render {

// Expands one row of raster data sent with compression method 0
// (unencoded), 1 (run-length), 2 (TIFF PackBits) or 3 (delta row) into
// row, which holds the previous row on entry (the seed row of method 3).
// False for any other method.
bool expand_raster_row(int method, const unsigned char *data, size_t size, std::vector<unsigned char> &row);

// Rows of raster data as the printer laid them down: the first dot of the
// first row has its corner at (x, y) of the page as read, the dots of a row
// run in direction (dot_dx, dot_dy) and each row lies one dot further in
// direction (row_dx, row_dy). A printer that draws raster graphics in the
// paper's own direction on a landscape page lays the rows across the page.
struct raster_band {
    double x = 0, y = 0;
    double unit = 0;  // size of one dot, points
    int dot_dx = 1, dot_dy = 0;
    int row_dx = 0, row_dy = 1;
    std::vector<std::vector<unsigned char>> rows;  // packed, bit 7 first

    bool empty() const;
    bitmap to_bitmap() const;
};

}  // namespace render
