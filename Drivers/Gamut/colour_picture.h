// A plain 24-bit picture of the colour core (no Qt): width x height pixels, rows top
// down, three bytes per pixel in the order red, green, blue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nj4 {

struct ColourPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3

    ColourPicture() = default;
    ColourPicture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 3) {}

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    }
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace nj4
