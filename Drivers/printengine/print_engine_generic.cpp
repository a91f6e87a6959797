/*
 * Turns the ink values in the channel rows into dot levels, then splits some inks between a source
 * and one or two target rows. SetInkSet chooses the channel roles, SetupChannels turns them into
 * flags and level tables, and PrintChannelRows halftones the primary channels, then the split
 * sources, and splits last. PlanChannelRows walks the channels in the same order but records
 * phases, random draws and kits, so that HalftonePlanned can do the pixel work later without the
 * shared halftone state. Allocate the channel rows and set the dot and halftone modes before
 * SetupChannels.
 */
#include "Drivers/printengine/print_engine_generic.h"

#include "Drivers/halftone/level_tables.h"

namespace nj4 {

namespace {

constexpr std::int32_t P = kRolePrimary;
constexpr std::int32_t S = kRoleSplitSource;
constexpr std::int32_t T = kRoleSplitTarget;

// Ink count, split factor and one role per channel. In ink set 2, channels 1 and 2 are halftoned
// at twice the levels and then share their dots with channels 4 and 5, while 0 and 3 are plain
// primaries. A role of 0 leaves the channel unused.
constexpr std::array<InkSetInfo, kInkSetCount> kInkSets{{
    {4, 1, {P, P, P, P, 0, 0, 0, 0}},
    {6, 1, {P, P, P, P, P, P, 0, 0}},
    {6, 2, {P, S, S, P, T, T, 0, 0}},
    {8, 2, {P, S, S, P, P, P, T, T}},
    {8, 3, {P, S, S, P, T, T, T, T}},
    {8, 1, {P, P, P, P, P, P, P, P}},
}};
// Every channel halftoned, so that the three the separation leaves empty
// print no dots instead of their unhalftoned "no ink" bytes.
constexpr InkSetInfo kMonoInkSet{4, 1, {P, P, P, P, 0, 0, 0, 0}};

constexpr int kCyan = 1, kMagenta = 2;

}  // namespace

const InkSetInfo* FindInkSet(std::int32_t inkSet) {
    // Tested before the range check because MONO has its own entry outside the table.
    if (inkSet == kInkSetMono) return &kMonoInkSet;
    if (inkSet < 0 || inkSet >= kInkSetCount) return nullptr;
    return &kInkSets[static_cast<std::size_t>(inkSet)];
}

TPrintEngine_Generic::TPrintEngine_Generic(HalftoneState& halftone, SinkOpener opener)
    : TPrintEngine(halftone, std::move(opener)) {
    InkSet = 0;
    InkCount = 4;
    PassCount = 4;
    DotStyle = 0;
    DotMode = 1;
    XResolution = 720;
    YResolution = 720;
    OutWidth = 0;
    OutHeight = 0;
    // Virtual calls in a constructor do not reach a subclass; the qualified name makes that plain.
    TPrintEngine_Generic::SetInkSet(0);
}

void TPrintEngine_Generic::SetInkSet(std::int32_t inkSet) {
    InkSet = inkSet;
    // An unknown number is still stored in InkSet but leaves InkCount at its former value.
    if (const InkSetInfo* info = FindInkSet(inkSet)) InkCount = info->InkCount;
}

void TPrintEngine_Generic::SetupChannels() {
    if (ChannelRowsPtr == nullptr) throw std::logic_error("SetupChannels needs the channel rows (AllocChannelRows)");
    const InkSetInfo* info = FindInkSet(InkSet);
    const std::int32_t base = BaseLevels();
    // The second table gets the base levels times the split factor, so a split source can carry
    // the dots of two or three inks in one value. This replaces the tables built by
    // SetHalftoneMode.
    BuildLevelTables(halftone_, HalftoneMode != kHalftoneErrorDiffusion, base, base * (info ? info->SplitFactor : 1));
    if (!info) return;
    // Role and dot mode share one flag word, so role bits must not overlap dot mode values 1 and
    // 2. A flag of 0 keeps the channel out of both halftone passes.
    for (int i = 0; i < kInkChannels; ++i)
        ChannelRowsPtr->ChannelFlags[i] = info->Roles[i] != 0 ? (DotMode | info->Roles[i]) : 0;
}

namespace {

// The row phase of a channel moves on by one row and becomes the screen phase.
void AdvancePhase(HalftoneState& s, ChannelRows& rows, int i) {
    auto& sc = rows.Screens[i];
    // Added as unsigned because the accumulators are meant to wrap; signed overflow would be
    // undefined.
    sc.AccX = static_cast<std::int32_t>(static_cast<std::uint32_t>(sc.AccX) + static_cast<std::uint32_t>(sc.StepSin));
    sc.AccY = static_cast<std::int32_t>(static_cast<std::uint32_t>(sc.AccY) + static_cast<std::uint32_t>(sc.StepCos));
    s.PhaseX = static_cast<std::uint32_t>(sc.AccX);
    s.PhaseY = static_cast<std::uint32_t>(sc.AccY);
}

}  // namespace

// Halftones, in channel order, the channels whose flags contain the role. The caller selects the
// primary or split tables beforehand.
void TPrintEngine_Generic::HalftoneRole(ChannelRows& rows, std::int32_t role) {
    const std::int32_t count = std::min<std::int32_t>(rows.ChannelCount, kInkChannels);
    if (HalftoneRoutineFn == &ErrorDiffuseRow) {
        // Diffusion uses no matrix: the channels of a role go through in one
        // pass, with the same draws in the same order as one call each.
        std::uint8_t* chosenRows[kInkChannels];
        std::int32_t* chosenErrors[kInkChannels];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            if (!(rows.ChannelFlags[i] & role)) continue;
            // The phase advances in diffusion too, although no matrix is used.
            AdvancePhase(halftone_, rows, i);
            // Chosen channels are packed to the front, so n counts them and the arrays hold no
            // gaps.
            chosenRows[n] = rows.Rows[i];
            chosenErrors[n++] = rows.ErrorRows[i];
        }
        ErrorDiffuseRows(halftone_, n, chosenRows, chosenErrors, rows.Width, rows.Direction);
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!(rows.ChannelFlags[i] & role)) continue;
        const ChannelScreen& own = halftone_.ChannelScreens[i];
        // Own matrices apply to primaries in this one mode; split sources keep the matrix chosen
        // with the split tables. A channel without its own matrix makes no change here.
        if (role == kRolePrimary && HalftoneMode == kHalftonePerChannelScreens && own.Data)
            UseMatrix(halftone_, own.Data.get(), own.Width, own.Height);
        AdvancePhase(halftone_, rows, i);
        const auto& sc = rows.Screens[i];
        HalftoneRoutineFn(halftone_, rows.Rows[i], rows.ErrorRows[i], rows.Width, sc.StepSin, sc.StepCos,
                          rows.Direction);
    }
}

