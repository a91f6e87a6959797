/*
 * Converts a gamut-mapping record to and from an INI section and supplies its defaults. Loading
 * first resets the record, then overwrites it with the keys present, so the reset values serve as
 * fallbacks. Numbers are parsed and printed independently of the locale, and the six global values
 * are handled as one run of doubles in member order. The file forms only wrap the versions that
 * take an open INI object.
 */
#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/profile_keys.h"
#include "Drivers/Gamut/color_geometry.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/ini.h"

namespace nj4 {
namespace {

// Matches the capacity of GmaSettings::description.
constexpr std::size_t kDescriptionLength = 40;
constexpr int kGmaValueCount = 6;
constexpr int kListDecimals = 4;

constexpr const char* kKeyDescription = profile_keys::kGmaDescription;
constexpr const char* kKeyIntent = profile_keys::kGmaIntent;
constexpr const char* kKeyMethod = profile_keys::kGmaMethod;
constexpr const char* kKeyValues = profile_keys::kGmaValues;
constexpr const char* kKeyAnchorPrefix = profile_keys::kGmaAnchorPrefix;
constexpr const char* kKeyDisabled = profile_keys::kGmaDisabled;

struct AnchorDefault {
    const char* name;
    double hueDegrees;
    int r, g, b;
};

// Hues must stay in ascending order: the interpolation in the transform looks for a hue between
// neighbouring entries.
constexpr AnchorDefault kAnchors[kGmaAnchorCount] = {
    {"Maroon", 6.97, 255, 0, 128},   {"Red", 27.1, 255, 0, 0},        {"Orange", 47.78, 255, 128, 0},
    {"Yellow", 102.64, 255, 255, 0}, {"Lime", 136.7, 128, 255, 0},    {"Green", 147.19, 0, 255, 0},
    {"Jade", 160.76, 0, 255, 128},   {"Cyan", 197.87, 0, 255, 255},   {"Aqua", 244.56, 0, 128, 255},
    {"Blue", 263.37, 0, 0, 255},     {"Purple", 295.47, 128, 0, 255}, {"Magenta", 336.81, 255, 0, 255},
};

constexpr const char* kIntentNames[] = {"Default", "Accurate", "Saturation", "Photo", "Pleasant", "Logo"};

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// Empty text gives one empty item, and a trailing comma adds an empty item at the end. Callers can
// therefore index by position, blanks included.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.push_back(Trim(std::string_view(text).substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// A decimal number with a full stop, whatever the locale.
bool ParseNumber(const std::string& item, double& out) {
    const char* begin = item.data();
    const char* end = begin + item.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    // Requiring ptr == end rejects trailing text such as "0.85x".
    return ec == std::errc() && ptr == end;
}

std::string FormatNumber(double v) {
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, kListDecimals);
    // Reached when a value is too long for the buffer in fixed notation, such as 1e60.
    if (ec != std::errc()) return "0.0000";
    return std::string(buf, ptr);
}

// The member order is the order in the stored list: item 0 is value0, item 1 clipping, item 5
// gamma. Reordering the members would change the meaning of existing profiles.
double* GlobalValues(GmaSettings& g) { return &g.value0; }
const double* GlobalValues(const GmaSettings& g) { return &g.value0; }

static_assert(offsetof(GmaSettings, gamma) - offsetof(GmaSettings, value0) == (kGmaValueCount - 1) * sizeof(double),
              "the six global values are consecutive");

std::string AnchorKey(int n) { return kKeyAnchorPrefix + std::to_string(n); }

}  // namespace

const char* GmaIntentName(int intent) {
    return intent >= 0 && intent < int(std::size(kIntentNames)) ? kIntentNames[intent] : "";
}

void InitGmaSettings(GmaSettings& g) {
    g.description.set("UNTITLED");
    g.intent = 0;
    g.method = kMethodDefault;
    g.clipping = 0.85;
    g.contrast = 0.44;
    g.saturation = 0.5;
    g.brightness = 0.5;
    g.gamma = 0.38;
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        GmaHueAnchor& a = g.anchors[n];
        const AnchorDefault& d = kAnchors[n];
        a.hue = d.hueDegrees * kPi / 180;
        // Red goes in the low byte: Orange (255, 128, 0) becomes 255 + 128 * 256 = 33023.
        a.color = d.r | (d.g << 8) | (d.b << 16);
        a.name.set(d.name);
        for (double& p : a.params) p = 0;
    }
}

