// The values the printer and the driver can use: the range of each settings
// field, and the largest page and picture the printer can print. The engine
// checks the settings of a job against this table when it uses them, and the
// hosts (the command's settings, the CUPS filter's options) refuse values
// outside it; page and picture readers refuse sizes beyond the page limits
// before they allocate.
#ifndef NOVAJET4_SETTING_RANGES_H
#define NOVAJET4_SETTING_RANGES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nj4 {

// Widest printable roll (60 inch roll, 1502 mm) and the longest page a 50 m
// roll holds, in millimetres.
inline constexpr double kWidestPrintableMm = 1502.0;
inline constexpr double kLongestPageMm = 50000.0;
inline constexpr double kMmPerInch = 25.4;
// Highest resolution the printer and its screens take, dots per inch.
inline constexpr std::int32_t kMaxResolution = 720;

// The largest page in dots (or rows) at the highest resolution.
inline constexpr std::int64_t kMaxPageWidthDots =
    static_cast<std::int64_t>(kWidestPrintableMm / kMmPerInch * kMaxResolution) + 1;  // 42578
inline constexpr std::int64_t kMaxPageLengthDots =
    static_cast<std::int64_t>(kLongestPageMm / kMmPerInch * kMaxResolution) + 1;  // 1417323

// A picture (or a raster page) wider or longer than this, in pixels, cannot
// be printed whatever its resolution; readers refuse it.
inline constexpr std::int64_t kMaxPictureSide = kMaxPageLengthDots;

struct IntRange {
    std::string_view field;  // the name 'novajet4 settings show' lists
    std::int32_t low, high;
    constexpr bool contains(std::int64_t v) const { return v >= low && v <= high; }
    constexpr std::int32_t clamp(std::int32_t v) const { return v < low ? low : v > high ? high : v; }
};

struct RealRange {
    std::string_view field;
    double low, high;
    // False for NaN as well.
    constexpr bool contains(double v) const { return v >= low && v <= high; }
};

inline constexpr IntRange kRollWidthIndexRange{"RollWidthIndex", 0, 5};
inline constexpr IntRange kDitherMethodRange{"DitherMethod", 0, 5};
inline constexpr IntRange kNoiseRange{"Noise", 0, 128};
inline constexpr IntRange kXResolutionRange{"XResolution", 1, kMaxResolution};
inline constexpr IntRange kYResolutionRange{"YResolution", 1, kMaxResolution};
inline constexpr IntRange kInkSetRange{"InkSet", 0, 10};
inline constexpr IntRange kDotStyleRange{"DotStyle", 0, 5};
inline constexpr IntRange kPassesRange{"Passes", 1, 16};
// Total ink limit: 100 % to 400 % of one full ink (255).
inline constexpr IntRange kMaxInkRange{"UcrSettings.MaxInk", 255, 1020};
inline constexpr IntRange kUcrModeRange{"UcrSettings.Mode", 0, 1};
inline constexpr RealRange kUcrX1Range{"UcrSettings.X1", 0.0, 1.0};
inline constexpr RealRange kUcrY1Range{"UcrSettings.Y1", 0.0, 1.0};
inline constexpr RealRange kUcrX2Range{"UcrSettings.X2", 0.0, 1.0};
inline constexpr RealRange kUcrY2Range{"UcrSettings.Y2", 0.0, 1.0};
inline constexpr RealRange kCustomWidthRange{"CustomWidth", 0.0, kWidestPrintableMm};
inline constexpr RealRange kCustomLengthRange{"CustomLength", 0.0, kLongestPageMm};
// Screen angles in degrees, either way round.
inline constexpr RealRange kScreenAngleRange{"ScreenAngles", -360.0, 360.0};

inline constexpr IntRange kIntRanges[] = {kRollWidthIndexRange, kDitherMethodRange, kNoiseRange,    kXResolutionRange,
                                          kYResolutionRange,    kInkSetRange,       kDotStyleRange, kPassesRange,
                                          kMaxInkRange,         kUcrModeRange};
inline constexpr RealRange kRealRanges[] = {kUcrX1Range,       kUcrY1Range,        kUcrX2Range,      kUcrY2Range,
                                            kCustomWidthRange, kCustomLengthRange, kScreenAngleRange};

// The range of a settings field by name; null for fields without one.
constexpr const IntRange* IntRangeOf(std::string_view field) {
    for (const IntRange& r : kIntRanges)
        if (r.field == field) return &r;
    return nullptr;
}
constexpr const RealRange* RealRangeOf(std::string_view field) {
    for (const RealRange& r : kRealRanges)
        if (r.field == field) return &r;
    return nullptr;
}

// What is wrong with a value of a field, in words a user can act on; empty
// when the value is in range.
inline std::string OutOfRange(const IntRange& r, std::int64_t v) {
    if (r.contains(v)) return {};
    return std::string(r.field) + " " + std::to_string(v) + " is outside " + std::to_string(r.low) + " to " +
           std::to_string(r.high);
}
inline std::string OutOfRange(const RealRange& r, double v) {
    if (r.contains(v)) return {};
    auto text = [](double x) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", x);
        return std::string(buf);
    };
    const std::string value = text(v);
    return std::string(r.field) + " " + value + " is outside " + text(r.low) + " to " + text(r.high);
}

// Ink sets 6 to 9 are the placeholders ("?") of the ink set name table: no
// ink layout exists for them, so nothing can print with them.
inline constexpr std::int32_t kInkSetMono = 10;
constexpr bool HasInkLayout(std::int64_t inkSet) { return (inkSet >= 0 && inkSet <= 5) || inkSet == kInkSetMono; }
inline std::string InkSetProblem(std::int64_t inkSet) {
    if (HasInkLayout(inkSet)) return {};
    if (!kInkSetRange.contains(inkSet)) return OutOfRange(kInkSetRange, inkSet);
    return "InkSet " + std::to_string(inkSet) + " has no ink layout: use 0 to 5, or 10 for black only (MONO)";
}

}  // namespace nj4

#endif
