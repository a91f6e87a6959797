#include "black_generation_curves.h"

#include "printer_space.h"

#include <algorithm>
#include <cmath>

namespace nj4::profilebuild {

const std::array<const char*, 8> kBlackGenerationKeys = {"KR_TO_L", "L_TO_KR", "CR_TO_L", "L_TO_CR",
                                                         "MR_TO_L", "L_TO_MR", "YR_TO_L", "L_TO_YR"};

namespace {

constexpr int kLevels = 256;
// A rise of a colour ink along the grey path smaller than this (half an ink
// level) counts as none.
constexpr double kPlateau = 0.5 / 255.0;

// darkness[a] for a = 0..255 must not fall; returns the curve pair stored
// as the driver reads them: X_TO_L[i] = 255 − f(255 − i), L_TO_X[i] =
// 255 − f⁻¹(255 − i).
std::pair<Curve, Curve> curvePair(std::array<double, kLevels> darkness) {
    for (int a = 1; a < kLevels; ++a) darkness[a] = std::max(darkness[a], darkness[a - 1]);
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
    Curve toL{}, fromL{};
    for (int i = 0; i < kLevels; ++i) toL[i] = byte(255.0 - darkness[255 - i]);
    // Inverse: the smallest amount whose darkness reaches d (interpolated).
    for (int d = 0; d < kLevels; ++d) {
        double amount = 255.0;
        for (int a = 0; a < kLevels; ++a) {
            if (darkness[a] >= d) {
                if (a == 0)
                    amount = 0.0;
                else {
                    double span = darkness[a] - darkness[a - 1];
                    amount = a - 1 + (span > 0 ? (d - darkness[a - 1]) / span : 1.0);
                }
                break;
            }
        }
        fromL[255 - d] = byte(255.0 - amount);
    }
    return {toL, fromL};
}

}  // namespace

std::array<Curve, 8> blackGenerationCurves(const ForwardModel& model) {
    const double paperY = model.printXyz({0, 0, 0, 0})[1];
    auto darknessOfY = [&](double y) { return 255.0 * (1.0 - xyzToLab({y, y, y}, {1, 1, 1})[0] / 100.0); };
    auto darknessOf = [&](const InkFractions& inks) { return darknessOfY(model.printXyz(inks)[1] / paperY); };

    std::array<double, kLevels> black{};
    for (int a = 0; a < kLevels; ++a) black[a] = darknessOf({0, 0, 0, a / 255.0});

    // Grey balance: for each darkness the neutral C, M, Y (no black, no limit).
    BlackStrategy noBlack;
    noBlack.useBlack = false;
    const PrinterSpace greys(model, 4.0, noBlack);
    const Vec3 paper = model.paperWhite();
    std::array<Vec3, kLevels> mix{};
    Control p{0, 0, 0, 0};
    for (int d = 0; d < kLevels; ++d) {
        // The luminance whose darkness is d.
        const double L = 100.0 * (1.0 - d / 255.0);
        const double y = std::max(1e-4, labToXyz({L, 0, 0}, {1, 1, 1})[1]) * paperY;
        const auto target = nj4::XYZ_To_PrintJAB(greys.colour(), {paper[0] * y, paper[1] * y, paper[2] * y});
        greys.invert({target.J, 0.0, 0.0}, p);
        mix[d] = {std::clamp(p[0], 0.0, 1.0), std::clamp(p[1], 0.0, 1.0), std::clamp(p[2], 0.0, 1.0)};
    }
    // Darkness as a function of each colour ink's amount along the grey path.
    std::array<std::array<double, kLevels>, 3> colour{};
    for (int ink = 0; ink < 3; ++ink) {
        auto firstReaching = [&](double want) {
            for (int d = 0; d < kLevels; ++d)
                if (mix[d][ink] >= want) return d;
            return kLevels - 1;
        };
        // Where the grey path's ink stops rising (in the darkest greys the
        // other inks are full and this one hardly moves any more), the
        // path ends; beyond it the darkness goes straight on to full at full
        // ink, so that the curve has no jump at the plateau.
        double most = 0.0;
        for (int d = 0; d < kLevels; ++d) most = std::max(most, mix[d][ink]);
        const int end = firstReaching(most - kPlateau);
        const double reach = mix[end][ink];
        for (int a = 0; a < kLevels; ++a) {
            const double want = a / 255.0;
            colour[ink][a] = want <= reach ? firstReaching(want)
                                           : end + (255.0 - end) * (want - reach) / std::max(1e-9, 1.0 - reach);
        }
    }
    std::array<Curve, 8> curves{};
    auto put = [&](int slot, const std::array<double, kLevels>& darkness) {
        auto [toL, fromL] = curvePair(darkness);
        curves[slot] = toL;
        curves[slot + 1] = fromL;
    };
    put(0, black);
    put(2, colour[0]);
    put(4, colour[1]);
    put(6, colour[2]);
    return curves;
}

}  // namespace nj4::profilebuild
