// The two row halftoning routines (same parameter list so that either can be
// the engine's HalftoneRoutine) and the dark/light ink splits. All work in
// place on one channel row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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

// What error diffusion reads besides the rows: built once from a table pair
// and a noise table, read-only afterwards, so that rows whose draws were
// taken beforehand can be diffused on any thread.
struct DiffusionKit;
std::shared_ptr<const DiffusionKit> MakeDiffusionKit(const LevelTablePair& pair,
                                                     const std::array<std::int32_t, 256>& noise);
// One row with its draw already taken: the same bytes and error row as
// ErrorDiffuseRow with that draw. No row or no error row: nothing happens.
void DiffuseDrawnRow(const DiffusionKit& kit, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t direction, std::uint32_t draw);

// Rotated threshold screen with noise over the current matrix and phase.
void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
               std::int32_t sinStep, std::int32_t cosStep, std::int32_t direction);

// What the screen reads besides the row for one table pair, noise table and
// matrix (data at u * 256 + v); read-only once built, for rows screened with
// their draws taken beforehand on any thread.
struct ScreenKit;
std::shared_ptr<const ScreenKit> MakeScreenKit(const LevelTablePair& pair, const std::array<std::int32_t, 256>& noise,
                                               const std::uint8_t* matrix, std::int32_t width, std::int32_t height);
// One row as ScreenRow screens it with the screen phase (phaseX, phaseY) it
// finds and the draw it takes.
void ScreenDrawnRow(const ScreenKit& kit, std::uint8_t* row, std::int32_t width, std::int32_t sinStep,
                    std::int32_t cosStep, std::uint32_t phaseX, std::uint32_t phaseY, std::uint32_t draw);

// x mod d for x and d below 2^16, as the screen computes it (no divide).
std::uint32_t ScreenModulo(std::uint32_t x, std::uint32_t d);

// Split-table levels into dark and light (pixels 0..lastIndex).
void SplitTwoInks(std::uint8_t* dark, std::uint8_t* light, std::int32_t lastIndex, std::int32_t dotMode);
// Split-table levels into dark, middle and light.
void SplitThreeInks(std::uint8_t* dark, std::uint8_t* middle, std::uint8_t* light, std::int32_t lastIndex,
                    std::int32_t dotMode);

}  // namespace nj4
