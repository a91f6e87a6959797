// The two row halftoning routines (same parameter list so that either can be
// the engine's HalftoneRoutine) and the dark/light ink splits. All work in
// place on one channel row.
#pragma once

#include <cstdint>

#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

using HalftoneRoutine = void (*)(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                                 std::int32_t sinStep, std::int32_t cosStep, std::int32_t direction);

// Serpentine Floyd-Steinberg diffusion with the current table pair; errors has
// width + 8 slots and keeps its contents from row to row. No error row or no
// row: returns with the row untouched (and draws nothing).
void ErrorDiffuseRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t sinStep, std::int32_t cosStep, std::int32_t direction);

// The same for several rows of one width in one pass, drawing for each row
// in the order given: the result equals one ErrorDiffuseRow per row in that
// order. Rows without an error row are skipped (no draw).
void ErrorDiffuseRows(HalftoneState& s, int count, std::uint8_t* const* rows, std::int32_t* const* errors,
                      std::int32_t width, std::int32_t direction);

// Rotated threshold screen with noise over the current matrix and phase.
void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
               std::int32_t sinStep, std::int32_t cosStep, std::int32_t direction);

// x mod d for x and d below 2^16, as the screen computes it (no divide).
std::uint32_t ScreenModulo(std::uint32_t x, std::uint32_t d);

// Split-table levels into dark and light (pixels 0..lastIndex).
void SplitTwoInks(std::uint8_t* dark, std::uint8_t* light, std::int32_t lastIndex, std::int32_t dotMode);
// Split-table levels into dark, middle and light.
void SplitThreeInks(std::uint8_t* dark, std::uint8_t* middle, std::uint8_t* light, std::int32_t lastIndex,
                    std::int32_t dotMode);

}  // namespace nj4
