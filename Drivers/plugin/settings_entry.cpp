/*
 * Prepares the plug-in's settings at the start and lets the host change them by selector number
 * and text. InitializePlugin fills the record from the registry or with defaults; SetDatatype and
 * GetDatatype then convert single fields from and to text, and ChooseData opens the dialogs or
 * reads GMA settings from the profile. They share the record in Driver, so a value set through one
 * is what the others see.
 */
#include "Drivers/plugin/settings_entry.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Drivers/Gamut/profile_keys.h"
#include "Drivers/plugin/failure_report.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/plugin/driver_dialogs.h"
#include "Drivers/plugin/gma_preview_choice.h"
#include "Drivers/plugin/profile_choice.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/plugin/profile_calls.h"
#include "Drivers/plugin/settings_record.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

// The GMA preset and the host window can only be set; GetDatatype answers them with an empty text.
enum Selector : std::int32_t {
    kSelProfileName = 10,
    kSelOutputFile = 14,
    kSelPrinterIndex = 15,
    kSelXResolution = 17,
    kSelYResolution = 18,
    kSelCustomWidth = 19,
    kSelCustomLength = 20,
    kSelGmaPreset = 21,
    kSelHostWindow = 23,
};

// An identifier of the profile loader that stays the same from run to run:
// its offset inside the loaded library.
std::string ProfileLoaderId() {
    auto fn = &LoadProfile;
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(fn);
    Dl_info info{};
    // Subtracting the load base turns 0x7F0000012340 with base 0x7F0000000000 into 00012340; if
    // the lookup fails, the absolute address is used.
    if (dladdr(reinterpret_cast<void*>(fn), &info) && info.dli_fbase)
        address -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    char text[9];
    // The mask keeps 32 bits, so the text is exactly eight hex digits and fits the nine bytes with
    // its terminator.
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address & 0xFFFFFFFFu));
    return text;
}

bool SetRounded(float& field, const std::string& text) {
    double v;
    if (!ParseReal(text, v)) return false;
    // In the default rounding mode halves go to the even neighbour: 902.5 becomes 902 and 903.5
    // becomes 904.
    field = static_cast<float>(std::nearbyint(v));
    return true;
}

bool SetInt(std::int32_t& field, const std::string& text) { return ParseInt32(text, field); }

}  // namespace

