// The halftoning engine: ink sets and channel roles, level tables, and the
// per-row halftoning pass with the dark/light ink splits.
#pragma once

#include "Drivers/printengine/print_engine.h"
#include "novajet4/setting_ranges.h"

namespace nj4 {

// Per ink set: ink count, split factor, and the role of every channel.
struct InkSetInfo {
    std::int32_t InkCount;
    std::int32_t SplitFactor;
    std::array<std::int32_t, kInkChannels> Roles;  // kRolePrimary / kRoleSplitSource / kRoleSplitTarget / 0
};
constexpr std::int32_t kInkSetCount = 6;
// kInkSetMono (novajet4/setting_ranges.h), the black-only ink set, has four
// channels, of which the separation fills only black (from the picture's
// lightness); the others halftone to no dots.
// The layout of ink sets 0..5 and MONO; nullptr for the placeholder ink sets
// 6..9 and values outside the table, which have no channel layout.
const InkSetInfo* FindInkSet(std::int32_t inkSet);

class TPrintEngine_Generic : public TPrintEngine {
public:
    // InkSet 0, InkCount 4, PassCount 4, DotStyle 0, DotMode 1, 720 x 720 dpi,
    // OutWidth/OutHeight 0, then SetInkSet(0).
    explicit TPrintEngine_Generic(HalftoneState& halftone, SinkOpener opener = {});

    void SetInkSet(std::int32_t inkSet) override;  // other values leave InkCount unchanged
    void SetupChannels() override;                 // level tables + role flags; needs ChannelRows
    void StartJob() override {}
    void PrintChannelRows(ChannelRows& rows) override;  // halftones and splits one row in place
    void EndJob() override {}

protected:
    // Halftones every channel whose flags have the role bit, in index order.
    void HalftoneRole(ChannelRows& rows, std::int32_t role);
    // Base level count: 3 drops in dot mode 2, else 1.
    std::int32_t BaseLevels() const { return DotMode == 2 ? 3 : 1; }
};

}  // namespace nj4
