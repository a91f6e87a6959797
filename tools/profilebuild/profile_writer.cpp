/*
 * Composes a profile as INI text in memory, section by section, and returns it; storing it is left
 * to the caller. Most values come from the content passed in, while the generic categories and the
 * black-generation settings are fixed here. Curves become comma-separated lists and colour
 * coordinates fixed-point numbers. Optional entries are left out when empty, so a reader can tell
 * a missing value from a given one.
 */
#include "profile_writer.h"

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile_keys.h"
#include "novajet4/ink_sets.h"
#include "platform/ini.h"

#include <algorithm>
#include <cstdio>

namespace nj4::profilebuild {

namespace {

// Values starting 0, 1, 2 become "0,1,2", with no comma at the end; an empty curve would give an
// empty string.
std::string curveList(const Curve& curve) {
    std::string text;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(curve[i]);
    }
    return text;
}

// Six decimals by default, so 0.5 is written as 0.500000. Text longer than the buffer would be cut
// off, not overrun it.
std::string number(double v, const char* format = "%.6f") {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

}  // namespace

std::string profileText(const ProfileContent& c) {
    using namespace nj4::profile_keys;
    // Starts from an empty document, so nothing from an earlier profile of the same name is
    // carried over.
    nj4::platform::IniFile ini = nj4::platform::IniFile::fromText("");
    const std::string info = kInfoSection;
    ini.writeString(info, kDescription, c.description);
    ini.writeString(info, kInkSet, c.inkSet);
    ini.writeString(info, kInkType, "Generic");
    ini.writeString(info, kMediaType, "Generic");
    if (!c.mediaDescription.empty()) ini.writeString(info, kMediaDescription, c.mediaDescription);
    ini.writeString(info, kResolutionName, "Normal");
    ini.writeInteger(info, kDpi, c.resolution);

    const std::string search = kSearchSection;
    // Taken from the profile search's own constants, so that what is written here follows what the
    // search asks for.
    ini.writeString(search, kProfileCategory, nj4::kWantedProfileCategory);
    ini.writeInteger(search, kGenericProfile, 1);
    ini.writeString(search, kPrinterCategory, nj4::kWantedPrinterCategory);
    ini.writeString(search, kSearchInkSet, c.inkSet);
    ini.writeString(search, kInkCategory, "GENERIC");
    ini.writeString(search, kMediaCategory, "GENERIC");
    ini.writeString(search, kOutputCategory, "CUSTOM");

    // The black generation the ink table was made with: none moved into C, M, Y.
    const std::string printed = kPrintedSection;
    ini.writeInteger(printed, kXResolution, c.resolution);
    ini.writeString(printed, kUcrX1, "0");
    ini.writeString(printed, kUcrY1, "0");
    ini.writeString(printed, kUcrX2, "1");
    ini.writeString(printed, kUcrY2, "1");
    ini.writeInteger(printed, kUcrMaxInk, c.maxInk);
    ini.writeInteger(printed, kUcrMode, 1);
    // FindInkSet gives a negative number for an unknown name, which is stored as index 0.
    // buildProfile refuses such names beforehand.
    ini.writeInteger(printed, kInkSetIndex, std::max(0, nj4::FindInkSet(c.inkSet)));

    // Curves and keys are paired by position, so the key table needs an entry for each curve. The
    // next loop counts the keys instead and needs a curve for each of them.
    for (std::size_t i = 0; i < c.inkCurves.size(); ++i)
        ini.writeString(nj4::kCurvesSection, nj4::kInkCurveKeys[i], curveList(c.inkCurves[i]));
    for (std::size_t i = 0; i < kBlackGenerationKeys.size(); ++i)
        ini.writeString(kBlackGenerationSection, kBlackGenerationKeys[i], curveList(c.blackGeneration[i]));

    ini.writeString(kLookupSection, kInkTable, c.inkTableName);
    if (!c.modelName.empty()) ini.writeString(kLookupSection, kPrinterModel, c.modelName);
    if (!c.buildId.empty()) ini.writeString(kLookupSection, kBuildId, c.buildId);
    // Without measurements a record would be useless, since rebuildOptions refuses a profile that
    // names none; the whole section is then left out.
    if (!c.measurements.empty()) {
        ini.writeString(kBuildSection, kBuildMeasurements, c.measurements);
        if (!c.chart.empty()) ini.writeString(kBuildSection, kBuildChart, c.chart);
        char limit[32];
        // Drops trailing zeros: 300 is written as 300 and 287.5 as 287.5.
        std::snprintf(limit, sizeof limit, "%.6g", c.inkLimitPercent);
        ini.writeString(kBuildSection, kBuildInkLimit, limit);
        // Ink set, description and resolution also appear in the sections above, but
        // rebuildOptions reads them from this one, so they are repeated.
        ini.writeString(kBuildSection, kBuildInkSet, c.inkSet);
        ini.writeString(kBuildSection, kBuildDescription, c.description);
        ini.writeString(kBuildSection, kBuildResolution, std::to_string(c.resolution));
    }

    ini.writeString(kWhitePointSection, kX, number(c.paperWhite[0]));
    ini.writeString(kWhitePointSection, kY, number(c.paperWhite[1]));
    ini.writeString(kWhitePointSection, kZ, number(c.paperWhite[2]));
    // The black's offset from the neutral axis in cube units, as the soft
    // proofs add it towards J = 0.
    const nj4::Cxyz black = nj4::JAB_To_CXYZ(c.black);
    // These keys hold cube coordinates, unlike the same keys in the white-point section, which
    // hold the paper's XYZ.
    ini.writeString(kBlackPointSection, kX, number(black.u));
    ini.writeString(kBlackPointSection, kY, number(black.v));
    ini.writeString(kBlackPointSection, kZ, number(black.w));

    nj4::SaveGamutToIni(ini, c.boundary);
    for (std::size_t intent = 0; intent < c.intents.size(); ++intent)
        nj4::SaveGmaSection(c.intents[intent], IntentGmaSection(int(intent)), ini);
    // Written from the same settings as intent 0's own section, so the two agree.
    nj4::SaveGmaSection(c.intents[0], kSettingsGmaSection, ini);
    return ini.text();
}

}  // namespace nj4::profilebuild
