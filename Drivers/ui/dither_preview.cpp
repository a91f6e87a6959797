/*
 * Shows on screen how a picture looks after one-bit halftoning, and supplies two grey test
 * pictures. DitherPreview prepares the halftone state for the chosen method, feeds the picture row
 * by row through the print engine and turns the channel rows, which the engine overwrites, back
 * into pixels. The caller's HalftoneState is changed by this and keeps the new tables.
 */
#include "Drivers/ui/dither_preview.h"

#include <algorithm>
#include <cmath>

#include "Drivers/halftone/level_tables.h"
#include "Drivers/printengine/print_engine_generic.h"

namespace nj4 {
namespace {

using status::Rgb;

constexpr int kPreviewChannels = 4;
constexpr int kOneBit = 1;

struct Disc {
    double cx, cy, r;
    bool contains(int x, int y) const { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
};

// Clamps before narrowing, so 300 becomes 255 instead of wrapping to 44.
std::uint8_t clampByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

RgbPicture DitherSamplePicture() {
    constexpr int n = kDitherSampleSize;
    const Disc sphere{88, 66, 52}, white{30, 124, 22};
    RgbPicture p(n, n, {});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Runs from 40 at the lower left to 240 at the upper right.
            double grey = 40 + 200.0 * (x + (n - 1 - y)) / (2.0 * (n - 1));  // light at the upper right
            if (sphere.contains(x, y)) {
                // Lambert shading with the light from the upper left.
                const double dx = (x - sphere.cx) / sphere.r, dy = (y - sphere.cy) / sphere.r;
                // The max keeps a rounding error at the rim from giving sqrt a negative number.
                const double dz = std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy));
                // The light direction has length 1, so light stays within 0 to 1. At the centre it
                // is 0.7071, which gives grey 186.
                const double light = std::max(0.0, (-dx * 0.5 - dy * 0.5 + dz * 0.7071));
                grey = 20 + 235 * light;
            }
            if (white.contains(x, y)) grey = 255;
            const std::uint8_t g = clampByte(grey);
            p.set(x, y, {g, g, g});
        }
    return p;
}

RgbPicture GradientPicture(int width, int height) {
    RgbPicture p(width, height, {});
    for (int y = 0; y < height; ++y) {
        // Starts at 0 and ends just below 255: with height 100, row 99 gets 252.
        const auto g = static_cast<std::uint8_t>(y * 255 / height);
        for (int x = 0; x < width; ++x) p.set(x, y, {g, g, g});
    }
    return p;
}

void PrepareDitherHalftoning(HalftoneState& h, const DitherPreviewSettings& s) {
    SetNoise(h, s.noise);
    LoadScreenSource(h, s.method, s.screens);
    // Must agree with the row routine chosen in DitherPreview, which makes the same test.
    if (s.method == kDitherErrorDiffusion)
        BuildDiffusionLevels(1, h.PrimaryTables);
    else
        BuildScreenLevels(1, h.PrimaryTables);
    UsePrimaryTables(h);
}

RgbPicture DitherPreview(HalftoneState& h, const RgbPicture& picture, const DitherPreviewSettings& s) {
    PrepareDitherHalftoning(h, s);
    const bool diffusion = s.method == kDitherErrorDiffusion;
    TPrintEngine_Generic engine(h);
    engine.HalftoneRoutineFn = diffusion ? &ErrorDiffuseRow : &ScreenRow;
    engine.AllocChannelRows(kPreviewChannels, kOneBit, diffusion, picture.width());
    engine.SetScreenAngles(s.angles);
    ChannelRows& rows = *engine.ChannelRowsPtr;
    for (int c = 0; c < kPreviewChannels; ++c) rows.ChannelFlags[c] = kRolePrimary | kOneBit;

    RgbPicture out(picture.width(), picture.height(), {});
    auto& r = rows.Rows;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb in = picture.at(x, y);
            // A single channel takes its value from blue alone, which suits grey pictures;
            // otherwise channel 0 stays without ink.
            if (s.singleChannel) {
                r[0][x] = in.b;
                r[1][x] = r[2][x] = r[3][x] = kNoInk;
            } else {
                r[0][x] = kNoInk;
                r[1][x] = in.r;
                r[2][x] = in.g;
                r[3][x] = in.b;
            }
        }
        // Neighbouring rows run in opposite directions.
        rows.Direction = -rows.Direction;
        rows.RowNumber = y;
        engine.PrintChannelRows(rows);
        for (int x = 0; x < picture.width(); ++x) {
            // The subtraction wraps in a byte: 0 becomes 255 and 1 becomes 0.
            const auto shown = [&](int c) { return static_cast<std::uint8_t>(r[c][x] - 1); };
            out.set(x, y, s.singleChannel ? Rgb{shown(0), shown(0), shown(0)} : Rgb{shown(1), shown(2), shown(3)});
        }
    }
    return out;
}

}  // namespace nj4
