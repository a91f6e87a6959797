// Direct-ink codes that name up to three inks: the channel masks and the
// routing of three ink amounts to the channels of a code.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace nj4 {

// A direct-ink code of 0x7F: no combination 63 exists.
class SpotColorError : public std::runtime_error {
public:
    SpotColorError() : std::runtime_error("z=63, Spot Color?") {}
};

// Every 8-bit channel mask with exactly three bits set, ascending, then zero
// masks for 56..62. Bit n is ink channel n.
inline constexpr std::array<std::uint8_t, 63> SpotCombinations = [] {
    std::array<std::uint8_t, 63> t{};
    int n = 0;
    for (int mask = 0; mask < 256; ++mask) {
        if (__builtin_popcount(static_cast<unsigned>(mask)) == 3) t[n++] = static_cast<std::uint8_t>(mask);
    }
    return t;
}();
static_assert(SpotCombinations[0] == 0x07 && SpotCombinations[55] == 0xE0 && SpotCombinations[56] == 0);

// Channel mask of a code: 0x40 + n selects combination n (n = 63 throws
// SpotColorError); otherwise the low six bits are the mask itself.
std::uint8_t SpotMask(int code);

// The lowest set bit of the code's mask receives a, the next b, the highest of
// the remaining c; every other channel 0 (no ink). Amounts 0 none .. 255 full.
void AssignSpotInks(int a, int b, int c, int code, std::array<int, 8>& channels);

}  // namespace nj4
