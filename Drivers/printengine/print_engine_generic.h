// The halftoning engine: ink sets and channel roles, level tables, and the
// per-row halftoning pass with the dark/light ink splits.
#pragma once

#include <memory>
#include <utility>
#include <vector>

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

// One channel's halftoning in a row, with everything the routine would read
// from the shared state taken beforehand: its draw, its screen phase, and the
// kit of its table pair, noise and matrix.
struct PlannedChannel {
    std::int32_t Channel = 0;
    bool Diffuse = false;  // error diffusion, else the screen
    std::uint32_t Draw = 0;
    std::int32_t SinStep = 0, CosStep = 0;
    std::uint32_t PhaseX = 0, PhaseY = 0;
    std::shared_ptr<const DiffusionKit> Diffusion;
    std::shared_ptr<const ScreenKit> Screen;
};

// The halftoning pass of one row, planned on the calling thread in the
// order PrintChannelRows runs it.
struct RowPlan {
    std::int32_t Width = 0;
    std::int32_t Direction = 1;
    std::int32_t InkSet = 0;
    std::int32_t DotMode = 1;
    std::array<PlannedChannel, kInkChannels> Channels;
    int ChannelCount = 0;
};

// Kits already built for a job, by table pair, noise and matrix.
class HalftoneKits {
public:
    std::shared_ptr<const DiffusionKit> Diffusion(const HalftoneState& s);
    std::shared_ptr<const ScreenKit> Screen(const HalftoneState& s);

private:
    struct Key {
        const LevelTablePair* pair;
        const std::uint8_t* matrix;
        std::int32_t width, height;
        std::array<std::int32_t, 256> noise;
        bool operator==(const Key&) const = default;
    };
    std::vector<std::pair<Key, std::shared_ptr<const DiffusionKit>>> diffusion_;
    std::vector<std::pair<Key, std::shared_ptr<const ScreenKit>>> screen_;
};

// Halftones one planned channel of a row in place (errors: the channel's
// error row, carried from row to row).
void HalftonePlanned(const RowPlan& plan, const PlannedChannel& channel, std::uint8_t* row, std::int32_t* errors);

// Divides the dark inks of a halftoned row into its lighter channels.
void SplitInks(std::int32_t inkSet, std::int32_t dotMode, std::int32_t width, std::int32_t channelCount,
               const std::array<std::uint8_t*, kInkChannels>& rows);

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

    // Takes what PrintChannelRows would take from the shared state for this
    // row (screen phases, draws, current tables and matrix) and leaves that
    // state as PrintChannelRows leaves it, without touching the rows.
    RowPlan PlanChannelRows(ChannelRows& rows, HalftoneKits& kits);

protected:
    // Halftones every channel whose flags have the role bit, in index order.
    void HalftoneRole(ChannelRows& rows, std::int32_t role);
    // Base level count: 3 drops in dot mode 2, else 1.
    std::int32_t BaseLevels() const { return DotMode == 2 ? 3 : 1; }
};

}  // namespace nj4
