/*
 * Converts calibration numbers to edit texts and whole bar positions, and back again. Each bar has
 * a pair of functions that undo each other up to rounding. The functions share no state, and those
 * going to a bar or level settle NaN before the cast to an integer.
 */
#include "Drivers/ui/monitor_controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Drivers/Gamut/palette_preview.h"

namespace nj4 {

std::string MonitorFixedText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", v);
    return buf;
}

double MonitorEditNumber(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    const char* begin = text.data() + first;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. The
    // number must fill the rest: "12abc" reads as 0.
    const char* end = text.data() + text.find_last_not_of(' ') + 1;
    if (*begin == '+') ++begin;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    return ec == std::errc() && ptr == end && std::isfinite(v) ? v : 0;
}

std::int32_t MonitorPaletteLevel(const std::string& text) {
    const double v = std::round(MonitorEditNumber(text));
    // Unreadable text arrives as 0 and so becomes the lowest level.
    return static_cast<std::int32_t>(std::clamp<double>(v, kMinPaletteSize, kMaxPaletteSize));
}

int GammaBarPosition(double gamma) {
    // Gamma 2.2 gives 0.7297 and position 186; GammaFromBar turns 186 back into about 2.197.
    const double level = std::pow(0.5, 1.0 / gamma);
    return static_cast<int>(std::lround(255 * std::min(1.0, std::max(0.0, std::isnan(level) ? 0.0 : level))));
}

// The position must stay within 1..254: at 255 the divisor is ln 1, which is 0.
double GammaFromBar(int position) { return std::log(0.5) / std::log(position / 255.0); }

int BrightnessBarPosition(double fieldBrightness) {
    if (!(fieldBrightness > 0)) return 1;
    return static_cast<int>(std::lround(std::min(99.0, 10 * std::log(fieldBrightness))));
}

double BrightnessFromBar(int position) { return std::exp(position / 10.0); }

int FlareBarPosition(double flareRatio) {
    // Limiting to one step beyond either end keeps lround within int. NaN passes through clamp and
    // is turned into 0 afterwards.
    const double p = std::clamp(1000 * flareRatio, double(kFlareBarMin) - 1, double(kFlareBarMax) + 1);
    return static_cast<int>(std::lround(std::isnan(p) ? 0.0 : p));
}

double FlareFromBar(int position) { return position * 0.001; }

std::string ProposedMonitorName(int itemCount, int selected, const std::string& selectedText) {
    return selected > 0 ? selectedText : "Untitled" + std::to_string(itemCount + 1);
}

int MonitorEntrySection(const std::string& name, int itemCount, int selected, const std::string& selectedText) {
    // A changed name goes to itemCount, behind the existing entries, and leaves the selected one
    // alone.
    return selected > 0 && name == selectedText ? selected : itemCount;
}

}  // namespace nj4
