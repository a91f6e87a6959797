// The per-job record of channel rows: one byte row per ink channel (Width + 8
// bytes, the 8 spare bytes stay zero), optional error rows for diffusion, the
// output order, role flags, the pack buffer and the screen phases. Owned by
// the print engine (AllocChannelRows / FreeChannelRows).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

// Role bits of ChannelFlags (or'ed with the dot mode in the low bits).
constexpr std::int32_t kRolePrimary = 0x08;
constexpr std::int32_t kRoleSplitSource = 0x10;
constexpr std::int32_t kRoleSplitTarget = 0x20;

// Spare bytes after every row (read by the packer).
constexpr std::int32_t kRowSpare = 8;

// Channel values before halftoning.
constexpr std::uint8_t kNoInk = 255;
constexpr std::uint8_t kFullInk = 0;

// 16.16 screen phase of one channel.
struct ScreenPhase {
    std::int32_t AccX = 0;
    std::int32_t AccY = 0;
    std::int32_t StepCos = 0;
    std::int32_t StepSin = 0;
};

struct ChannelRows {
    std::int32_t Width = 0;
    std::int32_t Direction = 1;  // the row pipeline negates it before every output row
    std::int32_t RowNumber = 0;
    std::int32_t ChannelCount = 0;
    std::array<std::int32_t, kInkChannels> OutputOrder{};
    std::array<std::int32_t, kInkChannels> ChannelFlags{};
    std::array<std::uint8_t*, kInkChannels> Rows{};       // null for channels >= ChannelCount
    std::array<std::int32_t*, kInkChannels> ErrorRows{};  // null without error diffusion
    std::uint8_t* PackBuffer = nullptr;
    std::int32_t PackBufferSize = 0;
    std::array<ScreenPhase, kInkChannels> Screens{};

    // Storage behind the pointers above.
    std::array<std::vector<std::uint8_t>, kInkChannels> RowStore;
    std::array<std::vector<std::int32_t>, kInkChannels> ErrorStore;
    std::vector<std::uint8_t> PackStore;
};

}  // namespace nj4
