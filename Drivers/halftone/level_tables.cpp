/*
 * Fills the primary and split pairs for either halftoning form: diffusion rounds to the nearest of
 * n + 1 values, screening stores a drop level and the position within its step.
 */
#include "Drivers/halftone/level_tables.h"

#include <cmath>
#include <cstdlib>

namespace nj4 {

void BuildDiffusionLevels(std::int32_t n, LevelTablePair& pair) {
    for (int i = 0; i < 256; ++i) {
        if (n <= 0) {
            const bool dot = i <= 128;
            pair.Values[i] = dot ? 0 : 255;
            pair.Levels[i] = dot ? 1 : 0;
            continue;
        }
        int best = 0;
        // Strict comparison keeps the lower value on a tie; n = 3, i = 100 gives value 85, level
        // 2.
        for (int d = 1; d <= n; ++d)
            if (std::abs(i - 255 * d / n) < std::abs(i - 255 * best / n)) best = d;
        pair.Values[i] = 255 * best / n;
        pair.Levels[i] = n - best;
    }
}

void BuildScreenLevels(std::int32_t n, LevelTablePair& pair) {
    if (n < 1) n = 1;
    const std::int32_t step = 65536 / n;
    for (int i = 0; i < 256; ++i) {
        // For n = 3, i = 100: step 21845, level 2, value 44.
        pair.Levels[i] = n - 256 * i / step;
        const double position = 255.0 * ((256 * i) % step) / step;
        pair.Values[i] = static_cast<std::int32_t>(std::nearbyint(position));  // default mode: half to even
    }
    // With n = 1 the formula alone gives 253 and 254.
    pair.Values[254] = 255;
    pair.Values[255] = 255;
}

void BuildLevelTables(HalftoneState& s, bool screenForm, std::int32_t n, std::int32_t m) {
    auto build = screenForm ? &BuildScreenLevels : &BuildDiffusionLevels;
    build(n, s.PrimaryTables);
    build(m, s.SplitTables);
}

}  // namespace nj4
