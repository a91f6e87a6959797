// The rotated threshold screen with noise.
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

void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* /*errors*/, std::int32_t width,
               std::int32_t sinStep, std::int32_t cosStep, std::int32_t /*direction*/) {
    const std::uint32_t r = RandomDraw(s, 256);
    s.PhaseY += static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(sinStep);

    ScreenWalk w;
    for (int g = 0; g < 256; ++g) {
        const bool never = s.Current->Values[g] > kNoDotValue;
        const std::int32_t value = never ? kNeverValue : s.Current->Values[g];
        const std::int32_t level = never ? 1 : s.Current->Levels[g];
        w.valueLevel[g] = value << kLevelBits | (level & 0xFF);
        w.value[g] = never ? kNeverByte : static_cast<std::uint8_t>(value);
        w.level[g] = static_cast<std::uint8_t>(level);
    }
    w.noise = s.NoiseTable.data();
    w.noiseFits = true;
    for (int k = 0; k < kNoiseSize + kNoiseRun; ++k) {
        const std::int32_t noise = s.NoiseTable[static_cast<std::size_t>(k % kNoiseSize)];
        w.noiseFits = w.noiseFits && noise >= -kMaxRunNoise && noise <= kMaxRunNoise;
        w.noiseRun[k] = static_cast<std::int16_t>(noise);
    }
    const ModuloTables& modulo = ModuloFor(s);
    w.column = modulo.Column.get();
    w.rowOf = modulo.Row.get();
    w.matrix = s.CurrentMatrix;
    w.matrixWidth = static_cast<std::uint32_t>(s.MatrixWidth);
    w.matrixHeight = static_cast<std::uint32_t>(s.MatrixHeight);
    w.x = s.PhaseX;
    w.y = s.PhaseY;
    w.dx = static_cast<std::uint32_t>(cosStep);
    w.dy = static_cast<std::uint32_t>(sinStep);
    w.n = (r + 1) % kNoiseSize;

    std::int32_t i = ScreenVectorPixels(w, row, width);
    for (; i < width; ++i) row[i] = w.pixel(row[i]);
}

}  // namespace nj4