GmaSettings DefaultGmaSettings() {
    GmaSettings g;
    std::memset(static_cast<void*>(&g), 0, sizeof g);  // padding too, so records compare and checksum byte for byte
    InitGmaSettings(g);
    return g;
}

std::string FormatGmaList(const double* values, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += FormatNumber(values[i]) + ",";
    // The closing item has no value behind it. Six values thus read back as seven items, and the
    // loader stops after the sixth.
    return out + "0";
}

void LoadGmaSection(GmaSettings& g, const std::string& section, const platform::IniFile& ini, GmaState* state) {
    // Must come before the reads, which take their fallbacks from g. The reset leaves the disabled
    // flag alone, so with its key missing the flag g had before survives.
    InitGmaSettings(g);
    std::string desc = ini.readString(section, kKeyDescription, g.description.str());
    g.description.set(desc.substr(0, kDescriptionLength));
    g.intent = static_cast<std::int32_t>(ini.readInteger(section, kKeyIntent, g.intent));
    g.method = static_cast<std::int32_t>(ini.readInteger(section, kKeyMethod, g.method));
    g.disabled = ini.readBool(section, kKeyDisabled, g.disabled != 0) ? 1 : 0;
    // Set before the values are parsed, so it stays on even if a bad number throws below.
    if (state) state->lcMap = true;

    if (ini.keyExists(section, kKeyValues)) {
        const std::vector<std::string> items = SplitList(ini.readString(section, kKeyValues, ""));
        // A list with fewer than six items is ignored as a whole and the defaults stand.
        if (items.size() > 5) {
            double* values = GlobalValues(g);
            for (std::size_t i = 0; i < kGmaValueCount && i < items.size(); ++i) {
                // On a throw the items before the bad one are already stored, while the anchor
                // parameters are still 0 from the reset.
                if (!ParseNumber(items[i], values[i]))
                    throw std::invalid_argument("'" + items[i] + "' is not a valid floating point value (key " +
                                                kKeyValues + " of section " + section + ")");
            }
        }
    }
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const std::string key = AnchorKey(n);
        if (!ini.keyExists(section, key)) continue;
        const std::vector<std::string> items = SplitList(ini.readString(section, key, ""));
        for (int i = 0; i < kGmaAnchorParams; ++i) {
            double v = 0;
            // v is cleared again because a rejected item may have set it: "0.5x" stores 0.5 before
            // the trailing text is noticed.
            if (i >= int(items.size()) || !ParseNumber(items[i], v)) v = 0;
            g.anchors[n].params[i] = v;
        }
    }
}

// Values are rounded to four decimals, so a reloaded record can differ slightly from the saved
// one. The disabled flag is not written.
void SaveGmaSection(const GmaSettings& g, const std::string& section, platform::IniFile& ini) {
    ini.writeString(section, kKeyDescription, g.description.str());
    ini.writeInteger(section, kKeyIntent, g.intent);
    ini.writeInteger(section, kKeyMethod, g.method);
    ini.writeString(section, kKeyValues, FormatGmaList(GlobalValues(g), kGmaValueCount));
    for (int n = 0; n < kGmaAnchorCount; ++n)
        ini.writeString(section, AnchorKey(n), FormatGmaList(g.anchors[n].params, kGmaAnchorParams));
}

void LoadGmaSection(GmaSettings& g, const std::string& section, const std::filesystem::path& file, GmaState* state) {
    LoadGmaSection(g, section, platform::IniFile(file), state);
}

void SaveGmaSection(const GmaSettings& g, const std::string& section, const std::filesystem::path& file) {
    // The existing file is opened first, so that its other sections are kept when the object is
    // saved.
    platform::IniFile ini(file);
    SaveGmaSection(g, section, ini);
    ini.save();
}

}  // namespace nj4
