// A smooth picture with noise, standing in for a photograph: the same
// pixels every time, for the preview's tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "Drivers/Gamut/colour_picture.h"

namespace nj4::test {

inline ColourPicture PhotoLikePicture(int w, int h) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    ColourPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = p.at(x, y);
            q[0] = std::uint8_t(std::clamp(255 * x / w + noise(rng), 0, 255));
            q[1] = std::uint8_t(std::clamp(255 * y / h + noise(rng), 0, 255));
            q[2] = std::uint8_t(std::clamp(128 + 100 * ((x * y) % 97) / 97 - 50 + noise(rng), 0, 255));
        }
    return p;
}

}  // namespace nj4::test
