// Aliased drawing into an RgbPicture, pixel for pixel and independent of any
// toolkit: one-pixel lines with both end points, filled convex polygons and
// their outlines. Everything outside the picture is clipped.
#pragma once

#include <span>

#include "progress_cube.h"
#include "rgb_picture.h"

namespace nj4::status {

// A line from (x0, y0) to (x1, y1), both end points set (Bresenham).
void drawLine(RgbPicture& picture, int x0, int y0, int x1, int y1, Rgb colour);

// Fills every pixel inside or on the edges of a convex polygon given in
// order (either winding).
void fillConvexPolygon(RgbPicture& picture, std::span<const Point> corners, Rgb colour);

// The closed outline of a polygon.
void outlinePolygon(RgbPicture& picture, std::span<const Point> corners, Rgb colour);

}  // namespace nj4::status
