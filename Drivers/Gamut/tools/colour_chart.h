// A chart of one hue of the printer gamut as plain numbers: 20 lightness
// rows by 16 chroma columns, from the grey axis to just beyond the gamut's
// largest chroma at that hue; the standard colour names, the chart's layout
// on a picture, and its spot colour list (an INI file of the 320 patches).
// The window that shows and prints it is colour_chart_form.h.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_boundary.h"

namespace nj4 {

inline constexpr int kChartRows = 20;
inline constexpr int kChartColumns = 16;
inline constexpr int kChartPatches = kChartRows * kChartColumns;
// Chroma used when the printer gamut gives none at the hue.
inline constexpr double kFallbackCusp = 100;

struct StandardColour {
    const char* name;
    double hue;  // degrees
};
// The list "Standard Colors", in its order.
extern const std::array<StandardColour, 12> kStandardColours;

// Index into kStandardColours of the colour whose hue is nearest `hueDegrees`
// around the circle (the earlier one on a tie).
int NearestStandardColour(double hueDegrees);

// The printer gamut's largest chroma at `hue` (radians); kFallbackCusp when
// the gamut has none there.
double ChartCusp(const GamutGrid& printer, double hue);

// Where things go on a chart picture of a given width: pitch b = W div 17,
// square patches of (7 b) div 8, text cells of (2 s) div 3 pixels.
struct ChartLayout {
    explicit ChartLayout(int width);
    int pitch, patch, textHeight;
    int patchX(int column) const { return pitch + pitch * column; }
    int patchY(int row) const { return 2 * pitch + pitch * row; }
};

struct ChartPatch {
    Jab jab;
    Rgb display;  // on the default display
    Lab lab;      // under the print viewing conditions
};
// Row r (lightness, 0 = darkest), column c (chroma, 0 = nearest grey):
// J = (r + 0.5) * 100 / 20, C = (c + 0.5) * cusp / 15 at hue `hue` (radians).
ChartPatch ChartPatchAt(ColorState& colour, double cusp, double hue, int row, int column);

// Pixel bytes of the Lab picture the driver prints: in memory order L, a, b
// as round(L * 255 / 100), round(a) + 128, round(b) + 128, clamped to 0..255.
std::array<std::uint8_t, 3> LabPictureBytes(const Lab& lab);

// "A1", ... "T16".
std::string PatchName(int row, int column);
// The spot colour list: its header and one "A1=L,a,b" line per patch, rows
// A to T, columns 1 to 16.
std::vector<std::string> SpotColourList(const std::string& chartName, ColorState& colour, double cusp, double hue);

// The folder's file for chart `name`: folder + "Profiles/ColorCharts/" + name
// + ".ini". Throws std::invalid_argument for a name that is empty or would
// leave the folder (a path separator, "." or "..").
std::filesystem::path SpotColourListPath(const std::filesystem::path& hostFolder, const std::string& name);
// Writes the lines with CR LF endings, whole or not at all. The folder is
// not created: a missing one throws like any write failure.
void SaveSpotColourList(const std::filesystem::path& file, const std::vector<std::string>& lines);

// "<profile name without folder and extension>_<colour>_(<hue>)".
std::string ProposedChartName(const std::filesystem::path& profile, const std::string& colourName, double hueDegrees);
// "<colour> (<hue>)": the on-screen chart's title.
std::string ChartTitle(const std::string& colourName, double hueDegrees);

}  // namespace nj4
