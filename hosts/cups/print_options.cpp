/*
 * Turns the job's text options into typed settings and into the switch list for the driver's
 * environment. Each known option is looked up by name and handed to a small parser that throws on
 * a bad value; the reader catches that, notes it and goes on, so one pass gathers the refusals.
 * One form of the parser returns them as text and the other throws them as a single exception.
 */
#include "print_options.h"

#include "novajet4/ink_sets.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "novajet4/setting_ranges.h"

namespace nj4::cups {

namespace {

// The position is the number handed to the driver, so the order matters: K5 is 2.
constexpr std::array<const char*, 6> kDotStyleNames = {"N", "K4", "K5", "V1", "V2", "V3"};
constexpr std::array<const char*, 4> kPrintModes = {"DRAFT", "NORMAL", "HIRES", "CUSTOM"};
// The PPD's name for CUSTOM: PPD readers reserve the choice name "Custom".
constexpr std::string_view kPpdCustomMode = "CustomMode";
// The PPD choice that leaves a value to the print mode.
constexpr std::string_view kFromPrintMode = "Mode";
constexpr std::string_view kCustomPrefix = "Custom.";
// ScreenAngles: the settings dialog's default angles, or the driver's saved ones.
constexpr std::string_view kDefaultAngles = "Default";
constexpr std::string_view kSavedAngles = "Saved";

[[noreturn]] void reject(const std::string& option, const std::string& value) {
    throw std::invalid_argument("Unsupported value \"" + value + "\" for option " + option);
}

const std::string* find(const OptionMap& options, const char* name) {
    // An absent option gives a null pointer, which differs from an option present with an empty
    // value.
    auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
}

int parseInt(const std::string& option, const std::string& value, int low, int high) {
    int n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text has to be a number within the inclusive range. Empty text, "4x", "+4" and a
    // number too big for an int are refused.
    if (ec != std::errc() || end != value.data() + value.size() || n < low || n > high) reject(option, value);
    return n;
}

int parseInt(const std::string& option, const std::string& value, const IntRange& range) {
    return parseInt(option, value, range.low, range.high);
}

bool parseBool(const std::string& option, const std::string& value) {
    // Spelling is matched exactly, so "TRUE" or "1" is refused.
    static constexpr std::array<std::string_view, 4> yes = {"True", "true", "yes", "on"};
    static constexpr std::array<std::string_view, 4> no = {"False", "false", "no", "off"};
    for (auto y : yes)
        if (value == y) return true;
    for (auto n : no)
        if (value == n) return false;
    reject(option, value);
}

// Index of `value` in `names`, else its decimal number when that is in range.
template <std::size_t N>
int parseNamed(const std::string& option, const std::string& value, const std::array<const char*, N>& names) {
    // "K5" and "2" both give 2 for a dot style, while "6" is refused because the last index is 5.
    // An entry "?" cannot be picked by its name, only by its number.
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i] && value != "?") return int(i);
    return parseInt(option, value, 0, int(N) - 1);
}

ProfileChoice parseProfile(const std::string& value) {
    if (value == "None") return {ProfileChoice::Kind::None, {}};
    if (value == "Closest") return {ProfileChoice::Kind::Closest, {}};
    std::string_view name = value;
    // "Custom.My.icc" and "My.icc" name the same file. The None and Closest tests come first and
    // see the whole value, so "Custom.None" means a file called "None".
    if (name.substr(0, kCustomPrefix.size()) == kCustomPrefix) name.remove_prefix(kCustomPrefix.size());
    if (name.empty()) reject("ProfileName", value);
    return {ProfileChoice::Kind::File, std::string(name)};
}

}  // namespace

const char* inkSetName(int inkSet) {
    // Out-of-range numbers give "?" rather than null, so a caller can build a string from the
    // result directly.
    return inkSet >= 0 && inkSet < kInkSetNameCount ? kInkSetNames[std::size_t(inkSet)] : "?";
}

PrintOptions parsePrintOptions(const OptionMap& options) {
    std::string problems;
    PrintOptions o = parsePrintOptions(options, problems);
    if (!problems.empty()) throw std::invalid_argument(problems);
    return o;
}

PrintOptions parsePrintOptions(const OptionMap& options, std::string& problems) {
    PrintOptions o;
    // Reads one option; a value it refuses is noted and the next one is read,
    // so that one message names every bad value of the job.
    auto read = [&](const char* name, auto&& parse) {
        // An option the job does not name leaves the setting's default untouched.
        const std::string* v = find(options, name);
        if (!v) return;
        try {
            parse(*v);
        } catch (const std::invalid_argument& e) {
            // Text already in `problems` is kept and joined with "; ". Noise=abc and Passes=x give
            // two entries, in the order of the reads below rather than the job's. Other exception
            // types pass through to the caller.
            problems += (problems.empty() ? "" : "; ") + std::string(e.what());
        }
    };
    read("PrintMode", [&](const std::string& v) {
        // Both spellings end up as CUSTOM, the one value that applyPrintOptions compares with.
        if (v == kPpdCustomMode) {
            o.printMode = "CUSTOM";
            return;
        }
        bool known = false;
        for (auto m : kPrintModes) known = known || v == m;
        if (!known) reject("PrintMode", v);
        o.printMode = v;
    });
    read("DitherMethod",
         [&](const std::string& v) { o.ditherMethod = parseInt("DitherMethod", v, kDitherMethodRange); });
    read("Noise", [&](const std::string& v) { o.noise = parseInt("Noise", v, kNoiseRange); });
    read("InkSet", [&](const std::string& v) {
        o.inkSet = parseNamed("InkSet", v, kInkSetNames);
        if (!HasInkLayout(o.inkSet)) reject("InkSet", v);
    });
    read("DotStyle", [&](const std::string& v) {
        // "Mode" leaves the value unset, and applyPrintOptions then keeps what the print mode
        // wrote.
        if (v != kFromPrintMode) o.dotStyle = parseNamed("DotStyle", v, kDotStyleNames);
    });
    read("Passes", [&](const std::string& v) {
        if (v != kFromPrintMode) o.passes = parseInt("Passes", v, kPassesRange);
    });
    read("Unidirectional", [&](const std::string& v) { o.unidirectional = parseBool("Unidirectional", v); });
    read("ScreenAngles", [&](const std::string& v) {
        if (v != kDefaultAngles && v != kSavedAngles) reject("ScreenAngles", v);
        // False makes applyPrintOptions leave the angles in the settings record alone.
        o.defaultScreenAngles = v == kDefaultAngles;
    });
    read("ProfileName", [&](const std::string& v) { o.profile = parseProfile(v); });
    read("UseDefaultSeparation",
         [&](const std::string& v) { o.useDefaultSeparation = parseBool("UseDefaultSeparation", v); });
    read("ForceGmaOff", [&](const std::string& v) { o.forceGmaOff = parseBool("ForceGmaOff", v); });
    read("NoTableCache", [&](const std::string& v) { o.noTableCache = parseBool("NoTableCache", v); });
    return o;
}

std::string switchesFor(const PrintOptions& options, const std::string& inherited) {
    std::string list = inherited;
    // An inherited list "a" with only forceGmaOff set becomes "a,disable-gma". A false option
    // removes nothing from the inherited list, and a name already there is added again.
    auto add = [&list](bool on, const char* name) {
        if (!on) return;
        if (!list.empty()) list += ',';
        list += name;
    };
    add(options.useDefaultSeparation, "default-profile");
    add(options.forceGmaOff, "disable-gma");
    add(options.noTableCache, "disable-cached-lut");
    return list;
}

}  // namespace nj4::cups