// Splits in place: the source row is both read and rewritten, so it must already hold halftone
// levels, and running this twice would split the result again.
void SplitInks(std::int32_t inkSet, std::int32_t dotMode, std::int32_t width, std::int32_t channelCount,
               const std::array<std::uint8_t*, kInkChannels>& r) {
    // The split functions take the last pixel index, so a width of 0 passes -1.
    const std::int32_t last = width - 1;
    // If one needed row is missing, neither colour is split.
    const auto has = [&](std::initializer_list<int> channels) {
        for (int c : channels)
            if (c >= channelCount || r[c] == nullptr) return false;
        return true;
    };
    switch (inkSet) {
    case 2:
        if (has({1, 2, 4, 5})) {
            SplitTwoInks(r[kCyan], r[4], last, dotMode);
            SplitTwoInks(r[kMagenta], r[5], last, dotMode);
        }
        break;
    case 3:
        if (has({1, 2, 6, 7})) {
            SplitTwoInks(r[kCyan], r[6], last, dotMode);
            SplitTwoInks(r[kMagenta], r[7], last, dotMode);
        }
        break;
    case 4:
        if (has({1, 2, 4, 5, 6, 7})) {
            SplitThreeInks(r[kCyan], r[4], r[6], last, dotMode);
            SplitThreeInks(r[kMagenta], r[5], r[7], last, dotMode);
        }
        break;
    default: break;
    }
}

void TPrintEngine_Generic::PrintChannelRows(ChannelRows& rows) {
    // Table choice, halftoning and splitting depend on this order: the split levels must exist
    // before SplitInks shares them out. Random draws are consumed in the same sequence, which
    // PlanChannelRows repeats.
    UsePrimaryTables(halftone_);
    HalftoneRole(rows, kRolePrimary);
    UseSplitTables(halftone_);
    HalftoneRole(rows, kRoleSplitSource);
    SplitInks(InkSet, DotMode, rows.Width, rows.ChannelCount, rows.Rows);
}

