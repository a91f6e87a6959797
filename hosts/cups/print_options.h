// What a CUPS job asks of the driver: the job's options (the PPD's defaults
// overlaid with the job's own -o options) read into driver terms.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace nj4::cups {

using OptionMap = std::map<std::string, std::string>;

struct ProfileChoice {
    enum class Kind { None, Closest, File };
    Kind kind = Kind::Closest;
    std::string fileName;  // Kind::File: a name in the profiles folder or a path
};

struct PrintOptions {
    std::string printMode = "NORMAL";  // DRAFT, NORMAL, HIRES or CUSTOM
    int ditherMethod = 0;              // 0 error diffusion, 1..5 screens
    int noise = 5;                     // screen noise amplitude 0..128
    int inkSet = 0;                    // index of the ink set name table
    std::optional<int> dotStyle;       // unset: what the print mode sets
    std::optional<int> passes;         // unset: what the print mode sets
    bool unidirectional = false;
    bool defaultScreenAngles = true;  // the dialog's default angles; false: the driver's saved ones
    ProfileChoice profile;
    bool useDefaultSeparation = false;
    bool forceGmaOff = false;
    bool noTableCache = false;
};

// Reads the options this driver knows; others are ignored. Throws
// std::invalid_argument naming every option and value it did not accept,
// "Unsupported value "V" for option O", joined by "; ".
PrintOptions parsePrintOptions(const OptionMap& options);
// The same, with the refusals appended to `problems` (the refused options
// keep their defaults).
PrintOptions parsePrintOptions(const OptionMap& options, std::string& problems);

// The value of OSTRANDRIP_SWITCHES for the plug-in: `inherited` (the
// environment's list, e.g. a debug-print-mode set for the server) with the
// job's three switches added.
std::string switchesFor(const PrintOptions& options, const std::string& inherited);

// The ink set names of the driver, index = ink set number.
const char* inkSetName(int inkSet);

}  // namespace nj4::cups
