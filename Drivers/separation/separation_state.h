// The per-job state of the row separation: separated rows, the separation
// tables, the preview planes and the ink processing snapshot the direct-ink
// rows use. Allocated by PrepareSeparationRows / PrepareSeparationTables and
// freed by FreeSeparationTables / FreeSeparationRows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Drivers/Gamut/profile/ink_processing.h"
#include "novajet4/ink_sets.h"
#include "novajet4/input_types.h"

namespace nj4 {

inline constexpr int kSeparationChannels = kInkChannels;
inline constexpr int kGridPoints = 65;                                                            // per axis
inline constexpr std::size_t kTableBytes = std::size_t(kGridPoints) * kGridPoints * kGridPoints;  // 274,625
inline constexpr int kGridStrideI = kGridPoints * kGridPoints;                                    // 4225
inline constexpr int kGridStrideJ = kGridPoints;
inline constexpr int kRowSpareBytes = 8;
inline constexpr std::uint8_t kNoInkByte = 255;

inline constexpr int kPreviewMaxWidth = 210;
inline constexpr int kPreviewMaxHeight = 200;

inline constexpr std::size_t GridIndex(int i, int j, int k) {
    return std::size_t(i) * kGridStrideI + std::size_t(j) * kGridStrideJ + std::size_t(k);
}

using SeparationTableBytes = std::vector<std::uint8_t>;  // kTableBytes, or empty when not allocated

struct SeparationState {
    std::int32_t SourceWidth = 0;
    std::int32_t SourceHeight = 0;
    std::int32_t SeparationInks = 0;
    std::int32_t InputType = kInputRgb;

    // One row per channel of SourceWidth + 8 bytes, 255 at allocation.
    std::array<std::vector<std::uint8_t>, kSeparationChannels> SeparationRows;
    std::array<SeparationTableBytes, kSeparationChannels> SeparationTable;

    std::int32_t PreviewWidth = 0;
    std::int32_t PreviewHeight = 0;
    std::array<std::vector<std::uint8_t>, kSeparationChannels> PreviewPlanes;
    std::int32_t PreviewRow = -1;

    // Curves and black-generation block the direct-ink rows and ink-bitmap
    // rows use; taken from the profile when the tables are prepared.
    InkConverter inks;

    // The MONO ink set: black from the picture's lightness, no tables.
    bool BlackFromLightness = false;

    bool hasTables() const { return !SeparationTable[0].empty(); }
};

}  // namespace nj4
