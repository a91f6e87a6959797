#include "primary_alignment.h"
#include "Drivers/Gamut/color_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Drivers/Gamut/gamut_transform.h"

using namespace nj4::profilebuild;
using nj4::kPi;

namespace {

constexpr double kDegree = kPi / 180;

PrimaryHues degrees(std::array<double, kPrimaries> d) {
    PrimaryHues h{};
    for (int i = 0; i < kPrimaries; ++i) h[i] = d[i] * kDegree;
    return h;
}

nj4::GmaSettings withShifts(const HueShifts& s) {
    nj4::GmaSettings g = nj4::DefaultGmaSettings();
    for (int n = 0; n < nj4::kGmaAnchorCount; ++n) g.anchors[n].params[nj4::kParamHueShift] = s[n];
    return g;
}

// The hue the gamut mapping turns `hue` to.
double shifted(const nj4::GmaSettings& g, double hue) {
    return hue + nj4::HueParameter(g, nj4::kParamHueShift, hue) * nj4::kHueShiftRange;
}

double turnDifference(double a, double b) { return std::remainder(a - b, 2 * kPi); }

// Printer primaries (red, yellow, green, cyan, blue, magenta) of an offset
// press in this JAB space: yellow redder, cyan and magenta far bluer/redder
// than the display's.
const PrimaryHues kPressHues = degrees({23.09, 96.95, 157.99, 226.83, 277.61, 359.67});

}  // namespace

TEST(PrimaryAlignment, TurnsEveryDisplayPrimaryOntoThePrinterPrimaryAndKeepsHueOrder) {
    const PrimaryHues display = displayPrimaryHues(nj4::ColorState());
    struct Case {
        const char* name;
        PrimaryHues printer;
    };
    const Case cases[] = {
        {"offset press", kPressHues},
        {"printer hues of the display", display},
        {"printer turned by 10 degrees", degrees({35.9, 114.7, 147.2, 207.6, 277.0, 340.0})},
    };
    for (const Case& c : cases) {
        const nj4::GmaSettings g = withShifts(alignedHueShifts(nj4::DefaultGmaSettings(), display, c.printer));
        for (int i = 0; i < kPrimaries; ++i)
            EXPECT_NEAR(turnDifference(shifted(g, display[i]), c.printer[i]), 0, 1e-9) << c.name << " primary " << i;
        // The shifted hue climbs steadily round the whole circle: no jump, no turning back.
        const double step = 0.01 * kDegree;
        for (double h = 0; h < 2 * kPi; h += step) {
            const double rise = turnDifference(shifted(g, h + step), shifted(g, h));
            EXPECT_GT(rise, 0) << c.name << " at " << h / kDegree;
            EXPECT_LT(rise, 3 * step) << c.name << " at " << h / kDegree;
        }
    }
    const HueShifts none = alignedHueShifts(nj4::DefaultGmaSettings(), display, display);
    for (double s : none) EXPECT_NEAR(s, 0, 1e-12);
}

TEST(PrimaryAlignment, KeepsHuesWhereThePrinterPrimariesCannotBeReached) {
    const PrimaryHues display = displayPrimaryHues(nj4::ColorState());
    PrimaryHues farCyan = kPressHues;
    farCyan[3] = display[3] + 55 * kDegree;  // more than the 50 degrees a shift can turn
    PrimaryHues swapped = kPressHues;
    swapped[2] = 90 * kDegree;  // printer green before printer yellow, each within reach
    for (const PrimaryHues& printer : {farCyan, swapped}) {
        const HueShifts s = alignedHueShifts(nj4::DefaultGmaSettings(), display, printer);
        for (double v : s) EXPECT_EQ(v, 0);
    }
}
