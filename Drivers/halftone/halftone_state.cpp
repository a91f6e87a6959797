/*
 * Brings a new state to its load condition and switches the current matrix, which is held by
 * pointer, not copied.
 */
#include "Drivers/halftone/halftone_state.h"

#include "Drivers/halftone/level_tables.h"

namespace nj4 {

namespace {
constexpr std::int32_t kLoadNoiseAmplitude = 2;
}

HalftoneState::HalftoneState() {
    // Takes 256 draws, so Seed has already moved on from 0.
    SetNoise(*this, kLoadNoiseAmplitude);
    ResetScreens(*this);
    BuildScreenLevels(1, PrimaryTables);
    Current = &PrimaryTables;
}

void UseMatrix(HalftoneState& s, const std::uint8_t* data, std::int32_t width, std::int32_t height) {
    s.CurrentMatrix = data;
    s.MatrixWidth = width;
    s.MatrixHeight = height;
}

}  // namespace nj4
