/*
 * Turns a direct-ink code into a channel mask and hands three ink amounts to the channels whose
 * bits are set, from the lowest bit up.
 */
#include "Drivers/separation/spot_inks.h"

namespace nj4 {

namespace {
constexpr int kCombinationFlag = 0x40;
constexpr int kLowSixBits = 0x3F;
constexpr int kNoCombination = 63;
}  // namespace

std::uint8_t SpotMask(int code) {
    if (code & kCombinationFlag) {
        const int n = code & kLowSixBits;
        // Index 63 lies past the 63 entries of the table, so it is refused before the lookup.
        if (n == kNoCombination) throw SpotColorError();
        return SpotCombinations[n];
    }
    return static_cast<std::uint8_t>(code & kLowSixBits);
}

void AssignSpotInks(int a, int b, int c, int code, std::array<int, 8>& channels) {
    const unsigned mask = SpotMask(code);
    channels.fill(0);
    int first = -1;
    int second = -1;
    int highest = -1;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (first < 0)
            first = bit;
        else if (second < 0)
            second = bit;
        else
            highest = bit;
    }
    // Code 0x0F sets bits 0 to 3: a goes to channel 0, b to 1, c to 3, and channel 2 stays 0.
    if (first >= 0) channels[first] = a;
    if (second >= 0) channels[second] = b;
    if (highest >= 0) channels[highest] = c;
}

}  // namespace nj4
