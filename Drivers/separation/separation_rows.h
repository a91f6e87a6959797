// Separated rows: allocation, the per-row separation of the source planes,
// the scaling into the engine's channel rows and the preview rows.
#pragma once

#include <array>
#include <cstdint>

#include "Drivers/separation/separation_state.h"

namespace nj4 {

struct ChannelRows;

// One row per separation channel (null for channels the state has no row for).
using SeparatedRowPointers = std::array<std::uint8_t*, kSeparationChannels>;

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

// Whether SeparateRowInto separates this state's rows: every input type but
// direct inks, once the rows are allocated.
bool SeparatesAnywhere(const SeparationState& s);
// SeparateRow's RGB and Lab separation into rows of the caller's (one per
// ink, SourceWidth bytes): it reads only the state's tables and settings, so
// rows may be separated on any thread while the tables stay as they are.
void SeparateRowInto(const SeparationState& s, const SeparatedRowPointers& rows, const std::uint8_t* plane1,
                     const std::uint8_t* plane2, const std::uint8_t* plane3, std::int32_t count);
// Makes rows separated elsewhere the state's separated rows, as if the state
// had separated them itself (the next row's pixels past its count keep them).
void AdoptSeparatedRows(SeparationState& s, const SeparatedRowPointers& rows);

// Two 24-bit ink bitmaps (amounts, 0 none): K, C, M from the first, Y, ch4,
// ch5 from the second; black generation, ink limit, inversion and curves.
void SeparateInkBitmapRow(SeparationState& s, const std::uint8_t* pixels1, const std::uint8_t* pixels2,
                          std::int32_t count);

// Clears the engine rows to no ink and copies every separation channel into
// the engine row of the same index, nearest neighbour from SourceWidth to the
// engine Width (x * (S - 1) / (W - 1); an engine width of 1 takes pixel 0).
// Equal widths are a plain copy.
void ScaleRowToEngine(const SeparationState& s, ChannelRows& rows);
// Pixels first..last-1 of that scaling for one channel, from that channel's
// separated row into its engine row of `width` pixels.
void ScaleSeparatedRange(const SeparationState& s, int channel, const std::uint8_t* separated, std::uint8_t* out,
                         std::int32_t width, std::int32_t first, std::int32_t last);

// The nearest-neighbour scaling of one row: out[x] = in[x * (inWidth - 1) /
// (outWidth - 1)] for x < outWidth (out[0] = in[0] when outWidth is 1).
void ScaleRowNearest(const std::uint8_t* in, std::int32_t inWidth, std::uint8_t* out, std::int32_t outWidth);

// Fills preview row r from the separated rows through the inverse ink curves,
// and the rows skipped since PreviewRow (when r lies beyond it) likewise.
// Returns false (and changes nothing) when r lies outside the preview; the
// caller then has no row to draw.
bool UpdatePreviewRow(SeparationState& s, std::int32_t r);

}  // namespace nj4
