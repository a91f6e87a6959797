// The driver's profile file: INI text with the descriptive sections, the
// printing settings it was made for, ink and black-generation curves, the
// ink table's name, the paper white and black, the gamut boundary and the
// gamut-mapping sections of the four intents.
#pragma once

#include "black_generation_curves.h"

#include "Drivers/Gamut/color_types.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/profile/ink_curves.h"

#include <string>

namespace nj4::profilebuild {

inline std::array<Curve, 8> identityCurves() {
    std::array<Curve, 8> curves{};
    curves.fill(nj4::IdentityCurve());
    return curves;
}

struct ProfileContent {
    std::string description = "Generic CMYK";
    std::string inkSet = "CMYK";
    std::string mediaDescription;  // what the measurements say they are
    int resolution = 300;          // dots per inch the profile is for
    int maxInk = 765;              // total ink limit, 255 = one full ink
    std::string inkTableName;      // file name of the ink table, next to the profile
    std::string modelName;         // file name of the printer model, next to the profile
    std::string buildId;           // shared with the ink table and the model (empty: none)
    Vec3 paperWhite{};             // Y = 1
    nj4::Jab black;                // JAB of the darkest printable colour
    nj4::GamutGrid boundary;
    // The gamut-mapping sections GMA_0 ... GMA_3 (Default, Accurate,
    // Saturation, Photo); GAM_0, the one a chosen profile puts into the
    // settings, is GMA_0's.
    std::array<nj4::GmaSettings, 4> intents = {nj4::DefaultGmaSettings(), nj4::DefaultGmaSettings(),
                                               nj4::DefaultGmaSettings(), nj4::DefaultGmaSettings()};
    std::array<Curve, 8> inkCurves = identityCurves();
    std::array<Curve, 8> blackGeneration{};
    // How it was built, so that it can be built again ("Build" section).
    std::string measurements, chart;  // absolute paths; chart may be empty
    double inkLimitPercent = 300;
};

// The section and keys of the build record.
inline constexpr const char* kBuildSection = "Build";
inline constexpr const char* kBuildMeasurements = "Measurements";
inline constexpr const char* kBuildChart = "Chart";
inline constexpr const char* kBuildInkLimit = "InkLimit";
inline constexpr const char* kBuildInkSet = "InkSet";
inline constexpr const char* kBuildDescription = "Description";
inline constexpr const char* kBuildResolution = "Resolution";

std::string profileText(const ProfileContent& content);

}  // namespace nj4::profilebuild
