// The gamut-mapping editor's remaining commands as plain code: the hue
// shifts from the colour polynomials ("Hue"), the chroma maxima per degree
// ("H1"), the boundary smoothing loops ("Smooth Ha", "Smooth La", "Smooth
// Ink") with their time limit, the clipboard text of a record ("Copy to
// Clipboard"), the parameter edits ("CLR", the Ctrl-drag) and the stored
// copies of a record (store/recall, memories "1" and "2").
#pragma once

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/gma_polynomial.h"
#include "Drivers/Gamut/gma_settings.h"

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace nj4 {

// The polynomial slot "Hue" reads.
inline constexpr int kHueShiftPolynomialSlot = 14;
inline constexpr double kDefaultHueShiftAmount = 1.0;

// "Hue": clears every hue shift, then turns each primary's anchor (Red,
// Yellow, Green, Cyan, Blue, Magenta) onto the hue of its ink corner in the
// polynomial slot (Lab through LAB_To_JAB), scaled by `amount`; each other
// anchor gets the mean of its two neighbours; a shift of magnitude 1 or more
// becomes 0. An amount of 0 or one that is not finite changes nothing and
// gives false.
bool setHueShiftsFromPolynomial(GmaSettings& g, const PolynomialBank& bank, const ColorState& colour,
                                double amount = kDefaultHueShiftAmount);

// "H1": for each whole degree 0..359 the largest chroma over bands 1-19 of
// the printer and the source gamuts.
struct ChromaAtDegree {
    double printer = 0, source = 0;
};
std::vector<ChromaAtDegree> chromaMaximaByDegree(const GamutGrid& printer, const GamutGrid& source);

// The smoothing loops. A clock is passed so the 60-second limit can be
// tested; `between` runs after every pass (the editor keeps its window
// responsive there).
using SmoothingClock = std::function<std::chrono::steady_clock::time_point()>;
inline constexpr std::chrono::seconds kSmoothingLimit{60};
inline constexpr int kDefaultMinSmoothingAngle = -45;  // degrees
inline constexpr const char* kSmoothingTimeoutMessage = "Assertion failure";
struct SmoothingRun {
    bool changed = false;   // some pass moved a point
    bool timedOut = false;  // stopped by the limit before settling
};
enum class SmoothingDirection { HueBands, ElevationColumns };
// For each band (or column) 0..20, repeats the pass with `minAngleDegrees`
// until it reports no change; the elevation passes use the grid's black J
// as the bottom pole.
SmoothingRun smoothPrinterGamut(GamutGrid& grid, SmoothingDirection direction, int minAngleDegrees,
                                const SmoothingClock& clock, const std::function<void()>& between = {});
// "Smooth Ink": the elevation columns, then the hue bands.
SmoothingRun smoothInk(GamutGrid& grid, int minAngleDegrees, const SmoothingClock& clock,
                       const std::function<void()>& between = {});

// "Copy to Clipboard": the record as the section writer writes it, under
// "[GMA_0]" whatever section is chosen, without the method line.
inline constexpr const char* kClipboardSection = "GMA_0";
std::string gmaClipboardText(const GmaSettings& g);

// "CLR" (value 0) and the Ctrl-drag: one parameter set at every anchor.
void setParameterAtAllAnchors(GmaSettings& g, int param, double value);
// A dragged anchor's value from the panel's y (0..150, clamped): +1 at the
// top, -1 at the bottom.
double parameterFromPanelY(int y);

// The editor's stored copies of the working record: the backup slot and the
// memories 1 and 2, each starting with the defaults.
struct GmaMemories {
    GmaMemories();
    GmaSettings backup;
    std::array<GmaSettings, 2> numbered;

    void store(const GmaSettings& working) { backup = working; }
    void recall(GmaSettings& working) const { working = backup; }
    // memory is 1 or 2
    void storeIn(int memory, const GmaSettings& working) { numbered.at(memory - 1) = working; }
    void loadFrom(int memory, GmaSettings& working) const { working = numbered.at(memory - 1); }
};

}  // namespace nj4
