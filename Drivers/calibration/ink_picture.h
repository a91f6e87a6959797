// Chart pictures whose pixels carry ink amounts, not colours: the 32-bit ink
// picture printed with the direct-ink row type (a0, a1, a2, code per pixel)
// and the 24-bit pictures of a split pair (K, C, M and Y, O, G).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "novajet4/bitmap.h"

namespace nj4::calibration {

// One direct-ink pixel. Code 0: a0..a2 are cyan, magenta, yellow with
// generated black; 1: a0 is black; 2..63: an ink mask whose lowest channel
// takes a0, the next a1, the third a2; 64..126: combination code - 64.
struct InkPixel {
    std::uint8_t a0 = 0, a1 = 0, a2 = 0, code = 0;
    friend bool operator==(const InkPixel&, const InkPixel&) = default;
};

inline constexpr InkPixel kNoInk{0, 0, 0, 1};  // black amount 0
inline constexpr InkPixel kFullBlack{255, 0, 0, 1};

struct BitmapDeleter {
    void operator()(nj4_bitmap* b) const { nj4_bitmap_free(b); }
};
using BitmapHandle = std::unique_ptr<nj4_bitmap, BitmapDeleter>;

// Width x height pixels of `bytesPerPixel` bytes each, row 0 at the top.
template <int BytesPerPixel>
class PixelPicture {
public:
    PixelPicture() = default;
    PixelPicture(std::int32_t width, std::int32_t height)
        : width_(width), height_(height), bytes_(std::size_t(width) * height * BytesPerPixel, 0) {}

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t* pixel(std::int32_t x, std::int32_t y) {
        return bytes_.data() + (std::size_t(y) * width_ + x) * BytesPerPixel;
    }
    const std::uint8_t* pixel(std::int32_t x, std::int32_t y) const {
        return bytes_.data() + (std::size_t(y) * width_ + x) * BytesPerPixel;
    }
    // Keeps the top `height` rows (a larger height changes nothing).
    void cutHeight(std::int32_t height) {
        if (height < 0 || height >= height_) return;
        height_ = height;
        bytes_.resize(std::size_t(width_) * height_ * BytesPerPixel);
    }
    // A bitmap handle of the same pixels (32 or 24 bits per pixel).
    BitmapHandle toBitmap() const;

private:
    std::int32_t width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class InkPicture : public PixelPicture<4> {
public:
    InkPicture() = default;
    // Every pixel `fill`.
    InkPicture(std::int32_t width, std::int32_t height, InkPixel fill = kNoInk);

    InkPixel at(std::int32_t x, std::int32_t y) const;
    void set(std::int32_t x, std::int32_t y, InkPixel p);
    // The rectangle clipped to the picture.
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, InkPixel p);
    // A 32-bit bitmap (a saved patch file) as an ink picture.
    static InkPicture fromBitmap(const nj4_bitmap* bitmap);
};

// One picture of a split pair: three ink amounts per pixel (0 none).
using SplitPicture = PixelPicture<3>;

struct SplitInkPictures {
    SplitPicture first;   // K, C, M
    SplitPicture second;  // Y, O, G
};

}  // namespace nj4::calibration
