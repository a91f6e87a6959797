#include "plugin_data_edit.h"

#include <cstring>
#include <stdexcept>

namespace nj4::cups {

namespace {

struct PrintMode {
    const char* name;
    std::int32_t resolution;
    std::int32_t passes;
};
constexpr PrintMode kDraft{"DRAFT", 150, 2};
constexpr PrintMode kNormal{"NORMAL", 300, 4};
constexpr PrintMode kHiRes{"HIRES", 300, 4};
constexpr const char* kCustomMode = "CUSTOM";
constexpr std::int32_t kModeDotStyle = 0;

void setPrintMode(PluginData& d, const std::string& name) {
    PrintMode mode = kNormal;
    for (const PrintMode& m : {kDraft, kNormal, kHiRes})
        if (name == m.name) mode = m;
    d.XResolution = d.YResolution = mode.resolution;
    d.Passes = mode.passes;
    d.DotStyle = kModeDotStyle;
}

}  // namespace

void setCountedString(std::uint8_t (&field)[NJ4_COUNTED_STRING_SIZE], const std::string& text) {
    if (text.size() >= NJ4_COUNTED_STRING_SIZE)
        throw std::invalid_argument("Name longer than 255 characters: " + text);
    field[0] = std::uint8_t(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

void applyPrintOptions(PluginData& d, const PrintOptions& o, const PageMedia& media, std::int32_t rasterDpiX,
                       std::int32_t rasterDpiY) {
    if (o.printMode == kCustomMode) {
        d.XResolution = rasterDpiX;
        d.YResolution = rasterDpiY;
    } else {
        setPrintMode(d, o.printMode);
    }
    if (o.passes) d.Passes = *o.passes;
    if (o.dotStyle) d.DotStyle = *o.dotStyle;
    d.DitherMethod = o.ditherMethod;
    d.Noise = o.noise;
    d.InkSet = o.inkSet;
    d.Unidirectional = o.unidirectional ? 1 : 0;
    d.RollMedia = media.roll ? 1 : 0;
    if (media.roll) {
        d.RollWidthIndex = media.rollWidthIndex;
    } else {
        d.CustomWidth = media.widthMm;
        d.CustomLength = media.lengthMm;
    }
}

void applyProfile(PluginData& d, const std::string& path, const NJ4_UcrSettings& ucr) {
    setCountedString(d.ProfileName, path);
    const std::int32_t mode = d.UcrSettings.Mode;
    d.UcrSettings = ucr;
    d.UcrSettings.Mode = mode;
}

void clearProfile(PluginData& d) { d.ProfileName[0] = 0; }

std::string profileName(const PluginData& d) {
    return std::string(reinterpret_cast<const char*>(d.ProfileName + 1), d.ProfileName[0]);
}

}  // namespace nj4::cups
