// Separated rows: allocation, the per-row separation of the source planes,
// the scaling into the engine's channel rows and the preview rows.
#pragma once

#include <cstdint>

#include "Drivers/separation/separation_state.h"

namespace nj4 {

struct ChannelRows;

// Frees the previous rows; sets SourceWidth, SourceHeight and SeparationInks;
// allocates the separated rows and the preview planes (filled with 255, the
// preview fitted into 210 x 200); PreviewRow = -1.
void PrepareSeparationRows(SeparationState& s, std::int32_t sourceWidth, std::int32_t sourceHeight,
                           std::int32_t inkCount);
void FreeSeparationRows(SeparationState& s);

// Separates min(count, SourceWidth) pixels of a source row into the separated
// rows: through the tables for RGB (planes blue, green, red, with the 2-bit
// carry) and Lab (planes L, a, b, no carry), through SeparateDirectInks for
// the direct-ink type (codePlane needed; throws SpotColorError for 0x7F).
// Without tables an RGB or Lab row separates to no ink.
void SeparateRow(SeparationState& s, const std::uint8_t* plane1, const std::uint8_t* plane2, const std::uint8_t* plane3,
                 const std::uint8_t* codePlane, std::int32_t count);

// Two 24-bit ink bitmaps (amounts, 0 none): K, C, M from the first, Y, ch4,
// ch5 from the second; black generation, ink limit, inversion and curves.
void SeparateInkBitmapRow(SeparationState& s, const std::uint8_t* pixels1, const std::uint8_t* pixels2,
                          std::int32_t count);

// Clears the engine rows to no ink and copies every separation channel into
// the engine row of the same index, nearest neighbour from SourceWidth to the
// engine Width (x * (S - 1) / (W - 1); an engine width of 1 takes pixel 0).
// Equal widths are a plain copy.
void ScaleRowToEngine(const SeparationState& s, ChannelRows& rows);

// The nearest-neighbour scaling of one row: out[x] = in[x * (inWidth - 1) /
// (outWidth - 1)] for x < outWidth (out[0] = in[0] when outWidth is 1).
void ScaleRowNearest(const std::uint8_t* in, std::int32_t inWidth, std::uint8_t* out, std::int32_t outWidth);

// Fills preview row r from the separated rows through the inverse ink curves,
// and the rows skipped since PreviewRow (when r lies beyond it) likewise.
// Returns false (and changes nothing) when r lies outside the preview; the
// caller then has no row to draw.
bool UpdatePreviewRow(SeparationState& s, std::int32_t r);

}  // namespace nj4
