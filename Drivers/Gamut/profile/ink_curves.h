// The sixteen curves of a printer profile: eight ink curves acting on row
// bytes (0 full ink, 255 none) and eight black-generation curves.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace nj4 {

namespace platform {
class IniFile;
}

using Curve = std::array<std::uint8_t, 256>;

// Ink curves in profile order; the comment names the channel each acts on.
enum InkCurve : int {
    CurveBlack = 0,    // channel 0
    CurveCyan = 1,     // channel 1
    CurveMagenta = 2,  // channel 2
    CurveYellow = 3,   // channel 3
    CurveOrange = 4,   // channel 4
    CurveGreen = 5,    // channel 5
    CurveRed = 6,      // channel 6
    CurveBlue = 7,     // channel 7
};

enum BlackGenCurve : int {
    KR_TO_L = 0,
    L_TO_KR,
    CR_TO_L,
    L_TO_CR,
    MR_TO_L,
    L_TO_MR,
    YR_TO_L,
    L_TO_YR,
};

inline constexpr const char* kInkCurveKeys[8] = {"Black",  "Cyan",  "Magenta", "Yellow",
                                                 "Orange", "Green", "Red",     "Blue"};
inline constexpr const char* kBlackGenKeys[8] = {"KR_TO_L", "L_TO_KR", "CR_TO_L", "L_TO_CR",
                                                 "MR_TO_L", "L_TO_MR", "YR_TO_L", "L_TO_YR"};
inline constexpr const char* kCurvesSection = "Curves";
inline constexpr const char* kBlackGenSection = "Black Generation";

struct ProfileCurves {
    std::array<Curve, 8> ink{};
    std::array<Curve, 8> blackGen{};
    // False until LoadProfileCurves and after UnloadProfile: the ink curves
    // then act as the identity and black mixing changes nothing.
    bool loaded = false;
};

Curve IdentityCurve();
// curve[i] = round(255 * (i/255)^g), halves to even.
Curve GammaCurve(double gamma);

// One curve value: a comma-separated list. Exactly 256 items replace `curve`
// (each item stored as a byte); any other count leaves it; an item that is
// not an integer makes the whole curve the identity.
void ReadCurveList(const std::string& list, Curve& curve);

// Fills `curves` from an INI profile: ink curves from the gamma (1 when 0),
// then, only for gamma 0, the "Curves" section; always "Black Generation"
// over identity curves. A missing file reads as empty sections.
void LoadProfileCurves(ProfileCurves& curves, const platform::IniFile& profile, double gamma);
void LoadProfileCurves(ProfileCurves& curves, const std::filesystem::path& fileName, double gamma);

}  // namespace nj4