bool ParseInt32(const std::string& text, std::int32_t& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the last character, so "12a" fails; the check on the first
    // character is needed because strtoll itself skips leading spaces.
    if (errno || end != text.c_str() + text.size() || text.front() == ' ') return false;
    // Catches numbers such as 2147483648, which fit a long long but not the field; errno has
    // already caught those too large for a long long.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ParseReal(const std::string& text, double& value) {
    if (text.empty() || text.front() == ' ') return false;
    // strtod follows the C locale the library never changes: a full stop.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod reads "inf" and "nan" as numbers and turns "1e999" into infinity, so the finite check
    // is what keeps these out of the settings.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string FormatSingle(float value) {
    // General format with 15 significant digits, halves rounded away from
    // zero (902.4 as a single is 902.4000244140625 and reads 902.400024414063).
    constexpr int kDigits = 15;
    const double v = value;
    // Handled first because the digit code below needs a finite value with a nonzero leading
    // digit; a negative zero also gives "0".
    if (v == 0 || !std::isfinite(v)) return v == 0 ? "0" : (std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF"));
    char exact[80];
    std::snprintf(exact, sizeof exact, "%.40e", std::fabs(v));  // d.ddd...e+XX, exact in glibc
    std::string digits;
    for (const char* p = exact; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exponent = std::atoi(std::strchr(exact, 'e') + 1);
    // The sixteenth digit decides: for 902.4000244140625 it is the final 5, so the fifteen digits
    // 902400024414062 are raised by one at the end.
    const bool roundUp = digits[kDigits] >= '5';
    digits.resize(kDigits);
    if (roundUp) {
        int i = kDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    // For 2 to the power 50, 1125899906842624, the exponent is 15 and the text
    // 1.12589990684262E+15.
    if (exponent < -5 || exponent >= kDigits) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%+d", exponent);
        return out + e;
    }
    // For 0.03125 the exponent is -2 and the digits are 3125, which gives one zero after the
    // point.
    if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto intDigits = static_cast<std::size_t>(exponent + 1);
    // Trailing zeros were stripped above, so 300 arrives as the digit 3 with exponent 2 and gets
    // its two zeros back.
    if (digits.size() <= intDigits) return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
}

void InitializePlugin(Driver& d) {
    // Each step runs whatever the one before did; a failure is a warning.
    try {
        LoadMonitorAtStart(d);
    } catch (const std::exception& e) {
        d.Ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    try {
        platform::writePrivateProfileString(kLogSection, kLogKey, ProfileLoaderId(), kLogFile);
    } catch (...) {
        ReportCurrentFailure(d, platform::MessageKind::Warning);
    }
    // Stays false when loading throws, so a failed read ends in the defaults just as a missing
    // record does.
    bool loaded = false;
    try {
        loaded = LoadSettings(d.Data, d.Registry());
    } catch (...) {
        ReportCurrentFailure(d, platform::MessageKind::Warning);
    }
    if (loaded) return;
    try {
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
        SaveSettings(d.Data, d.Registry());
    } catch (...) {
        ReportCurrentFailure(d, platform::MessageKind::Warning);
    }
}

std::uint8_t SetDatatype(Driver& d, std::int32_t selector, const std::string& text) {
    PluginDataRecord& r = d.Data;
    switch (selector) {
    case kSelProfileName: r.ProfileName.set(text); return 1;
    case kSelOutputFile: r.OutputFile.set(text); return 1;
    case kSelPrinterIndex: return SetInt(r.PrinterIndex, text);
    case kSelXResolution: return SetInt(r.XResolution, text);
    case kSelYResolution: return SetInt(r.YResolution, text);
    case kSelCustomWidth: return SetRounded(r.CustomWidth, text);
    case kSelCustomLength: return SetRounded(r.CustomLength, text);
    case kSelGmaPreset: {
        std::int32_t intent;
        if (!ParseInt32(text, intent)) return 0;
        LoadGmaForIntent(*d.Colour, r.Gma, intent);
        RemapPreviewPalette(d.Preview, *d.Colour);
        return 1;
    }
    case kSelHostWindow: {
        std::int32_t window;
        if (!ParseInt32(text, window)) return 0;
        d.HostWindow = window;
        return 1;
    }
    // A selector without a setting counts as done, not as a failed conversion.
    default: return 1;
    }
}

std::string GetDatatype(const Driver& d, std::int32_t selector) {
    const PluginDataRecord& r = d.Data;
    switch (selector) {
    case kSelProfileName: return r.ProfileName.str();
    case kSelOutputFile: return r.OutputFile.str();
    case kSelPrinterIndex: return std::to_string(r.PrinterIndex);
    case kSelXResolution: return std::to_string(r.XResolution);
    case kSelYResolution: return std::to_string(r.YResolution);
    case kSelCustomWidth: return FormatSingle(r.CustomWidth);
    case kSelCustomLength: return FormatSingle(r.CustomLength);
    default: return "";
    }
}

std::uint8_t ChooseData(Driver& d, std::int32_t selector) {
    DriverDialogs& dialogs = *d.Dialogs;
    switch (selector) {
    case kChooseSettings:
    case kChooseSettingsToo: return dialogs.Settings(d);
    case kChooseGmaPreview: return ChooseGmaPreview(d);
    case kChooseBlackGeneration: return dialogs.BlackGeneration(d);
    case kChooseProfileManager: {
        const auto path = dialogs.ProfileManager(d);
        // Without a chosen path no profile is applied and the host gets 0.
        if (!path) return 0;
        ApplyProfile(d.Data, d.Profile.ucr, *path);
        return 1;
    }
    case kChooseProfileGma: {
        const auto file = ResolveProfilePath(d.Data.ProfileName.str(), platform::hostProgramFolder());
        // A section that cannot be read is passed over, and the host still gets 1.
        try {
            LoadGmaSection(d.Data.Gma, profile_keys::kSettingsGmaSection, file);
        } catch (const std::exception&) {}
        return 1;
    }
    default: return 0;
    }
}

}  // namespace nj4
