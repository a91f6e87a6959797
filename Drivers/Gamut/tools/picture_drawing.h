// Pixel drawing on 24-bit pictures beside the status pictures' lines and
// outlines (Drivers/status/raster_draw.h): frames, grids and polygons that
// need not be convex, without antialiasing.
#pragma once

#include <vector>

#include "Drivers/status/progress_cube.h"
#include "Drivers/status/rgb_picture.h"

namespace nj4 {

using PixelPoint = status::Point;

// A line from a to b, both ends included; pixels outside are skipped.
void DrawLine(status::RgbPicture& p, PixelPoint a, PixelPoint b, status::Rgb colour);
// The outline along the picture's edge.
void DrawFrame(status::RgbPicture& p, status::Rgb colour);
// Lines at every tenth of the width and height.
void DrawGrid(status::RgbPicture& p, status::Rgb colour);
// Pixels whose centre lies inside the polygon (even-odd rule).
void FillPolygon(status::RgbPicture& p, const std::vector<PixelPoint>& polygon, status::Rgb colour);
// The closed outline through the vertices.
void DrawPolygon(status::RgbPicture& p, const std::vector<PixelPoint>& polygon, status::Rgb colour);

}  // namespace nj4
