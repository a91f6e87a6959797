// A small 24-bit picture, top-down rows of red, green, blue bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace nj4::status {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class RgbPicture {
public:
    RgbPicture() = default;
    RgbPicture(int width, int height, Rgb fill) { reset(width, height, fill); }

    void reset(int width, int height, Rgb fill);
    void clear() { reset(0, 0, {}); }
    void fill(Rgb colour);
    void fillRows(int firstRow, int endRow, Rgb colour);

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Neither at() nor set() checks bounds; the caller keeps x and y inside. In a picture 10 wide,
    // (2, 1) starts at byte (10 + 2) x 3 = 36.
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void set(int x, int y, Rgb c) {
        std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Rows follow each other without padding, so row(0) reaches the whole picture. The pointer may
    // dangle after a reset(), and an empty picture has no row to ask for.
    const std::uint8_t* row(int y) const { return &pixels_[std::size_t(y) * width_ * 3]; }

private:
    int width_ = 0;
    int height_ = 0;
    // Holds width_ x height_ x 3 bytes; reset() changes all three together.
    std::vector<std::uint8_t> pixels_;
};

}  // namespace nj4::status
