// The noise table (256 draws in -A..A) and the clamp table.
#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

void SetNoise(HalftoneState& s, std::int32_t amplitude) {
    s.NoiseAmplitude = amplitude;
    const auto range = static_cast<std::uint32_t>(2 * amplitude + 1);
    for (auto& n : s.NoiseTable) n = static_cast<std::int32_t>(RandomDraw(s, range)) - amplitude;
    for (int i = kClampLow; i <= kClampHigh; ++i) s.ClampTable[i - kClampLow] = i < 0 ? 0 : (i > 255 ? 255 : i);
}

}  // namespace nj4
