// The halftoning state: level tables, noise and clamp tables, the threshold
// matrix store, the per-channel screens, the screen phase and the one
// pseudo-random generator of the driver.
//
// One instance per driver (the plug-in's Driver context owns it); a freshly
// constructed state is the state at library load: seed 0, SetNoise(2), the
// ordered-dither matrix current and the primary pair in the screen form with
// one level. Everything that halftones takes the state explicitly, so a test
// with a fresh state gets the same bytes every time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "novajet4/ink_sets.h"

namespace nj4 {

constexpr int kMatrixStoreSize = 65536;
constexpr int kMaxMatrixSide = 256;

// One quantising table pair, indexed by an 8-bit channel value.
struct LevelTablePair {
    std::array<std::int32_t, 256> Values{};  // quantised value the level stands for (0 = full ink)
    std::array<std::int32_t, 256> Levels{};  // drop level written for that input (0 = no dot)
};

// A per-channel threshold matrix of the multi-screen mode. Reset state: no
// data, 255 x 255.
struct ChannelScreen {
    std::unique_ptr<std::uint8_t[]> Data;  // 65,536 bytes, column u at u * 256 + v
    std::int32_t Width = 255;
    std::int32_t Height = 255;
};

// For one matrix size, the screen's column offset ((x mod width) * 256) and
// row index (y mod height) of every 16-bit phase, looked up instead of
// divided per pixel. Both live in one entry so that a row never holds a
// table the lookup of the other one could evict.
struct ModuloTables {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::unique_ptr<std::uint16_t[]> Column;
    std::unique_ptr<std::uint16_t[]> Row;
};
// One entry per ink channel's screen, so that a job cycling through its
// per-channel screens builds each entry once.
constexpr int kModuloCacheSlots = kInkChannels;

// What error diffusion reads besides the rows (error_diffusion.cpp), kept
// for the pair and noise table it was built from, so that a job's rows
// reuse it instead of building it for every call.
struct DiffusionKit;
struct CachedDiffusionKit {
    LevelTablePair Pair;
    std::array<std::int32_t, 256> Noise{};
    std::shared_ptr<const DiffusionKit> Kit;
};
// One for the primary and one for the split pair, used in turn on a row.
constexpr int kDiffusionKitSlots = 2;

// The clamp table covers indices -256..513.
constexpr int kClampLow = -256;
constexpr int kClampHigh = 513;
constexpr int kClampSize = kClampHigh - kClampLow + 1;  // 770

struct HalftoneState {
    HalftoneState();  // the state at load (see above)
    HalftoneState(const HalftoneState&) = delete;
    HalftoneState& operator=(const HalftoneState&) = delete;

    std::uint32_t Seed = 0;  // random generator, never reseeded

    LevelTablePair PrimaryTables;
    LevelTablePair SplitTables;
    const LevelTablePair* Current = &PrimaryTables;

    std::int32_t NoiseAmplitude = 0;
    std::array<std::int32_t, 256> NoiseTable{};
    std::array<std::int32_t, kClampSize> ClampTable{};  // index i - kClampLow

    std::array<std::uint8_t, kMatrixStoreSize> MatrixStore{};
    const std::uint8_t* CurrentMatrix = MatrixStore.data();
    std::int32_t MatrixWidth = 16;
    std::int32_t MatrixHeight = 16;

    std::array<ChannelScreen, kInkChannels> ChannelScreens;

    std::uint32_t PhaseX = 0;  // 16.16 screen phase, set before each channel
    std::uint32_t PhaseY = 0;

    // Derived from the matrix sizes; holds no state of its own.
    std::array<ModuloTables, kModuloCacheSlots> ModuloCache;
    int NextModuloSlot = 0;
    std::array<CachedDiffusionKit, kDiffusionKitSlots> DiffusionKits;
    int NextDiffusionKitSlot = 0;

    std::int32_t clamp(std::int32_t i) const { return ClampTable[i - kClampLow]; }
};

// One draw in range r: seed = seed * 134775813 + 1, result floor(seed * r / 2^32).
inline std::uint32_t RandomDraw(HalftoneState& s, std::uint32_t r) {
    s.Seed = s.Seed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(s.Seed) * r) >> 32);
}

// The noise amplitude of a new job's settings.
constexpr std::int32_t kDefaultNoiseAmplitude = 5;

// Refills NoiseTable with 256 draws in -A..A and the clamp table.
void SetNoise(HalftoneState& s, std::int32_t amplitude);

// Frees the per-channel screens, builds the 16 x 16 ordered-dither matrix into
// the store and makes it current; phases 0.
void ResetScreens(HalftoneState& s);

// Makes a pair current for the row routines.
inline void UsePrimaryTables(HalftoneState& s) { s.Current = &s.PrimaryTables; }
inline void UseSplitTables(HalftoneState& s) { s.Current = &s.SplitTables; }

// Makes a matrix current (data at u * 256 + v, sizes 1..256).
void UseMatrix(HalftoneState& s, const std::uint8_t* data, std::int32_t width, std::int32_t height);

}  // namespace nj4
