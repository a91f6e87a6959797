// `novajet4 profile info FILE` and `novajet4 profile find`: what a profile
// says about itself and which installed profile fits the current settings.
#include "profile_info.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "command.h"
#include "hosts/loader/host_settings.h"
#include "Drivers/plugin/registry_keys.h"
#include "novajet4/ink_sets.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace nj4::cli {

namespace {

constexpr std::size_t kRecordSize = 2248;
constexpr std::size_t kProfileNameOffset = 34;
constexpr std::size_t kUcrOffset = 296;
constexpr std::size_t kGmaOffset = 336;
constexpr std::size_t kXResolutionOffset = 1960;
constexpr std::size_t kInkSetOffset = 1968;


std::int32_t int32At(const std::vector<std::uint8_t>& b, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int n = 0; n < 4; ++n)
        v |= std::uint32_t(b[offset + n]) << (8 * n);
    return static_cast<std::int32_t>(v);
}

int fail(const char* command, const std::string& message, int status)
{
    std::fprintf(stderr, "novajet4 profile %s: %s\n", command, message.c_str());
    return status;
}

std::optional<int> parseInt(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        return std::nullopt;
    return static_cast<int>(v);
}

void printSearchRecord(const ProfileSearchInfo& s)
{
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

StoredSettings readStoredSettings()
{
    StoredSettings s;
    std::optional<std::vector<std::uint8_t>> blob;
    // The host's own settings win over the driver's record, as they do for a job.
    try {
        if (const auto host = LoadHostSettings(HostSettingsFile())) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&*host);
            blob.emplace(bytes, bytes + sizeof(PluginData));
        }
    } catch (const std::exception&) {
    }
    try {
        if (!blob)
            blob = platform::RegistryStore::user().readBinary(kRegistryKey, kRecordValueName);
    } catch (const std::exception&) {
    }
    if (!blob || blob->size() != kRecordSize)
        return s;
    const auto& b = *blob;
    s.saved = true;
    const std::size_t length = std::min<std::size_t>(b[kProfileNameOffset], 255);
    s.profileName.assign(reinterpret_cast<const char*>(b.data() + kProfileNameOffset + 1), length);
    std::memcpy(&s.ucr, b.data() + kUcrOffset, sizeof s.ucr);
    std::memcpy(&s.gma, b.data() + kGmaOffset, sizeof s.gma);
    s.haveGma = true;
    s.xResolution = int32At(b, kXResolutionOffset);
    s.inkSet = int32At(b, kInkSetOffset);
    return s;
}

std::filesystem::path profilesFolder()
{
    std::error_code ec;
    try {
        if (const auto stored = platform::RegistryStore::user().readString(kRegistryKey, "ProfileDir");
            stored && !stored->empty() && std::filesystem::is_directory(*stored, ec))
            return *stored;
    } catch (const std::exception&) {
    }
    const auto host = platform::hostProgramFolder();
    if (std::filesystem::is_directory(host / "Profiles", ec))
        return host / "Profiles";
    return host;
}

int runProfileInfo(const std::vector<std::string>& args)
{
    if (args.size() != 1 || args[0] == "--help") {
        std::fputs("usage: novajet4 profile info FILE\n", stderr);
        return kExitUsage;
    }
    const std::filesystem::path file = args[0];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("info", "cannot read " + file.string(), kExitUsage);
    for (const std::string& line : ProfileInfoLines(file))
        std::printf("%s\n", line.c_str());
    printSearchRecord(ReadProfileSearchInfo(file, readStoredSettings().ucr));
    return kExitOk;
}

int runProfileFind(const std::vector<std::string>& args)
{
    StoredSettings current = readStoredSettings();
    std::filesystem::path folder = profilesFolder();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            std::fputs(kFindUsage, stdout);
            return kExitOk;
        }
        if (i + 1 >= args.size())
            return fail("find", "missing value after " + a + "\n" + kFindUsage, kExitUsage);
        const std::string value = args[++i];
        if (a == "--profiles") {
            folder = value;
        } else if (a == "--profile") {
            current.profileName = value;
        } else if (a == "--resolution") {
            const auto dpi = parseInt(value);
            if (!dpi || *dpi <= 0)
                return fail("find", "bad resolution " + value, kExitUsage);
            current.xResolution = *dpi;
        } else if (a == "--ink-set") {
            std::optional<int> index = parseInt(value);
            for (int n = 0; !index && n < kInkSetNameCount; ++n)
                if (value == kInkSetNames[n])
                    index = n;
            if (!index || *index < 0 || *index >= kInkSetNameCount)
                return fail("find", "unknown ink set " + value, kExitUsage);
            current.inkSet = *index;
        } else {
            return fail("find", "unknown option " + a + "\n" + kFindUsage, kExitUsage);
        }
    }
    const std::filesystem::path currentProfile =
        ResolveProfilePath(current.profileName, platform::hostProgramFolder());
    const int inkSet = current.inkSet >= 0 && current.inkSet < kInkSetNameCount ? current.inkSet : 0;
    const ProfileSearchInfo wanted = WantedProfileRecord(ReadProfileSearchInfo(currentProfile, current.ucr),
                                                         current.inkSet, kInkSetNames[inkSet], current.xResolution);

    const BestProfile best = FindBestProfile(wanted, folder, current.ucr);
    if (best.path.empty())
        return fail("find", "no profile (*.icc) in " + folder.string(), kExitFailed);
    std::printf("%s\tscore %d\n", best.path.string().c_str(), best.score);
    return kExitOk;
}

}  // namespace nj4::cli
