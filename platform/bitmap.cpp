// Bitmap handles: one block holding the header and the pixels' vector.
#include "novajet4/bitmap.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

// Keeps a picture's pixels in memory behind a C handle. Creation checks the size and depth, works
// out the row stride and zero-fills the pixels; refusals and failed allocations come back as null.
// Copying builds its result through creation and the row accessors, so the same checks and row
// layout apply. The caller owns each handle returned and releases it with nj4_bitmap_free, after
// which its row pointers are invalid.
struct nj4_bitmap {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t stride;
    std::vector<uint8_t> pixels;
};

namespace {

constexpr int32_t kRowAlign = 4;

bool validBits(int32_t bits) { return bits == 24 || bits == 32; }

// Bytes per row rounded up to a multiple of 4; 0 when it does not fit int32.
int32_t strideFor(int32_t width, int32_t bits) {
    // Computed in 64 bits because width times 4 can exceed int32. A width of 5 at 24 bits gives 15
    // bytes, rounded up to 16.
    const int64_t bytes = int64_t(width) * (bits / 8);
    const int64_t stride = (bytes + kRowAlign - 1) / kRowAlign * kRowAlign;
    return stride > std::numeric_limits<int32_t>::max() ? 0 : int32_t(stride);
}

}  // namespace

extern "C" {

nj4_bitmap* nj4_bitmap_create(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (width <= 0 || height <= 0 || !validBits(bitsPerPixel)) return nullptr;
    const int32_t stride = strideFor(width, bitsPerPixel);
    if (stride == 0) return nullptr;
    // Both exceptions are caught here so that neither passes through the C interface: length_error
    // for a size beyond what a vector can hold, bad_alloc when memory runs out.
    try {
        return new nj4_bitmap{width, height, bitsPerPixel, stride,
                              std::vector<uint8_t>(std::size_t(stride) * std::size_t(height), 0)};
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void nj4_bitmap_free(nj4_bitmap* bitmap) { delete bitmap; }

nj4_bitmap* nj4_bitmap_copy(const nj4_bitmap* bitmap, int32_t bitsPerPixel) {
    if (!bitmap) return nullptr;
    // Depth 0 keeps the source's depth; other values are checked by nj4_bitmap_create.
    if (bitsPerPixel == 0) bitsPerPixel = bitmap->bitsPerPixel;
    nj4_bitmap* copy = nj4_bitmap_create(bitmap->width, bitmap->height, bitsPerPixel);
    if (!copy) return nullptr;
    const int srcBytes = bitmap->bitsPerPixel / 8;
    const int dstBytes = bitsPerPixel / 8;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        const uint8_t* src = nj4_bitmap_row_const(bitmap, y);
        uint8_t* dst = nj4_bitmap_row(copy, y);
        if (srcBytes == dstBytes) {
            // Copies the pixels without the alignment bytes at the row's end, which stay 0 in the
            // copy.
            std::memcpy(dst, src, std::size_t(bitmap->width) * srcBytes);
            continue;
        }
        for (int32_t x = 0; x < bitmap->width; ++x)
            std::memcpy(dst + x * dstBytes, src + x * srcBytes, 3);  // fourth byte stays 0 or is dropped
    }
    return copy;
}

int32_t nj4_bitmap_width(const nj4_bitmap* b) { return b ? b->width : 0; }
int32_t nj4_bitmap_height(const nj4_bitmap* b) { return b ? b->height : 0; }
int32_t nj4_bitmap_bits_per_pixel(const nj4_bitmap* b) { return b ? b->bitsPerPixel : 0; }
int32_t nj4_bitmap_stride(const nj4_bitmap* b) { return b ? b->stride : 0; }

uint8_t* nj4_bitmap_row(nj4_bitmap* b, int32_t y) {
    if (!b || y < 0 || y >= b->height) return nullptr;
    // Multiplied as size_t, since the offset of a late row can exceed int32.
    return b->pixels.data() + std::size_t(y) * std::size_t(b->stride);
}

const uint8_t* nj4_bitmap_row_const(const nj4_bitmap* b, int32_t y) {
    // Casting const away is harmless here: nj4_bitmap_row only computes an address, and the result
    // is const again.
    return nj4_bitmap_row(const_cast<nj4_bitmap*>(b), y);
}

}  // extern "C"
