// Geometry shared by the ramp, patch and combination charts: drawn for a
// source resolution of 100 dpi in a unit u (0 means 6), patch size s = 6u,
// gap u, left margin s; patch j of a strip starts at x = (s + u) * j + s.
#pragma once

#include <cmath>
#include <cstdint>

namespace nj4::calibration {

inline constexpr std::int32_t kChartDpi = 100;
inline constexpr std::int32_t kDefaultUnit = 6;

struct ChartUnit {
    std::int32_t u;
    explicit ChartUnit(std::int32_t unit) : u(unit == 0 ? kDefaultUnit : unit) {}
    std::int32_t patch() const { return 6 * u; }
    std::int32_t patchX(std::int32_t j) const { return (patch() + u) * j + patch(); }
};

// Rounding to the nearest integer, halves to even.
inline std::int32_t roundHalfEven(double v) { return std::int32_t(std::nearbyint(v)); }

}  // namespace nj4::calibration
