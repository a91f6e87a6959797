// The texts of the NovaJet 4 command stream: job header, trailer, cut
// commands and vectors.
#include <cmath>
#include <stdexcept>
#include <string>

#include "Drivers/printengine/print_engine_multi.h"

namespace nj4 {

namespace {

constexpr const char* kEsc = "\x1b";
// 1016 units per inch and 40 per millimetre are the same unit, since 25.4 x 40 = 1016.
constexpr std::int32_t kPlotterUnitsPerInch = 1016;
constexpr float kPlotterUnitsPerMm = 40.0f;
// Vector flags: both bits set means a pen-up move.
constexpr std::int32_t kMoveFlags = 6;

std::string Num(std::int64_t v) { return std::to_string(v); }

// length x 1016 / resolution on 32-bit integers (the product wraps).
std::int32_t PlotterUnits(std::int32_t dots, std::int32_t resolution) {
    // Checked first because the division below would be undefined.
    if (resolution == 0) throw std::invalid_argument("the print resolution is 0 dots per inch");
    // Multiplying unsigned keeps the wrap defined. 720 dots at 720 dpi give 1016; above 2113664
    // dots the product no longer fits and the result turns negative.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(dots) * kPlotterUnitsPerInch);
    return product / resolution;
}

// Rounds in single precision, halves to even.
std::int64_t PlotterCoordinate(float mm) {
    const float units = mm * kPlotterUnitsPerMm;
    return static_cast<std::int64_t>(std::nearbyintf(units));
}

}  // namespace

const char* const kStartCutText = "\x1b%0B!ST1;SP1;";
const char* const kEndCutText = "\x1bPG;";

// The codes do not rise with the pass count, hence a table; counts without a case, such as 1 or 7,
// give 0.
std::int32_t PassModeCode(std::int32_t passes) {
    switch (passes) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    case 5: return 8;
    case 6: return 4;
    case 8: return 5;
    case 10: return 6;
    default: return 0;
    }
}

std::string JobHeaderText(std::int32_t width, std::int32_t height, std::int32_t xRes, std::int32_t yRes,
                          const StreamSettings& settings) {
    const std::string e = kEsc;
    std::string t;
    // PS takes the length before the width: 7200 x 14400 dots at 720 dpi give "PS20320,10160;".
    // The raster sizes after it stay in dots.
    t += e + "E" + e + "%0BBP;PS" + Num(PlotterUnits(height, yRes)) + "," + Num(PlotterUnits(width, xRes)) + ";";
    t += e + "%0A";
    t += e + "*r" + Num(width) + "S";
    t += e + "*r" + Num(height) + "T";
    t += e + "&a1N";
    t += e + (settings.Unidirectional != 0 ? "*t5698r1p1V" : "*t5698r1p2V");
    t += e + "*t5698r3p" + Num(PassModeCode(settings.Passes)) + "V";
    t += e + "*t" + Num(xRes) + "R";
    t += e + "*b2M";
    t += e + "*t5698r25p4V";
    t += e + "*r1A";
    return t;
}

std::string JobTrailerText(std::int32_t width, std::int32_t height, std::int32_t xRes, std::int32_t yRes) {
    const std::string lp = Num(PlotterUnits(height, yRes));
    const std::string wp = Num(PlotterUnits(width, xRes));
    std::string t = std::string(kEsc) + "*rC" + kEsc +
                    "%0Bqm,5698,2000,1;qm,5698,2001,0;qm,5698,16,0;qm,5698,24,1;BPIN;PS" + lp + "," + wp + ";";
    t += "RO90;";
    // Width comes first here, the reverse of PS: the same picture gives "IP0,0,10160,20320;".
    t += "IP0,0," + wp + "," + lp + ";";
    t += "SC0," + Num(width) + ",0," + Num(height) + ";";
    t += "SP1;PUSP0;";
    t += "qm,5698,2000,3;";
    return t;
}

// Coordinates are in millimetres and the second is written first: flags 6 with 10 and 20 give
// "PU;PA800,400;". With one of the two bits missing the text is "PD800,400;".
std::string VectorText(std::int32_t flags, float first, float second) {
    const std::string coords = Num(PlotterCoordinate(second)) + "," + Num(PlotterCoordinate(first)) + ";";
    return ((flags & kMoveFlags) == kMoveFlags ? "PU;PA" : "PD") + coords;
}

}  // namespace nj4
