/*
 * Works on GMA records and gamut grids as plain data, without widgets: it fills hue shifts from a
 * polynomial, smooths grids, collects chroma maxima and exports a record as text. Both smoothing
 * commands share one loop, in which smoothOne makes a single pass and smoothPrinterGamut repeats
 * it. Records and grids are changed in place, so a caller that wants to undo must copy them first.
 */
#include "Drivers/Gamut/tools/gma_commands.h"

#include "Drivers/Gamut/profile_keys.h"
#include "platform/ini.h"

#include <algorithm>
#include <cmath>

namespace nj4 {

namespace {

constexpr int kPanelZeroY = 75;

// The ink corner (cyan, magenta, yellow) of each primary's anchor.
struct InkCorner {
    int anchor;
    double cyan, magenta, yellow;
};
// Only odd anchors are listed; setHueShiftsFromPolynomial fills the even ones from their
// neighbours.
constexpr InkCorner kInkCorners[] = {
    {1, 0, 1, 1},   // Red
    {3, 0, 0, 1},   // Yellow
    {5, 1, 0, 1},   // Green
    {7, 1, 0, 0},   // Cyan
    {9, 1, 1, 0},   // Blue
    {11, 0, 1, 0},  // Magenta
};

double wrappedHue(const Jab& p) {
    const double h = std::atan2(p.bc, p.ac);
    // atan2 gives -pi to pi, so negative angles gain a turn: -90 degrees becomes 270.
    return h < 0 ? h + kTwoPi : h;
}

bool smoothOne(GamutGrid& grid, SmoothingDirection direction, int index, double minAngle) {
    return direction == SmoothingDirection::HueBands ? SmoothHueBand(grid, index, minAngle)
                                                     : SmoothElevationColumn(grid, index, minAngle, grid.blackJ);
}

}  // namespace

bool setHueShiftsFromPolynomial(GmaSettings& g, const PolynomialBank& bank, const ColorState& colour, double amount) {
    // Returns before anything is written, so the record keeps its shifts when the result is false.
    if (!std::isfinite(amount) || amount == 0) return false;
    setParameterAtAllAnchors(g, kParamHueShift, 0);
    auto shift = [&](int n) -> double& { return g.anchors[n].params[kParamHueShift]; };
    for (const InkCorner& c : kInkCorners) {
        const Lab lab = EvalPolynomialBank(bank, kHueShiftPolynomialSlot, c.cyan, c.magenta, c.yellow);
        const double hue = wrappedHue(LAB_To_JAB(colour, lab));
        shift(c.anchor) = (hue - g.anchors[c.anchor].hue) * amount / kHueShiftRange;
    }
    // Each even anchor gets the mean of its two neighbours: 0.2 and 0.4 give 0.3. Adding the count
    // before the modulo makes anchor 0 use the last one instead of index -1. The anchor count must
    // be even for n + 1 to stay in range.
    for (int n = 0; n < kGmaAnchorCount; n += 2)
        shift(n) = (shift((n + kGmaAnchorCount - 1) % kGmaAnchorCount) + shift(n + 1)) / 2;
    for (auto& a : g.anchors)
        if (std::abs(a.params[kParamHueShift]) >= 1) a.params[kParamHueShift] = 0;
    return true;
}

std::vector<ChromaAtDegree> chromaMaximaByDegree(const GamutGrid& printer, const GamutGrid& source) {
    std::vector<ChromaAtDegree> maxima(360);
    for (int d = 0; d < 360; ++d)
        maxima[d] = {MaxChromaAtHue(printer, d * kRadiansPerDegree), MaxChromaAtHue(source, d * kRadiansPerDegree)};
    return maxima;
}

SmoothingRun smoothPrinterGamut(GamutGrid& grid, SmoothingDirection direction, int minAngleDegrees,
                                const SmoothingClock& clock, const std::function<void()>& between) {
    const double minAngle = minAngleDegrees * kRadiansPerDegree;
    const auto deadline = clock() + kSmoothingLimit;
    SmoothingRun run;
    for (int i = 0; i < kGamutSteps; ++i) {
        // Repeats one band until a pass changes nothing. The time is checked only after a changing
        // pass, and time spent in `between` counts towards the limit. On a timeout the smoothing
        // done so far remains in the grid.
        while (smoothOne(grid, direction, i, minAngle)) {
            run.changed = true;
            if (between) between();
            if (clock() >= deadline) {
                run.timedOut = true;
                return run;
            }
        }
    }
    return run;
}

SmoothingRun smoothInk(GamutGrid& grid, int minAngleDegrees, const SmoothingClock& clock,
                       const std::function<void()>& between) {
    SmoothingRun run = smoothPrinterGamut(grid, SmoothingDirection::ElevationColumns, minAngleDegrees, clock, between);
    if (run.timedOut) return run;
    // Starts with a fresh deadline, so the two directions together may take about twice the limit.
    const SmoothingRun hue = smoothPrinterGamut(grid, SmoothingDirection::HueBands, minAngleDegrees, clock, between);
    return {run.changed || hue.changed, hue.timedOut};
}

std::string gmaClipboardText(const GmaSettings& g) {
    platform::IniFile ini;
    SaveGmaSection(g, kClipboardSection, ini);
    // The method is saved with the section, then removed so that the copied text does not carry
    // it.
    ini.deleteKey(kClipboardSection, profile_keys::kGmaMethod);
    return ini.text();
}

void setParameterAtAllAnchors(GmaSettings& g, int param, double value) {
    for (auto& a : g.anchors) a.params[param] = value;
}

// y 0 gives 1, 75 gives 0, 150 gives -1 and 30 gives 0.6. The cast comes before the division,
// which would otherwise drop the fraction.
double parameterFromPanelY(int y) { return double(kPanelZeroY - std::clamp(y, 0, 2 * kPanelZeroY)) / kPanelZeroY; }

// Reading a memory before anything was stored in it gives a complete default record.
GmaMemories::GmaMemories() : backup(DefaultGmaSettings()), numbered{DefaultGmaSettings(), DefaultGmaSettings()} {}

}  // namespace nj4
