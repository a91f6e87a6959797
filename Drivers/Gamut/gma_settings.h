// The gamut-mapping record GmaSettings (1552 bytes, a stored format inside
// the driver settings record), its defaults and its INI section form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <type_traits>

#include "Drivers/Gamut/color_geometry.h"

namespace nj4::platform {
class IniFile;
}

namespace nj4 {

// A counted string: length byte then up to N characters.
template <std::size_t N>
struct CountedString {
    std::uint8_t length = 0;
    char chars[N] = {};

    std::string str() const { return std::string(chars, length <= N ? length : N); }
    void set(const std::string& s) {
        length = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
        for (std::size_t i = 0; i < N; ++i) chars[i] = i < length ? s[i] : '\0';
    }
};

constexpr int kGmaAnchorCount = 12;
constexpr int kGmaAnchorParams = 10;

// Anchor parameter indices.
constexpr int kParamHueShift = 0;
constexpr int kParamTargetSpread = 1;  // also the K Clip cusp chroma
constexpr int kParamTarget = 2;
constexpr int kParamLightnessSkew = 3;
constexpr int kParamLightnessRange = 4;
constexpr int kParamChromaRange = 5;
constexpr int kParamPolarBlend = 6;

// A hue shift parameter of 1 turns the hue by 50 degrees (in radians here).
inline constexpr double kHueShiftRange = 50 * kRadiansPerDegree;

// Compression methods.
constexpr int kMethodDefault = 0;
constexpr int kMethodKneeClip = 1;

struct GmaHueAnchor {
    double hue = 0;          // radians
    std::int32_t color = 0;  // display colour, red in the low byte
    CountedString<27> name;
    double params[kGmaAnchorParams] = {};
};
static_assert(sizeof(GmaHueAnchor) == 120);
static_assert(offsetof(GmaHueAnchor, color) == 8);
static_assert(offsetof(GmaHueAnchor, name) == 12);
static_assert(offsetof(GmaHueAnchor, params) == 40);

struct GmaSettings {
    CountedString<40> description;
    std::int32_t intent = 0;  // rendering intent code 0..5
    std::int32_t method = 0;  // kMethodDefault or kMethodKneeClip
    double value0 = 0;        // stored and loaded only
    double clipping = 0.85;   // fraction of the printer distance kept unchanged
    double contrast = 0.44;   // contrast curve strength 0..1
    double saturation = 0.5;  // chroma factor = 2 * saturation
    double brightness = 0.5;  // shifts the source black of the contrast curve
    double gamma = 0.38;      // lightness exponent above black
    GmaHueAnchor anchors[kGmaAnchorCount];
    std::uint8_t disabled = 0;  // 1: the whole transform is skipped
};
static_assert(sizeof(GmaSettings) == 1552);
static_assert(offsetof(GmaSettings, intent) == 44);
static_assert(offsetof(GmaSettings, method) == 48);
static_assert(offsetof(GmaSettings, value0) == 56);
static_assert(offsetof(GmaSettings, clipping) == 64);
static_assert(offsetof(GmaSettings, contrast) == 72);
static_assert(offsetof(GmaSettings, saturation) == 80);
static_assert(offsetof(GmaSettings, brightness) == 88);
static_assert(offsetof(GmaSettings, gamma) == 96);
static_assert(offsetof(GmaSettings, anchors) == 104);
static_assert(offsetof(GmaSettings, disabled) == 1544);
static_assert(std::is_trivially_copyable_v<GmaSettings>);  // copied byte for byte

// Intent names by code 0..5 ("Default", "Accurate", ...); "" outside.
const char* GmaIntentName(int intent);

// Defaults: description "UNTITLED", intent 0, method 0, the five global
// values, the twelve fixed anchors with all parameters 0. The disabled flag
// and value0 keep their previous contents.
void InitGmaSettings(GmaSettings& g);
// A record with the defaults, disabled 0 and value0 0.
GmaSettings DefaultGmaSettings();

// Module state of the gamut mapping besides the grids.
struct GmaState {
    GmaState() { working = DefaultGmaSettings(); }
    GmaSettings working;                // the record the transform reads
    bool lcMap = false;                 // lightness/chroma adjustments on
    std::filesystem::path profileFile;  // remembered by LoadProfileGma
};

// GMA section keys: DESC, RI#, M#, GMA (six values + "0"), H0..H11 (ten
// parameters + "0"), DISSABLED (read only). Numbers use four decimals and a
// full stop whatever the locale.
//
// LoadGmaSection starts from InitGmaSettings and keeps current values as
// defaults for missing keys; sets lcMap when `state` is given. A GMA item
// that is not a number throws std::invalid_argument naming the key (anchors
// read so far stay as read); an H# item that is missing or not a number
// becomes 0.
void LoadGmaSection(GmaSettings& g, const std::string& section, const platform::IniFile& ini,
                    GmaState* state = nullptr);
void SaveGmaSection(const GmaSettings& g, const std::string& section, platform::IniFile& ini);
// File forms (the save keeps the rest of the file).
void LoadGmaSection(GmaSettings& g, const std::string& section, const std::filesystem::path& file,
                    GmaState* state = nullptr);
void SaveGmaSection(const GmaSettings& g, const std::string& section, const std::filesystem::path& file);

// "1.0000,2.5000,...,0": values with four decimals and a trailing "0" item.
std::string FormatGmaList(const double* values, int count);

}  // namespace nj4
