// The dither page's preview: a sample picture halftoned row by row through a
// TPrintEngine_Generic as a print job would halftone it, with the record's
// method, noise and screen angles, and the result as a picture.
#pragma once

#include <array>
#include <cstdint>

#include "Drivers/halftone/halftone_state.h"
#include "Drivers/halftone/screen_source.h"
#include "Drivers/status/rgb_picture.h"

namespace nj4 {

using status::RgbPicture;

inline constexpr int kDitherSampleSize = 155;

// The sample: a shaded grey sphere on a diagonal grey gradient, with a white
// disc at the lower left; 155 x 155.
RgbPicture DitherSamplePicture();
// "Gradient": row y in grey y * 255 / height.
RgbPicture GradientPicture(int width, int height);

struct DitherPreviewSettings {
    std::int32_t method = 0;  // DitherMethod 0..5
    std::int32_t noise = 0;
    std::array<double, kInkChannels> angles{};
    bool singleChannel = false;  // "Show Single Channel Only."
    ScreenFileSearch screens;    // where custom screens are looked for
};

// Prepares the halftoning state for the method (noise table, screens, one
// level), halftones every row of `picture` (channels 1..3 from red, green,
// blue and 255 in channel 0; single channel: channel 0 from blue, the others
// 255) and builds the picture: a dot shows 0, no dot 255; red, green and blue
// from channels 1, 2, 3, or all from channel 0.
RgbPicture DitherPreview(HalftoneState& halftone, const RgbPicture& picture, const DitherPreviewSettings& s);

// The first step alone (noise table, screens and level tables for the
// method); DitherPreview runs it first.
void PrepareDitherHalftoning(HalftoneState& halftone, const DitherPreviewSettings& s);

}  // namespace nj4
