// The driver's profile file: INI text with the descriptive sections, the
// printing settings it was made for, ink and black-generation curves, the
// ink table's name, the paper white and black, the gamut boundary and the
// gamut-mapping sections of the four intents.
#pragma once

#include "black_generation_curves.h"

#include "Drivers/Gamut/color_types.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/gma_settings.h"

#include <string>

namespace nj4::profilebuild {

struct ProfileContent {
    std::string description = "Generic CMYK";
    std::string inkSet = "CMYK";
    std::string mediaDescription;   // what the measurements say they are
    int resolution = 300;           // dots per inch the profile is for
    int maxInk = 765;               // total ink limit, 255 = one full ink
    std::string inkTableName;       // file name of the ink table, next to the profile
    std::string modelName;          // file name of the printer model, next to the profile
    Vec3 paperWhite{};              // Y = 1
    nj4::Jab black;                 // JAB of the darkest printable colour
    nj4::GamutGrid boundary;
    // Anchor hue shifts of the intents that may turn hues (all but Accurate).
    std::array<double, nj4::kGmaAnchorCount> hueShifts{};
    std::array<Curve, 8> blackGeneration{};
};

std::string profileText(const ProfileContent& content);

}  // namespace nj4::profilebuild
