// What the soft proof window's controls do to the working GmaSettings and
// what its texts and patches show, without the window: the slider scales
// and labels, the nudges, the selected colour and its nearest hue anchor,
// the print modes of a profile, the patch grids and the hue-shift strip.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Drivers/Gamut/color_types.h"
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/gma_settings.h"

namespace nj4 {

// "Hue +/-" and "Darkness": -100..100 for -1..1, nudged by 5.
inline constexpr int kHueSliderLimit = 100;
inline constexpr int kHueNudgeStep = 5;
// The image adjustment sliders: 0..100 for 0..1.
inline constexpr int kAdjustSliderMax = 100;
// The gamma slider of a record whose gamma is 0.
inline constexpr int kGammaSliderForZero = 50;
// "Nudge %" and "How many patches to show".
inline constexpr int kMinNudgePercent = 1, kMaxNudgePercent = 10, kDefaultNudgePercent = 4;
inline constexpr int kMinPatches = 2, kMaxPatches = 15, kDefaultPatches = 4;
// The profile's print modes are its sections GMA_0 .. GMA_20.
inline constexpr int kPrintModeSections = 21;
// The patch grids read the printer boundary as the GMA editor does.
inline constexpr double kPatchPoleScale = 300;

enum class Adjustment { Clipping, Contrast, Saturation, Brightness, Gamma };
inline constexpr Adjustment kAdjustments[] = {Adjustment::Clipping, Adjustment::Contrast, Adjustment::Saturation,
                                              Adjustment::Brightness, Adjustment::Gamma};

double& AdjustmentValue(GmaSettings& g, Adjustment a);
double AdjustmentValue(const GmaSettings& g, Adjustment a);
// The slider of a loaded record: value x 100; gamma 0 gives 50.
int AdjustmentPosition(const GmaSettings& g, Adjustment a);
// position / 100 into the record.
void SetAdjustment(GmaSettings& g, Adjustment a, int position);
// position + " %"; gamma: position * 3 / 2 + 25 + " %", "100 %" at 0.
std::string AdjustmentLabel(Adjustment a, int position);

// A slider moved by `delta` and held in [low, high]; `limited` when the move
// was cut (the window beeps).
struct Nudged {
    int position;
    bool limited;
};
Nudged NudgePosition(int position, int delta, int low, int high);

// Hue of a colour in whole degrees, 0..359.
int HueDegrees(const Jab& jab);
double HueDegreesExact(const Jab& jab);
// The anchor whose hue is nearest in plain difference (no wrap-around).
int NearestAnchor(const GmaSettings& g, int hueDegrees);
double AnchorHueDegrees(const GmaHueAnchor& anchor);
Rgb AnchorColour(const GmaHueAnchor& anchor);  // display colour, red in the low byte

// The colour the window works on: picked from the proof, a strip or a patch.
struct SelectedColour {
    Rgb rgb{128, 128, 128};
    Jab jab;
    int hue = 0;     // whole degrees
    int anchor = 0;  // nearest hue anchor
    Jab mapped;      // after ApplyGma
    Rgb mappedRgb;
};
SelectedColour SelectColour(ColourCore& core, const Rgb& rgb);
// The colour after ApplyGma, on the display.
Rgb MappedDisplayColour(ColourCore& core, const Rgb& rgb);

// Status bar texts.
std::string IntentStatus(const GmaSettings& g);
std::string ProfileStatus(const std::filesystem::path& profile);
std::string ColourStatus(const ColourCore& core, const SelectedColour& s);
// "Hue: %s (%d Deg)" of an anchor.
std::string AnchorHint(const GmaHueAnchor& anchor);
// "Hue +/-" marker strip: position / 2 + " Deg.".
std::string HueShiftMarker(int position);
// The number beside "Hue +/-" and "Darkness": position / 100, two decimals.
std::string AnchorValueText(int position);

// A print mode: a GMA section of the profile that has a description.
struct PrintMode {
    std::string description;
    std::string section;
    int intent = 0;
};
std::vector<PrintMode> ProfilePrintModes(const std::filesystem::path& profile);
// The first mode with that description / intent.
std::optional<PrintMode> ModeWithDescription(const std::vector<PrintMode>& modes, const std::string& description);
std::optional<PrintMode> ModeWithIntent(const std::vector<PrintMode>& modes, int intent);

// Patch (c, a) of an n x n grid: the printer boundary at `hue` (radians) and
// elevation (c + n a + 0.5) pi / n^2 - pi / 2.
double PatchElevation(int c, int a, int n);
Jab PatchColour(const GamutState& gamut, double hue, int c, int a, int n);

// The hue-shift strip: the colour after ApplyGma with the anchor's hue
// shift set to 2 x / width - 1 for column x (the record is left as it was).
Rgb HueShiftStripColour(ColourCore& core, const Jab& colour, int anchor, int x, int width);

}  // namespace nj4
