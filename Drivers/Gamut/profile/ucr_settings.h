// The black-generation and total-ink-limit block. Its 40 bytes are part of
// the stored settings record, so the layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nj4 {

struct UcrSettings {
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 1.0;
    double Y2 = 1.0;
    std::int32_t MaxInk = 1020;  // total ink in ink-amount units, 255 = one full ink
    std::int32_t Mode = 1;       // 1 black generation, 0 undercolour removal
};

static_assert(sizeof(UcrSettings) == 40);
static_assert(offsetof(UcrSettings, X1) == 0 && offsetof(UcrSettings, Y1) == 8);
static_assert(offsetof(UcrSettings, X2) == 16 && offsetof(UcrSettings, Y2) == 24);
static_assert(offsetof(UcrSettings, MaxInk) == 32 && offsetof(UcrSettings, Mode) == 36);

// X1 = Y1 = 0, X2 = Y2 = 1, Mode = 1; MaxInk is kept.
void ResetUcrSettings(UcrSettings& ucr);

}  // namespace nj4
