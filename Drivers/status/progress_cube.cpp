/*
 * Computes one block of the colour cube from its step number and paints it. The step's three
 * base-4 digits set both the colour and the position. Nothing is erased, so a block drawn later
 * covers earlier ones where they overlap.
 */
#include "progress_cube.h"

#include <algorithm>

#include "raster_draw.h"

namespace nj4::status {

namespace {

constexpr int kHalfWidth = 20;  // the block is 40 pixels wide
constexpr int kSlope = 12;      // rise of a top edge
constexpr int kHeight = 48;
constexpr int kOriginX = 80, kOriginY = 72;

// Digits 0 to 3 give 0, 85, 170 and 255.
std::uint8_t level(int index) { return std::uint8_t(index * 255 / 3); }

Rgb half(Rgb c) { return {std::uint8_t(c.r / 2), std::uint8_t(c.g / 2), std::uint8_t(c.b / 2)}; }

Rgb halfwayToWhite(Rgb c) {
    return {std::uint8_t((c.r + 255) / 2), std::uint8_t((c.g + 255) / 2), std::uint8_t((c.b + 255) / 2)};
}

}  // namespace

ProgressBlock progressBlock(int step) {
    const int a = std::clamp(step, 0, kProgressSteps - 1);
    // Step 27 splits into r = 3, g = 2, b = 1: colour (255, 170, 85) with its top at x 120, y 72.
    const int r = a % 4, g = (a % 16) / 4, b = a / 16;
    ProgressBlock block;
    block.step = a;
    block.colour = {level(r), level(g), level(b)};
    const int x = kHalfWidth * r - kHalfWidth * b + kOriginX;
    // One step of g lifts the block by 24 pixels, the height of its side faces, so it rests on the
    // block below.
    const int y = kSlope * r + kSlope * b - 2 * kSlope * g + kOriginY;
    block.top = {x, y};
    const Point top{x, y}, upperRight{x + kHalfWidth, y + kSlope}, lowerRight{x + kHalfWidth, y + kHeight - kSlope},
        bottom{x, y + kHeight}, lowerLeft{x - kHalfWidth, y + kHeight - kSlope}, upperLeft{x - kHalfWidth, y + kSlope},
        centre{x, y + kHeight / 2};
    block.left = {{centre, bottom, lowerLeft, upperLeft}, block.colour};
    block.right = {{centre, upperRight, lowerRight, bottom}, half(block.colour)};
    block.upper = {{upperLeft, top, upperRight, centre}, halfwayToWhite(block.colour)};
    return block;
}

void drawProgressBlock(RgbPicture& picture, const ProgressBlock& block) {
    constexpr Rgb kOutline{0, 0, 0};
    for (const BlockFace* face : {&block.left, &block.right, &block.upper}) {
        // The fill also covers edge pixels, so the outline has to come after it.
        fillConvexPolygon(picture, face->corners, face->fill);
        outlinePolygon(picture, face->corners, kOutline);
    }
}

}  // namespace nj4::status
