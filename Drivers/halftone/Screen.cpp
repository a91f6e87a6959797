// The rotated threshold screen with noise.
#include <algorithm>
#include <cstdint>

#include "Drivers/halftone/HalftoneRows.h"

namespace nj4 {

namespace {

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

constexpr std::uint32_t kPhaseValues = 65536;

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

// A value above this never prints a dot.
constexpr std::int32_t kNoDotValue = 253;
// Stands in for such values so that value + noise always exceeds the
// threshold, with level 1 so that the result is 0.
constexpr std::int32_t kNeverValue = 1000;
constexpr int kLevelBits = 8;

}  // namespace

std::uint32_t ScreenModulo(std::uint32_t x, std::uint32_t d) { return FastMod16(d)(x); }

void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* /*errors*/, std::int32_t width,
               std::int32_t sinStep, std::int32_t cosStep, std::int32_t /*direction*/) {
    const std::uint32_t r = RandomDraw(s, 256);
    s.PhaseY += static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(sinStep);
    std::uint32_t x = s.PhaseX;
    std::uint32_t y = s.PhaseY;

    // value << 8 | level per input, so that one lookup gives both.
    std::int32_t valueLevel[256];
    for (int g = 0; g < 256; ++g) {
        const bool never = s.Current->Values[g] > kNoDotValue;
        const std::int32_t value = never ? kNeverValue : s.Current->Values[g];
        const std::int32_t level = never ? 1 : s.Current->Levels[g];
        valueLevel[g] = value << kLevelBits | (level & 0xFF);
    }

    const std::uint16_t* column = ModuloFor(s, static_cast<std::uint32_t>(s.MatrixWidth), kMaxMatrixSide);
    const std::uint16_t* rowOf = ModuloFor(s, static_cast<std::uint32_t>(s.MatrixHeight), 1);
    const std::uint8_t* matrix = s.CurrentMatrix;
    const auto dx = static_cast<std::uint32_t>(cosStep);
    const auto dy = static_cast<std::uint32_t>(sinStep);

    // The noise index runs from r + 1 and wraps at 256: process in chunks
    // that do not cross the wrap.
    std::uint32_t n = (r + 1) & 255;
    for (std::int32_t i = 0; i < width;) {
        const std::int32_t length = std::min(width - i, 256 - static_cast<std::int32_t>(n));
        const std::int32_t* nz = s.NoiseTable.data() + n;
        std::uint8_t* out = row + i;
        for (std::int32_t j = 0; j < length; ++j) {
            const std::int32_t vl = valueLevel[out[j]];
            x += dx;
            y -= dy;
            const std::int32_t threshold = matrix[column[x >> 16] + rowOf[y >> 16]];
            const std::int32_t lighter = (vl >> kLevelBits) + nz[j] > threshold;
            out[j] = static_cast<std::uint8_t>((vl & 0xFF) - lighter);
        }
        i += length;
        n = 0;
    }
}

}  // namespace nj4
