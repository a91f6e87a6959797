/*
 * Computes one hue of the printer gamut as a grid of patches and turns the grid into names, text
 * lines and a saved file, without drawing anything. ChartCusp supplies the chroma scale,
 * ChartPatchAt turns a row and column into colours, and SpotColourList walks the whole grid
 * through it. Hue is in degrees for the colour table and the titles but in radians for the cusp
 * and the patches, so callers have to convert.
 */
#include "Drivers/Gamut/tools/colour_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/atomic_file.h"

namespace nj4 {

const std::array<StandardColour, 12> kStandardColours = {{
    {"Maroon", 6.97},
    {"Red", 27.1},
    {"Orange", 47.78},
    {"Yellow", 102.64},
    {"Lime", 136.7},
    {"Green", 147.19},
    {"Jade", 160.76},
    {"Cyan", 197.87},
    {"Aqua", 244.56},
    {"Blue", 263.37},
    {"Purple", 295.47},
    {"Magenta", 336.81},
}};

namespace {

constexpr double kChartTopJ = 100;
// The last column lies at 15.5 / 15 of the cusp: just outside the gamut.
constexpr double kChromaDivisions = 15;

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int NearestStandardColour(double hueDegrees) {
    int best = 0;
    double bestDistance = 1e9;
    for (int i = 0; i < int(kStandardColours.size()); ++i) {
        double d = std::abs(kStandardColours[i].hue - hueDegrees);
        // Goes the short way round the circle: hue 359 is 352.03 from Maroon's 6.97, which folds
        // to 7.97 and beats Magenta at 22.19. One fold is enough only for hues within 0 to 360.
        if (d > 180) d = 360 - d;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

double ChartCusp(const GamutGrid& printer, double hue) {
    // The test also catches NaN and infinity. A cusp of 0 would put every column on the grey axis.
    const double cusp = MaxChromaAtHue(printer, hue);
    return std::isfinite(cusp) && cusp > 0 ? cusp : kFallbackCusp;
}

ChartLayout::ChartLayout(int width)
    : pitch(width / (kChartColumns + 1)), patch(7 * pitch / 8), textHeight(2 * patch / 3) {}

ChartPatch ChartPatchAt(ColorState& colour, double cusp, double hue, int row, int column) {
    // The half step centres each row in its band: row 0 has J 2.5 and row 19 has J 97.5.
    const double J = (row + 0.5) * kChartTopJ / kChartRows;
    const double C = (column + 0.5) * cusp / kChromaDivisions;
    ChartPatch p;
    p.jab = {J, C * std::cos(hue), C * std::sin(hue)};
    // Clears the shared flag so that nothing left by an earlier patch carries over into this one.
    colour.outOfGamut = false;
    p.display = JAB_To_RGB(colour, p.jab);
    p.lab = JAB_To_LAB(colour, p.jab);
    return p;
}

std::array<std::uint8_t, 3> LabPictureBytes(const Lab& lab) {
    // Clamps before narrowing, because a double outside a byte's range has no defined conversion:
    // a = -200 gives -72 and is stored as 0.
    const auto clamp = [](double v) { return std::uint8_t(std::clamp(v, 0.0, 255.0)); };
    return {clamp(std::round(lab.L * 255 / 100)), clamp(std::round(lab.a) + 128), clamp(std::round(lab.b) + 128)};
}

std::string PatchName(int row, int column) { return std::string(1, char('A' + row)) + std::to_string(column + 1); }

std::vector<std::string> SpotColourList(const std::string& chartName, ColorState& colour, double cusp, double hue) {
    std::vector<std::string> lines = {"[ColorChart Info]", "ChartName=" + chartName, "[Colors]"};
    for (int r = 0; r < kChartRows; ++r)
        for (int c = 0; c < kChartColumns; ++c) {
            const Lab lab = ChartPatchAt(colour, cusp, hue, r, c).lab;
            char text[96];
            std::snprintf(text, sizeof text, "%s=%.2f,%.2f,%.2f", PatchName(r, c).c_str(), lab.L, lab.a, lab.b);
            lines.push_back(text);
        }
    return lines;
}

std::filesystem::path SpotColourListPath(const std::filesystem::path& hostFolder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        throw std::invalid_argument("The chart name \"" + name +
                                    "\" cannot be a file name: it must not be empty or contain / or \\.");
    return hostFolder / "Profiles" / "ColorCharts" / (name + ".ini");
}

void SaveSpotColourList(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    platform::writeFileAtomically(file, text);
}

std::string ProposedChartName(const std::filesystem::path& profile, const std::string& colourName, double hueDegrees) {
    // A profile file press.icc with Red at 27 degrees gives "press_Red_(27)".
    return profile.stem().string() + "_" + colourName + "_" + formatted("(%.0f)", hueDegrees);
}

std::string ChartTitle(const std::string& colourName, double hueDegrees) {
    return colourName + formatted(" (%.0f)", hueDegrees);
}

}  // namespace nj4
