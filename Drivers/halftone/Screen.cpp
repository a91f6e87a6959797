// The rotated threshold screen with noise.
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

// A value above this never prints a dot.
constexpr std::int32_t kNoDotValue = 253;
// Stands in for such values so that value + noise always exceeds the
// threshold, with level 1 so that the result is 0.
constexpr std::int32_t kNeverValue = 1000;

}  // namespace

std::uint32_t ScreenModulo(std::uint32_t x, std::uint32_t d) { return FastMod16(d)(x); }

void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* /*errors*/, std::int32_t width,
               std::int32_t sinStep, std::int32_t cosStep, std::int32_t /*direction*/) {
    const std::uint32_t r = RandomDraw(s, 256);
    s.PhaseY += static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(sinStep);
    std::uint32_t x = s.PhaseX;
    std::uint32_t y = s.PhaseY;

    std::int32_t value[256];
    std::int32_t level[256];
    for (int g = 0; g < 256; ++g) {
        const bool never = s.Current->Values[g] > kNoDotValue;
        value[g] = never ? kNeverValue : s.Current->Values[g];
        level[g] = never ? 1 : s.Current->Levels[g];
    }
    const FastMod16 column(static_cast<std::uint32_t>(s.MatrixWidth));
    const FastMod16 rowOf(static_cast<std::uint32_t>(s.MatrixHeight));
    const std::uint8_t* matrix = s.CurrentMatrix;
    const std::int32_t* noise = s.NoiseTable.data();
    const std::uint32_t dx = static_cast<std::uint32_t>(cosStep);
    const std::uint32_t dy = static_cast<std::uint32_t>(sinStep);

    for (std::int32_t i = 0; i < width; ++i) {
        const std::int32_t g = row[i];
        x += dx;
        y -= dy;
        const std::uint32_t u = column(x >> 16);
        const std::uint32_t v = rowOf(y >> 16);
        const std::int32_t threshold = matrix[u * kMaxMatrixSide + v];
        const std::int32_t lighter = value[g] + noise[(r + 1 + static_cast<std::uint32_t>(i)) & 255] > threshold;
        row[i] = static_cast<std::uint8_t>(level[g] - lighter);
    }
}

}  // namespace nj4