std::shared_ptr<const DiffusionKit> HalftoneKits::Diffusion(const HalftoneState& s) {
    // Matrix fields are blank since diffusion uses none, so channels with the same tables and
    // noise share one kit. The key carries the pointer s.Current, not the table contents.
    const Key key{s.Current, nullptr, 0, 0, s.NoiseTable};
    for (const auto& [k, kit] : diffusion_)
        if (k == key) return kit;
    diffusion_.emplace_back(key, MakeDiffusionKit(*s.Current, s.NoiseTable));
    return diffusion_.back().second;
}

std::shared_ptr<const ScreenKit> HalftoneKits::Screen(const HalftoneState& s) {
    // Matrix and size belong to the key, so channels with different screens get different kits.
    const Key key{s.Current, s.CurrentMatrix, s.MatrixWidth, s.MatrixHeight, s.NoiseTable};
    for (const auto& [k, kit] : screen_)
        if (k == key) return kit;
    screen_.emplace_back(key, MakeScreenKit(*s.Current, s.NoiseTable, s.CurrentMatrix, s.MatrixWidth, s.MatrixHeight));
    return screen_.back().second;
}

// Advances the phases and the random sequence as it plans, so call it once per row and in row
// order. The pixels stay untouched, and the ink split is left to the caller, who finds InkSet and
// DotMode in the plan.
RowPlan TPrintEngine_Generic::PlanChannelRows(ChannelRows& rows, HalftoneKits& kits) {
    RowPlan plan;
    plan.Width = rows.Width;
    plan.Direction = rows.Direction;
    plan.InkSet = InkSet;
    plan.DotMode = DotMode;
    const bool diffuse = HalftoneRoutineFn == &ErrorDiffuseRow;
    const std::int32_t count = std::min<std::int32_t>(rows.ChannelCount, kInkChannels);
    for (const std::int32_t role : {kRolePrimary, kRoleSplitSource}) {
        if (role == kRolePrimary)
            UsePrimaryTables(halftone_);
        else
            UseSplitTables(halftone_);
        for (int i = 0; i < count; ++i) {
            if (!(rows.ChannelFlags[i] & role)) continue;
            const ChannelScreen& own = halftone_.ChannelScreens[i];
            if (!diffuse && role == kRolePrimary && HalftoneMode == kHalftonePerChannelScreens && own.Data)
                UseMatrix(halftone_, own.Data.get(), own.Width, own.Height);
            // Placed before the check for missing rows, so a channel that is skipped still moves
            // its phase on.
            AdvancePhase(halftone_, rows, i);
            // Diffusion without a row or an error row leaves the row as it is
            // and draws nothing.
            if (diffuse && (rows.Rows[i] == nullptr || rows.ErrorRows[i] == nullptr)) continue;
            PlannedChannel& c = plan.Channels[static_cast<std::size_t>(plan.ChannelCount++)];
            c.Channel = i;
            c.Diffuse = diffuse;
            c.SinStep = rows.Screens[i].StepSin;
            c.CosStep = rows.Screens[i].StepCos;
            c.PhaseX = halftone_.PhaseX;
            c.PhaseY = halftone_.PhaseY;
            // Drawn here and not during the pixel work, so the outcome does not depend on when or
            // in what order the channels are processed.
            c.Draw = RandomDraw(halftone_, 256);
            if (diffuse) {
                c.Diffusion = kits.Diffusion(halftone_);
            } else {
                c.Screen = kits.Screen(halftone_);
                // Moves the shared phase by the row width times the sine step, wrapping at 32
                // bits. c.PhaseY was saved before this and keeps the start of the row.
                halftone_.PhaseY += static_cast<std::uint32_t>(rows.Width) * static_cast<std::uint32_t>(c.SinStep);
            }
        }
    }
    return plan;
}

// Needs the plan and the buffers of one channel, so different channels of a row can be done in any
// order. With diffusion, finish a channel's row before its next one, because the error row carries
// over.
void HalftonePlanned(const RowPlan& plan, const PlannedChannel& c, std::uint8_t* row, std::int32_t* errors) {
    if (c.Diffuse)
        DiffuseDrawnRow(*c.Diffusion, row, errors, plan.Width, plan.Direction, c.Draw);
    else
        ScreenDrawnRow(*c.Screen, row, plan.Width, c.SinStep, c.CosStep, c.PhaseX, c.PhaseY, c.Draw);
}

}  // namespace nj4
