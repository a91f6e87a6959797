/*
 * Moves colours outside the gamut towards the printer's primaries in hue, lightness and chroma.
 * The constructor reduces six display and printer pairs to corners sorted by hue, and apply()
 * blends the two corners around a target's hue. The strength grows with the distance outside the
 * gamut, so there is no jump at its boundary. If the turned corners would change order, the whole
 * pull is switched off.
 */
#include "primary_pull.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nj4::profilebuild {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinReach = 1.0;  // JAB units: a primary that is (nearly) printable turns at once

double wrapTurn(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

double wrapHalfTurn(double a) {
    a = wrapTurn(a);
    return a > std::numbers::pi ? a - kTwoPi : a;
}

double hueOf(const nj4::Jab& p) { return wrapTurn(std::atan2(p.bc, p.ac)); }

}  // namespace

// In the same order as printerPrimaries(), because the constructor pairs them by index.
std::array<nj4::Jab, 6> displayPrimaries() {
    constexpr int kRgb[6][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
    const nj4::ColorState colour;
    std::array<nj4::Jab, 6> out;
    for (int i = 0; i < 6; ++i) out[i] = nj4::RGB_To_JAB(colour, kRgb[i][0], kRgb[i][1], kRgb[i][2]);
    return out;
}

std::array<nj4::Jab, 6> printerPrimaries(const PrinterSpace& space) {
    constexpr Control kInks[6] = {{0, 1, 1, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    std::array<nj4::Jab, 6> out;
    for (int i = 0; i < 6; ++i) out[i] = space.jabAt(kInks[i]);
    return out;
}

PrimaryPull::PrimaryPull(const std::array<nj4::Jab, 6>& display, const std::array<nj4::Jab, 6>& printer,
                         const ChromaLimit& limit) {
    // Whatever needs the pairing by index is worked out before the sort below. The lower bound of
    // 1 on the display chroma keeps the scale finite for a nearly neutral primary.
    for (int i = 0; i < 6; ++i)
        corners_[i] = {
            hueOf(display[i]), wrapHalfTurn(hueOf(printer[i]) - hueOf(display[i])), printer[i].J - display[i].J,
            std::hypot(printer[i].ac, printer[i].bc) / std::max(1.0, std::hypot(display[i].ac, display[i].bc)),
            std::max(kMinReach, limit.distanceOutside(display[i]))};
    std::sort(corners_.begin(), corners_.end(), [](const Corner& a, const Corner& b) { return a.hue < b.hue; });
    // The turned primaries must keep their order round the circle.
    active_ = true;
    for (int i = 0; i < 6; ++i) {
        const Corner &a = corners_[i], &b = corners_[(i + 1) % 6];
        // Corners 60 degrees apart with turns of 30 and -40 would end at 60 - 40 - 30 = -10, so
        // the pull is off.
        if (wrapTurn(b.hue - a.hue) + b.turn - a.turn <= 0) active_ = false;
    }
}

nj4::Jab PrimaryPull::apply(const nj4::Jab& target, const ChromaLimit& limit) const {
    if (!active_) return target;
    const double outside = limit.distanceOutside(target);
    if (outside <= 0) return target;
    const double C = std::hypot(target.ac, target.bc);
    if (C <= 0) return target;
    const double hue = hueOf(target);
    // Starting at 5 covers hues below the first corner. With the first corner at 20 degrees and
    // the last at 330, hue 10 stays in the last span, and wrapping gives t = 40 / 50 = 0.8.
    int k = 5;  // the span [corner k, corner k + 1] holding the hue
    for (int i = 0; i < 6; ++i)
        if (corners_[i].hue <= hue) k = i;
    const Corner &a = corners_[k], &b = corners_[(k + 1) % 6];
    const double span = wrapTurn(b.hue - a.hue), t = span > 0 ? wrapTurn(hue - a.hue) / span : 0.0;
    auto along = [&](double Corner::*field) { return a.*field + (b.*field - a.*field) * t; };
    // Reach is at least kMinReach at both corners, so this never divides by zero. A colour 6 units
    // outside with a reach of 24 gets a quarter of the pull; a chroma scale of 0.6 then multiplies
    // its chroma by 0.9.
    const double f = std::min(1.0, outside / along(&Corner::reach));
    const double h = hue + f * along(&Corner::turn);
    const double c = C * (1.0 + f * (along(&Corner::scale) - 1.0));
    return {target.J + f * along(&Corner::lift), c * std::cos(h), c * std::sin(h)};
}

}  // namespace nj4::profilebuild
