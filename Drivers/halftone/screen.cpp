// The rotated threshold screen with noise.
#include <array>
#include <cstdint>
#include <memory>

#include "Drivers/halftone/halftone_rows.h"
#include "Drivers/halftone/screen_walk.h"

namespace nj4 {

namespace {

using namespace screen;

// x mod d for x, d below 2^16 without a divide (exact in that range).
struct FastMod16 {
    explicit FastMod16(std::uint32_t d) : divisor(d), magic(0xFFFFFFFFu / d + 1u) {}
    std::uint32_t operator()(std::uint32_t x) const {
        const std::uint32_t low = magic * x;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(low) * divisor) >> 32);
    }
    std::uint32_t divisor;
    std::uint32_t magic;
};

// Fills a table with (x mod divisor) * scale for every 16-bit x.
void FillModulo(std::unique_ptr<std::uint16_t[]>& values, std::uint32_t divisor, std::uint32_t scale) {
    values = std::make_unique<std::uint16_t[]>(kPhaseValues);
    const FastMod16 mod(divisor);
    for (std::uint32_t x = 0; x < kPhaseValues; ++x) values[x] = static_cast<std::uint16_t>(mod(x) * scale);
}

// The cached column and row tables of the current matrix size, built on
// first use; the entry stays put for the whole row.
const ModuloTables& ModuloFor(HalftoneState& s) {
    const auto width = static_cast<std::uint32_t>(s.MatrixWidth), height = static_cast<std::uint32_t>(s.MatrixHeight);
    for (const auto& t : s.ModuloCache)
        if (t.Width == width && t.Height == height && t.Column) return t;
    ModuloTables& t = s.ModuloCache[static_cast<std::size_t>(s.NextModuloSlot)];
    s.NextModuloSlot = (s.NextModuloSlot + 1) % kModuloCacheSlots;
    t.Width = width;
    t.Height = height;
    FillModulo(t.Column, width, kMaxMatrixSide);
    FillModulo(t.Row, height, 1);
    return t;
}

}  // namespace

std::uint32_t ScreenModulo(std::uint32_t x, std::uint32_t d) { return FastMod16(d)(x); }

namespace {

// The per-input and noise tables of a walk for a table pair.
void FillWalkTables(ScreenWalk& w, const LevelTablePair& pair, const std::array<std::int32_t, 256>& noise) {
    for (int g = 0; g < 256; ++g) {
        const bool never = pair.Values[g] > kNoDotValue;
        const std::int32_t value = never ? kNeverValue : pair.Values[g];
        const std::int32_t level = never ? 1 : pair.Levels[g];
        w.valueLevel[g] = value << kLevelBits | (level & 0xFF);
        w.value[g] = never ? kNeverByte : static_cast<std::uint8_t>(value);
        w.level[g] = static_cast<std::uint8_t>(level);
    }
    w.whiteFrom = 256;
    while (w.whiteFrom > 0 && w.value[w.whiteFrom - 1] == kNeverByte) --w.whiteFrom;
    w.noise = noise.data();
    w.noiseFits = true;
    for (int k = 0; k < kNoiseSize + kNoiseRun; ++k) {
        const std::int32_t n = noise[static_cast<std::size_t>(k % kNoiseSize)];
        w.noiseFits = w.noiseFits && n >= -kMaxRunNoise && n <= kMaxRunNoise;
        w.noiseRun[k] = static_cast<std::int16_t>(n);
    }
}

void UseMatrixIn(ScreenWalk& w, const std::uint8_t* matrix, std::int32_t width, std::int32_t height,
                 const ModuloTables& modulo) {
    w.column = modulo.Column.get();
    w.rowOf = modulo.Row.get();
    w.matrix = matrix;
    w.matrixWidth = static_cast<std::uint32_t>(width);
    w.matrixHeight = static_cast<std::uint32_t>(height);
}

// Screens one row from phase (x, y) with draw r; y already moved on by the
// row's width.
void WalkRow(ScreenWalk& w, std::uint8_t* row, std::int32_t width, std::int32_t sinStep, std::int32_t cosStep,
             std::uint32_t x, std::uint32_t y, std::uint32_t r) {
    w.x = x;
    w.y = y;
    w.dx = static_cast<std::uint32_t>(cosStep);
    w.dy = static_cast<std::uint32_t>(sinStep);
    w.n = (r + 1) % kNoiseSize;
    std::int32_t i = ScreenVectorPixels(w, row, width);
    for (; i < width; ++i) row[i] = w.pixel(row[i]);
}

}  // namespace

void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* /*errors*/, std::int32_t width, std::int32_t sinStep,
               std::int32_t cosStep, std::int32_t /*direction*/) {
    const std::uint32_t r = RandomDraw(s, 256);
    s.PhaseY += static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(sinStep);

    ScreenWalk w;
    FillWalkTables(w, *s.Current, s.NoiseTable);
    UseMatrixIn(w, s.CurrentMatrix, s.MatrixWidth, s.MatrixHeight, ModuloFor(s));
    WalkRow(w, row, width, sinStep, cosStep, s.PhaseX, s.PhaseY, r);
}

// A walk's tables for one pair, noise and matrix, with modulo tables of its
// own (no cache another row could change).
struct ScreenKit {
    ScreenWalk walk;
    ModuloTables modulo;
    std::array<std::int32_t, 256> noise;
};

std::shared_ptr<const ScreenKit> MakeScreenKit(const LevelTablePair& pair, const std::array<std::int32_t, 256>& noise,
                                               const std::uint8_t* matrix, std::int32_t width, std::int32_t height) {
    auto kit = std::make_shared<ScreenKit>();
    kit->modulo.Width = static_cast<std::uint32_t>(width);
    kit->modulo.Height = static_cast<std::uint32_t>(height);
    FillModulo(kit->modulo.Column, kit->modulo.Width, kMaxMatrixSide);
    FillModulo(kit->modulo.Row, kit->modulo.Height, 1);
    kit->noise = noise;
    FillWalkTables(kit->walk, pair, kit->noise);
    UseMatrixIn(kit->walk, matrix, width, height, kit->modulo);
    return kit;
}

void ScreenDrawnRow(const ScreenKit& kit, std::uint8_t* row, std::int32_t width, std::int32_t sinStep,
                    std::int32_t cosStep, std::uint32_t phaseX, std::uint32_t phaseY, std::uint32_t draw) {
    ScreenWalk w = kit.walk;
    WalkRow(w, row, width, sinStep, cosStep, phaseX,
            phaseY + static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(sinStep), draw);
}

}  // namespace nj4
