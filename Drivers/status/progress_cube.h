// One step of the table-build progress picture: an isometric block of a
// 4 x 4 x 4 colour cube that the 64 steps of a build stack up.
#pragma once

#include <array>

#include "rgb_picture.h"

namespace nj4::status {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct BlockFace {
    std::array<Point, 4> corners;  // outlined in black
    Rgb fill;
};

struct ProgressBlock {
    int step = 0;  // the step drawn, 0..63
    Rgb colour;
    Point top;
    BlockFace left, right, upper;
};

inline constexpr int kProgressSteps = 64;

// The block drawn for progress step `step` (clamped to 0..63).
ProgressBlock progressBlock(int step);

// The paint box the blocks are drawn into: the whole cube fits it (tops
// from x 20 to 140, y 0 to 144, each block 40 x 48 pixels around its top).
inline constexpr int kProgressPictureWidth = 161;
inline constexpr int kProgressPictureHeight = 193;

// Draws one block: the three faces filled, then outlined in black.
void drawProgressBlock(RgbPicture& picture, const ProgressBlock& block);

}  // namespace nj4::status
