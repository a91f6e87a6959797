// `novajet4 profile info FILE` and `novajet4 profile find`: what a profile
// says about itself and which installed profile fits the current settings.
#include "profile_info.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "command.h"
#include "hosts/cli/option_reader.h"
#include "host_folders.h"
#include "hosts/loader/host_session.h"
#include "hosts/loader/ucr_record.h"
#include "novajet4/ink_sets.h"
#include "novajet4/system_paths.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace nj4::cli {

namespace {

// Prints what a profile file says about itself, and picks from a folder the profile that best fits
// the wanted settings. Both commands take the current settings from readStoredSettings, which asks
// the driver through a host session. The info command needs only their ucr part, while find lets
// its options replace single fields. It then reads the search record of the current profile, turns
// it into the wanted record and has the folder's profiles scored against that.
int fail(const char* command, const std::string& message, int status) {
    std::fprintf(stderr, "novajet4 profile %s: %s\n", command, message.c_str());
    return status;
}

void printSearchRecord(const ProfileSearchInfo& s) {
    std::printf("\n[Search record]\n");
    std::printf("profileCategory\t%s\n", s.profileCategory.c_str());
    std::printf("genericProfile\t%d\n", s.genericProfile ? 1 : 0);
    std::printf("printerCategory\t%s\n", s.printerCategory.c_str());
    std::printf("inkSetName\t%s\n", s.inkSetName.c_str());
    std::printf("inkCategory\t%s\n", s.inkCategory.c_str());
    std::printf("mediaCategory\t%s\n", s.mediaCategory.c_str());
    std::printf("outputCategory\t%s\n", s.outputCategory.c_str());
    std::printf("resolution\t%d x %d\n", s.xResolution, s.yResolution);
    std::printf("ucr\t%.4f, %.4f, %.4f, %.4f\n", s.ucrX1, s.ucrY1, s.ucrX2, s.ucrY2);
    std::printf("ucrMaxInk\t%d\n", s.ucrMaxInk);
    std::printf("ucrMode\t%d\n", s.ucrMode);
    std::printf("inkSet\t%d\n", s.inkSet);
}

const char* kFindUsage =
    "usage: novajet4 profile find [--profiles DIR] [--ink-set NAME|N] [--resolution DPI] [--profile FILE]\n";

}  // namespace

// The settings as a job would see them: the driver's record through
// Get_Plugin_Data, with the host's own settings (when stored) handed over
// first.
StoredSettings readStoredSettings() {
    HostSession session(PluginLibrary(), DataFolder());
    // Has to come before data() is called, so that the record copied below already holds the
    // host's own settings.
    session.applyHostSettings();
    const PluginData d = session.data();
    StoredSettings s;
    s.saved = true;
    // The name is stored with its length in the first byte and the text after it, so the bytes 3,
    // 'a', 'b', 'c' give "abc". The length is passed on because no closing zero is relied upon.
    s.profileName.assign(reinterpret_cast<const char*>(d.ProfileName + 1), d.ProfileName[0]);
    s.ucr = ucrOfRecord(d.UcrSettings);
    // The record's GMA block holds the engine's GmaSettings byte for byte
    // (a trivially copyable type).
    static_assert(sizeof s.gma == sizeof d.GmaSettings);
    // The assertion above ties the two sizes together, so this copy cannot run past either block.
    // It compares sizes only: reordered fields of the same total size would still compile and give
    // wrong values.
    std::memcpy(static_cast<void*>(&s.gma), &d.GmaSettings, sizeof s.gma);
    s.haveGma = true;
    s.xResolution = d.XResolution;
    s.inkSet = d.InkSet;
    return s;
}

std::filesystem::path profilesFolder() {
    return GetPath("ProfileDir", platform::RegistryStore::user(), PlatformPathDefaults());
}

int runProfileInfo(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0] == "--help") {
        std::fputs("usage: novajet4 profile info FILE\n", stderr);
        return kExitUsage;
    }
    const std::filesystem::path file = args[0];
    std::error_code ec;
    // The error_code form reports trouble by returning false instead of throwing. A missing file
    // and a folder therefore both end in the same message.
    if (!std::filesystem::is_regular_file(file, ec)) return fail("info", "cannot read " + file.string(), kExitUsage);
    for (const std::string& line : ProfileInfoLines(file)) std::printf("%s\n", line.c_str());
    printSearchRecord(ReadProfileSearchInfo(file, readStoredSettings().ucr));
    return kExitOk;
}

int runProfileFind(const std::vector<std::string>& args) {
    // Read before the options, so each option overrides one field and the others keep the driver's
    // values.
    StoredSettings current = readStoredSettings();
    std::filesystem::path folder = profilesFolder();
    OptionReader in(args);
    while (in.next()) {
        const std::string& a = in.arg();
        if (a == "--help") {
            std::fputs(kFindUsage, stdout);
            return kExitOk;
        }
        // Apart from --help, each option takes a value, so it is fetched once here before the
        // names are compared.
        const auto given = in.value();
        if (!given) return fail("find", "missing value after " + a + "\n" + kFindUsage, kExitUsage);
        const std::string& value = *given;
        if (a == "--profiles") {
            folder = value;
        } else if (a == "--profile") {
            current.profileName = value;
        } else if (a == "--resolution") {
            // The range makes the cast below lossless and refuses 0 and negative numbers.
            const auto dpi = wholeNumber(value, 1, std::numeric_limits<std::int32_t>::max());
            if (!dpi) return fail("find", "bad resolution " + value, kExitUsage);
            current.xResolution = std::int32_t(*dpi);
        } else if (a == "--ink-set") {
            // A whole number within the table is taken as the index, so "2" selects entry 2 and
            // the loop does not run. Other text is compared with the names exactly, including
            // upper and lower case, and the first match ends the loop.
            std::optional<long> index = wholeNumber(value, 0, kInkSetNameCount - 1);
            for (int n = 0; !index && n < kInkSetNameCount; ++n)
                if (value == kInkSetNames[n]) index = n;
            if (!index) return fail("find", "unknown ink set " + value, kExitUsage);
            current.inkSet = int(*index);
        } else {
            return fail("find", "unknown option " + a + "\n" + kFindUsage, kExitUsage);
        }
    }
    const std::filesystem::path currentProfile = ResolveProfilePath(current.profileName, platform::hostProgramFolder());
    // Guards the name lookup below: an index outside the table, such as -1, takes the name of
    // entry 0. The number handed to WantedProfileRecord is still the one in the settings.
    const int inkSet = current.inkSet >= 0 && current.inkSet < kInkSetNameCount ? current.inkSet : 0;
    const ProfileSearchInfo wanted = WantedProfileRecord(ReadProfileSearchInfo(currentProfile, current.ucr),
                                                         current.inkSet, kInkSetNames[inkSet], current.xResolution);

    const BestProfile best = FindBestProfile(wanted, folder, current.ucr);
    // An empty path means that no candidate was found, which returns kExitFailed, unlike the
    // argument errors above. Otherwise the best score wins, however low it is.
    if (best.path.empty()) return fail("find", "no profile (*.icc) in " + folder.string(), kExitFailed);
    std::printf("%s\tscore %d\n", best.path.string().c_str(), best.score);
    return kExitOk;
}

}  // namespace nj4::cli
