#include "profile_writer.h"

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gma_settings.h"
#include "platform/ini.h"

#include <algorithm>
#include <cstdio>

namespace nj4::profilebuild {

const std::array<const char*, 11> kInkSetNames = {"CMYK",           "CMYK_OrGr",   "CMYK_LCLM", "CMYK_OrGr_LCLM",
                                                  "CMYK_LCLM_MCMM", "CMYK_OrGrRB", "?",         "?",
                                                  "?",              "?",           "MONO"};

int inkSetIndex(const std::string& name) {
    if (name == "?") return -1;
    for (std::size_t i = 0; i < kInkSetNames.size(); ++i)
        if (name == kInkSetNames[i]) return static_cast<int>(i);
    return -1;
}

namespace {

constexpr std::array<const char*, 8> kInkCurveKeys = {"Black", "Cyan", "Magenta", "Yellow",
                                                      "Orange", "Green", "Red", "Blue"};

std::string curveList(const Curve& curve) {
    std::string text;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(curve[i]);
    }
    return text;
}

std::string number(double v, const char* format = "%.6f") {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

constexpr int kAccurateIntent = 1;

// The gamut-mapping settings of the four intents the profile offers. All but
// Accurate turn the display's primaries onto the printer's (hueShifts).
nj4::GmaSettings intentSettings(int intent, const ProfileContent& c) {
    nj4::GmaSettings g = nj4::DefaultGmaSettings();
    g.intent = intent;
    g.description.set(nj4::GmaIntentName(intent));
    if (intent != kAccurateIntent)
        for (int n = 0; n < nj4::kGmaAnchorCount; ++n) g.anchors[n].params[nj4::kParamHueShift] = c.hueShifts[n];
    switch (intent) {
    case kAccurateIntent:  // Accurate: lightness kept, little compression below the boundary
        g.clipping = 0.95;
        g.contrast = 0.2;
        g.gamma = 0.5;
        break;
    case 2:  // Saturation: more chroma, an earlier knee
        g.saturation = 0.6;
        g.clipping = 0.7;
        break;
    case 3:  // Photo: a softer knee for smooth gradations
        g.clipping = 0.8;
        g.contrast = 0.5;
        break;
    default:
        break;
    }
    return g;
}

}  // namespace

std::string profileText(const ProfileContent& c) {
    nj4::platform::IniFile ini = nj4::platform::IniFile::fromText("");
    const std::string info = "Profile Info";
    ini.writeString(info, "Profile_Desc", c.description);
    ini.writeString(info, "Ink_Set", c.inkSet);
    ini.writeString(info, "Ink_Type", "Generic");
    ini.writeString(info, "Media_Type", "Generic");
    if (!c.mediaDescription.empty()) ini.writeString(info, "Media_Desc", c.mediaDescription);
    ini.writeString(info, "Res", "Normal");
    ini.writeInteger(info, "DPI", c.resolution);

    const std::string search = "Search Info";
    ini.writeString(search, "Profile_Catagory", "CLR");
    ini.writeInteger(search, "Generic_Profile", 1);
    ini.writeString(search, "PRN_Catagory", "Novajet_4");
    ini.writeString(search, "INK_Set", c.inkSet);
    ini.writeString(search, "INK_Catagory", "GENERIC");
    ini.writeString(search, "MEDIA_Catagory", "GENERIC");
    ini.writeString(search, "Output_Catagory", "CUSTOM");

    // The black generation the ink table was made with: none moved into C, M, Y.
    const std::string printed = "PrintedSettings";
    ini.writeInteger(printed, "XResolution", c.resolution);
    ini.writeString(printed, "UCR_X1", "0");
    ini.writeString(printed, "UCR_Y1", "0");
    ini.writeString(printed, "UCR_X2", "1");
    ini.writeString(printed, "UCR_Y2", "1");
    ini.writeInteger(printed, "UCR_MaxInk", c.maxInk);
    ini.writeInteger(printed, "UCR_MODE", 1);
    ini.writeInteger(printed, "Inkset", std::max(0, inkSetIndex(c.inkSet)));

    Curve identity{};
    for (int i = 0; i < 256; ++i) identity[i] = static_cast<std::uint8_t>(i);
    for (const char* key : kInkCurveKeys) ini.writeString("Curves", key, curveList(identity));
    for (std::size_t i = 0; i < kBlackGenerationKeys.size(); ++i)
        ini.writeString("Black Generation", kBlackGenerationKeys[i], curveList(c.blackGeneration[i]));

    ini.writeString("Lookup Tables", "CIECAM97LUT", c.inkTableName);
    if (!c.modelName.empty()) ini.writeString("Lookup Tables", "PRINTERMODEL", c.modelName);

    ini.writeString("WhitePoint", "Xn", number(c.paperWhite[0]));
    ini.writeString("WhitePoint", "Yn", number(c.paperWhite[1]));
    ini.writeString("WhitePoint", "Zn", number(c.paperWhite[2]));
    // The black's offset from the neutral axis in cube units, as the soft
    // proofs add it towards J = 0.
    const nj4::Cxyz black = nj4::JAB_To_CXYZ(c.black);
    ini.writeString("BlackPoint", "Xn", number(black.u));
    ini.writeString("BlackPoint", "Yn", number(black.v));
    ini.writeString("BlackPoint", "Zn", number(black.w));

    nj4::SaveGamutToIni(ini, c.boundary);
    for (int intent = 0; intent < 4; ++intent)
        nj4::SaveGmaSection(intentSettings(intent, c), "GMA_" + std::to_string(intent), ini);
    nj4::SaveGmaSection(intentSettings(0, c), "GAM_0", ini);
    return ini.text();
}

}  // namespace nj4::profilebuild
