// Serpentine error diffusion with the Floyd-Steinberg weights 7, 3, 5, 1.
#include <algorithm>

#include "Drivers/halftone/HalftoneRows.h"

namespace nj4 {

namespace {

inline std::int32_t ClampByte(std::int32_t v) { return std::min(std::max(v, 0), 255); }

// Division by 16 truncating toward zero, as the integer divide does.
inline std::int32_t DivideBy16(std::int32_t x) { return (x + ((x >> 31) & 15)) >> 4; }

}  // namespace

void ErrorDiffuseRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t /*sinStep*/, std::int32_t /*cosStep*/, std::int32_t direction) {
    if (errors == nullptr || row == nullptr) return;
    std::uint32_t r = RandomDraw(s, 256);
    const auto& values = s.Current->Values;
    const auto& levels = s.Current->Levels;
    const auto& noise = s.NoiseTable;

    // Slot j of the error row carries the error for pixel j - 1 of the next
    // row; slots 0 and width + 1 are margins.
    const std::int32_t step = direction > 0 ? 1 : -1;
    std::int32_t p = direction > 0 ? 0 : width - 1;
    std::int32_t slot = direction > 0 ? 0 : width + 1;
    std::int32_t carry = 0, pending = 0, previous = 0;
    for (std::int32_t k = 0; k < width; ++k, p += step, slot += step) {
        const std::int32_t t = DivideBy16(carry + errors[slot] + 8);
        std::int32_t v = ClampByte(row[p] + t);
        r = (r + 1) & 255;
        v = ClampByte(v + noise[r]);
        row[p] = static_cast<std::uint8_t>(levels[v]);
        const std::int32_t e = v - values[v];
        carry = 7 * e;  // also right when e = 0
        if (e != 0) {
            errors[slot] = pending + 3 * e;
            pending = previous + 5 * e;
            previous = e;
        }
    }
    errors[slot] = pending;
}

}  // namespace nj4
