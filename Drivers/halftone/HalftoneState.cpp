/*
 * Sets up a halftone state with noise, screens and level tables, and lets callers change noise and
 * matrix later; the matrix is kept as a pointer, so its data must outlive its use.
 */
#include "Drivers/halftone/HalftoneState.h"

#include "Drivers/halftone/LevelTables.h"

namespace nj4 {

namespace {
constexpr std::int32_t kLoadNoiseAmplitude = 2;
}

HalftoneState::HalftoneState() {
    SetNoise(*this, kLoadNoiseAmplitude);
    ResetScreens(*this);
    BuildScreenLevels(1, PrimaryTables);
    Current = &PrimaryTables;
}

void SetNoise(HalftoneState& s, std::int32_t amplitude) {
    s.NoiseAmplitude = amplitude;
    const auto range = static_cast<std::uint32_t>(2 * amplitude + 1);
    // Amplitude 2 gives a range of 5, shifted down to -2..2.
    for (auto& n : s.NoiseTable) n = static_cast<std::int32_t>(RandomDraw(s, range)) - amplitude;
    for (int i = kClampLow; i <= kClampHigh; ++i) s.ClampTable[i - kClampLow] = i < 0 ? 0 : (i > 255 ? 255 : i);
}

void UseMatrix(HalftoneState& s, const std::uint8_t* data, std::int32_t width, std::int32_t height) {
    s.CurrentMatrix = data;
    s.MatrixWidth = width;
    s.MatrixHeight = height;
}

}  // namespace nj4
