// Dividing a split-table level into dark, medium and light ink drops.
#include "Drivers/halftone/halftone_rows.h"

namespace nj4 {

namespace {
constexpr int kDropsPerInk = 3;  // dot mode 2
}

// dark holds the input levels and is overwritten, so each level is read first. In mode 1 the
// level's two bits become the drops: 2 gives one dark drop, 3 gives one of each.
void SplitTwoInks(std::uint8_t* dark, std::uint8_t* light, std::int32_t lastIndex, std::int32_t dotMode) {
    for (std::int32_t i = 0; i <= lastIndex; ++i) {
        const std::uint8_t d = dark[i];
        if (dotMode == 1) {
            light[i] = d & 1;
            dark[i] = d >> 1;
        } else if (d > kDropsPerInk) {
            // Above three drops the dark ink replaces the light one: level 5 gives dark 2, light
            // 0, while level 3 stays light 3.
            dark[i] = d - kDropsPerInk;
            light[i] = 0;
        } else {
            light[i] = d;
            dark[i] = 0;
        }
    }
}

void SplitThreeInks(std::uint8_t* dark, std::uint8_t* middle, std::uint8_t* light, std::int32_t lastIndex,
                    std::int32_t dotMode) {
    for (std::int32_t i = 0; i <= lastIndex; ++i) {
        const std::uint8_t d = dark[i];
        if (dotMode == 1) {
            // Level 3 becomes a single dark drop; the bit split below would give middle and light
            // together.
            if (d == 3) {
                dark[i] = 1;
                middle[i] = 0;
                light[i] = 0;
            } else {
                light[i] = d & 1;
                middle[i] = d >> 1;
                dark[i] = 0;
            }
        } else if (d > 2 * kDropsPerInk) {
            // Level 8 gives dark 2, level 5 middle 2, level 3 light 3.
            dark[i] = d - 2 * kDropsPerInk;
            middle[i] = light[i] = 0;
        } else if (d > kDropsPerInk) {
            middle[i] = d - kDropsPerInk;
            dark[i] = light[i] = 0;
        } else {
            light[i] = d;
            dark[i] = middle[i] = 0;
        }
    }
}

}  // namespace nj4
