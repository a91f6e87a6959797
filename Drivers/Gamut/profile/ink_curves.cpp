/*
 * Builds the 256-entry lookup curves of a profile, from a formula or from comma-separated INI
 * text. LoadProfileCurves first gives all sixteen curves a default and then lets ReadCurveList
 * replace them, so a list of the wrong length leaves the default standing. The loaded flag is set
 * last, once both groups are filled.
 */
#include "Drivers/Gamut/profile/ink_curves.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "Drivers/Gamut/profile/profile_ini.h"

namespace nj4 {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Empty items are kept, so the count is always the number of commas plus one, and a trailing comma
// adds an item. At the last item the length exceeds the text and substr stops at its end.
std::vector<std::string> splitAtCommas(const std::string& list) {
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// from_chars takes neither leading blanks nor a plus sign, so both are removed first. The whole
// text must be used up: "12x" fails, and so does a number too large for long.
bool parseInteger(const std::string& text, long& value) {
    std::string t = trimmed(text);
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    const char* end = t.data() + t.size();
    const auto result = std::from_chars(t.data(), end, value);
    return !t.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

Curve IdentityCurve() {
    Curve c{};
    for (int i = 0; i < 256; ++i) c[i] = static_cast<std::uint8_t>(i);
    return c;
}

// With gamma 2, entry 128 is 128 * 128 / 255 = 64.25, stored as 64.
Curve GammaCurve(double gamma) {
    Curve c{};
    for (int i = 0; i < 256; ++i) c[i] = static_cast<std::uint8_t>(std::nearbyint(255.0 * std::pow(i / 255.0, gamma)));
    return c;
}

void ReadCurveList(const std::string& list, Curve& curve) {
    const std::vector<std::string> items = splitAtCommas(list);
    if (items.size() != curve.size()) return;
    // Items are collected apart from the target, so a bad item halfway never leaves a mixture of
    // old and new values.
    Curve parsed{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        long v = 0;
        if (!parseInteger(items[i], v)) {
            curve = IdentityCurve();
            return;
        }
        // Only the low byte is kept: 256 becomes 0 and -1 becomes 255.
        parsed[i] = static_cast<std::uint8_t>(static_cast<unsigned long>(v) & 0xFFu);
    }
    curve = parsed;
}

void LoadProfileCurves(ProfileCurves& curves, const platform::IniFile& profile, double gamma) {
    // Gamma 0 means "use the profile's own ink lists"; the exponent 1 then makes the default the
    // identity.
    const double g = gamma == 0.0 ? 1.0 : gamma;
    const Curve inkDefault = GammaCurve(g);
    for (int n = 0; n < 8; ++n) {
        curves.ink[n] = inkDefault;
        curves.blackGen[n] = IdentityCurve();
    }
    if (gamma == 0.0) {
        for (int n = 0; n < 8; ++n)
            ReadCurveList(ReadProfileString(profile, kCurvesSection, kInkCurveKeys[n], ""), curves.ink[n]);
    }
    for (int n = 0; n < 8; ++n)
        ReadCurveList(ReadProfileString(profile, kBlackGenSection, kBlackGenKeys[n], ""), curves.blackGen[n]);
    curves.loaded = true;
}

void LoadProfileCurves(ProfileCurves& curves, const std::filesystem::path& fileName, double gamma) {
    LoadProfileCurves(curves, OpenProfileIni(fileName), gamma);
}

}  // namespace nj4
