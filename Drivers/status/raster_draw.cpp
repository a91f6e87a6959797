/*
 * Draws lines, filled polygons and outlines by setting single pixels. Lines are clipped pixel by
 * pixel in plot(), while the fill cuts its bounding box to the picture and then tests each pixel
 * in it against the edges.
 */
#include "raster_draw.h"

#include <algorithm>
#include <cstdlib>

namespace nj4::status {

namespace {

void plot(RgbPicture& picture, int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height()) picture.set(x, y, colour);
}

// Twice the signed area of the triangle (a, b, p): which side of a -> b the
// point p lies on.
long long side(Point a, Point b, int px, int py) {
    // The casts make the products 64-bit, so large coordinates do not overflow in the
    // multiplication.
    return static_cast<long long>(b.x - a.x) * (py - a.y) - static_cast<long long>(b.y - a.y) * (px - a.x);
}

bool inside(std::span<const Point> corners, int x, int y) {
    bool anyPositive = false, anyNegative = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const long long s = side(corners[i], corners[(i + 1) % corners.size()], x, y);
        anyPositive |= s > 0;
        anyNegative |= s < 0;
    }
    // A point inside lies on the same side of every edge, whichever the winding. Zero counts for
    // neither side, which keeps pixels on the edges.
    return !(anyPositive && anyNegative);
}

}  // namespace

void drawLine(RgbPicture& picture, int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(picture, x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        // Both tests use the value from before the step, so x and y can move together. From (0, 0)
        // to (3, 1) this sets (0, 0), (1, 0), (2, 1) and (3, 1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void fillConvexPolygon(RgbPicture& picture, std::span<const Point> corners, Rgb colour) {
    if (corners.empty()) return;
    int left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // set() checks no bounds, so the box is cut first. For a polygon wholly outside, it ends up
    // reversed and the loops do nothing.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.width() - 1);
    bottom = std::min(bottom, picture.height() - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (inside(corners, x, y)) picture.set(x, y, colour);
}

void outlinePolygon(RgbPicture& picture, std::span<const Point> corners, Rgb colour) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The modulo joins the last corner to the first.
        const Point a = corners[i], b = corners[(i + 1) % corners.size()];
        drawLine(picture, a.x, a.y, b.x, b.y, colour);
    }
}

}  // namespace nj4::status
