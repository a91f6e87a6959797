/*
 * Edits the driver's settings record in place, from the job's options, the page's media and the
 * chosen profile. Fields that a choice does not concern keep what the record already held, so the
 * result depends on the record passed in. The print options go in before a profile is searched
 * for, since that search reads the ink set and resolution from the record.
 */
#include "plugin_data_edit.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "novajet4/print_modes.h"
#include "novajet4/screen_angles.h"

namespace nj4::cups {

namespace {

void setPrintMode(PluginData& d, const std::string& name) {
    const PrintModeSettings& mode = PrintModeNamed(name);
    d.XResolution = d.YResolution = mode.resolution;
    d.Passes = mode.passes;
    d.DotStyle = kPrintModeDotStyle;
}

}  // namespace

void setCountedString(std::uint8_t (&field)[NJ4_COUNTED_STRING_SIZE], const std::string& text) {
    // The length has to fit the single byte in front of the text; no terminating zero is written.
    if (text.size() >= NJ4_COUNTED_STRING_SIZE) throw std::invalid_argument("Name longer than 255 characters: " + text);
    field[0] = std::uint8_t(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

void applyPrintOptions(PluginData& d, const PrintOptions& o, const PageMedia& media, std::int32_t rasterDpiX,
                       std::int32_t rasterDpiY) {
    // A custom mode sets the resolution alone: passes and dot style stay as the record had them
    // unless the options below name them.
    if (o.printMode == kCustomPrintMode) {
        d.XResolution = rasterDpiX;
        d.YResolution = rasterDpiY;
    } else {
        setPrintMode(d, o.printMode);
    }
    // Has to follow the print mode, which would otherwise overwrite the explicit values.
    if (o.passes) d.Passes = *o.passes;
    if (o.dotStyle) d.DotStyle = *o.dotStyle;
    d.DitherMethod = o.ditherMethod;
    d.Noise = o.noise;
    d.InkSet = o.inkSet;
    d.Unidirectional = o.unidirectional ? 1 : 0;
    if (o.defaultScreenAngles) std::copy(kDefaultScreenAngles.begin(), kDefaultScreenAngles.end(), d.ScreenAngles);
    d.RollMedia = media.roll ? 1 : 0;
    // Only the fields of the selected media kind are written; those of the other kind keep their
    // old values.
    if (media.roll) {
        d.RollWidthIndex = media.rollWidthIndex;
    } else {
        d.CustomWidth = media.widthMm;
        d.CustomLength = media.lengthMm;
    }
}

void applyProfile(PluginData& d, const std::string& path, const NJ4_UcrSettings& ucr) {
    setCountedString(d.ProfileName, path);
    // The profile's curve and ink limit replace the record's, but the mode already set there
    // survives the copy.
    const std::int32_t mode = d.UcrSettings.Mode;
    d.UcrSettings = ucr;
    d.UcrSettings.Mode = mode;
}

void clearProfile(PluginData& d) { d.ProfileName[0] = 0; }

std::string profileName(const PluginData& d) {
    return std::string(reinterpret_cast<const char*>(d.ProfileName + 1), d.ProfileName[0]);
}

}  // namespace nj4::cups
