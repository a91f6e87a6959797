// The rotated threshold screen with noise.
#include <cstdint>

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

// The cached table of (x mod divisor) * scale, built on first use.
const std::uint16_t* ModuloFor(HalftoneState& s, std::uint32_t divisor, std::uint32_t scale) {
    for (const auto& t : s.ModuloCache)
        if (t.Divisor == divisor && t.Scale == scale && t.Values) return t.Values.get();
    ModuloTable& t = s.ModuloCache[static_cast<std::size_t>(s.NextModuloSlot)];
    s.NextModuloSlot = (s.NextModuloSlot + 1) % kModuloCacheSlots;
    t.Divisor = divisor;
    t.Scale = scale;
    t.Values = std::make_unique<std::uint16_t[]>(kPhaseValues);
    const FastMod16 mod(divisor);
    for (std::uint32_t x = 0; x < kPhaseValues; ++x) t.Values[x] = static_cast<std::uint16_t>(mod(x) * scale);
    return t.Values.get();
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
    w.column = ModuloFor(s, static_cast<std::uint32_t>(s.MatrixWidth), kMaxMatrixSide);
    w.rowOf = ModuloFor(s, static_cast<std::uint32_t>(s.MatrixHeight), 1);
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
