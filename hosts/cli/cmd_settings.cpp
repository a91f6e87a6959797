// novajet4 settings [show | set FIELD=VALUE... | profile NAME | reset]: the
// host's own copy of the driver settings blob, kept in the per-user folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "hosts/loader/host_session.h"
#include "command.h"
#include "host_folders.h"
#include "hosts/loader/ucr_record.h"

namespace {

constexpr const char* kUsage =
    "usage: novajet4 settings [show | set FIELD=VALUE... | profile NAME | reset]\n"
    "  show    every field of the effective settings record as FIELD=VALUE\n"
    "  set     changes fields of the host's settings (all or nothing)\n"
    "  profile selects a printer profile as the settings dialog does: its name, its black\n"
    "          generation and ink limit, its resolution, and its default gamut mapping\n"
    "  reset   forgets the host's settings; the driver's own record applies\n";

int showSettings(nj4::HostSession& s) {
    for (const auto& line : nj4::FormatPluginData(s.data())) std::printf("%s\n", line.c_str());
    return nj4::cli::kExitOk;
}

int setFields(nj4::HostSession& s, const std::vector<std::string>& assignments) {
    if (assignments.empty()) {
        std::fprintf(stderr, "novajet4 settings set: no FIELD=VALUE given\n%s", kUsage);
        return nj4::cli::kExitUsage;
    }
    PluginData d = s.data();
    if (const auto error = nj4::ApplyAssignments(d, assignments); !error.empty()) {
        std::fprintf(stderr, "novajet4 settings set: %s\n", error.c_str());
        return nj4::cli::kExitUsage;
    }
    s.setData(d);
    nj4::SaveHostSettings(nj4::HostSettingsFile(), s.data());
    return nj4::cli::kExitOk;
}

// Selector of Choose_Plugin_Data that loads the profile's default gamut
// mapping into the record.
constexpr std::int32_t kLoadProfileGma = 25;

void setCountedString(std::uint8_t (&field)[256], const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    field[0] = std::uint8_t(n);
    std::memcpy(field + 1, text.data(), n);
}

// What choosing a profile changes: the name, the profile's black-generation
// values and ink limit, the resolution it was made for, then its default
// gamut mapping (loaded by the driver from the profile file).
int selectProfile(nj4::HostSession& s, const std::string& name) {
    const char* data = std::getenv("OSTRANDRIP_DATA");
    const std::filesystem::path path = nj4::ResolveProfilePath(name, data ? data : "");
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "novajet4 settings profile: no profile file %s\n", path.string().c_str());
        return nj4::cli::kExitUsage;
    }
    PluginData d = s.data();
    const nj4::ProfileSearchInfo info = nj4::ReadProfileSearchInfo(path, nj4::ucrOfRecord(d.UcrSettings));
    setCountedString(d.ProfileName, path.string());
    d.UcrSettings.X1 = info.ucrX1;
    d.UcrSettings.Y1 = info.ucrY1;
    d.UcrSettings.X2 = info.ucrX2;
    d.UcrSettings.Y2 = info.ucrY2;
    d.UcrSettings.MaxInk = info.ucrMaxInk;
    if (info.xResolution > 1 && info.yResolution > 1) {
        d.XResolution = info.xResolution;
        d.YResolution = info.yResolution;
    }
    s.setData(d);
    s.plugin().Choose_Plugin_Data(kLoadProfileGma);
    nj4::SaveHostSettings(nj4::HostSettingsFile(), s.data());
    std::printf("profile %s\n", path.string().c_str());
    return nj4::cli::kExitOk;
}

int runSettings(const std::vector<std::string>& args) {
    const std::string verb = args.empty() ? "show" : args[0];
    if (verb == "--help" || verb == "-h") {
        std::printf("%s", kUsage);
        return nj4::cli::kExitOk;
    }
    if (verb != "show" && verb != "set" && verb != "reset" && verb != "profile") {
        std::fprintf(stderr, "novajet4 settings: unknown action '%s'\n%s", verb.c_str(), kUsage);
        return nj4::cli::kExitUsage;
    }
    if (verb == "profile" && args.size() != 2) {
        std::fprintf(stderr, "novajet4 settings profile: give one profile name or path\n%s", kUsage);
        return nj4::cli::kExitUsage;
    }
    if (verb != "set" && verb != "profile" && args.size() > 1) {
        std::fprintf(stderr, "novajet4 settings %s: takes no arguments\n", verb.c_str());
        return nj4::cli::kExitUsage;
    }
    try {
        if (verb == "reset") {
            std::error_code ec;
            std::filesystem::remove(nj4::HostSettingsFile(), ec);
            if (ec) {
                std::fprintf(stderr, "novajet4 settings reset: %s\n", ec.message().c_str());
                return nj4::cli::kExitFailed;
            }
            return nj4::cli::kExitOk;
        }
        nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
        session.applyHostSettings();
        if (verb == "profile") return selectProfile(session, args[1]);
        return verb == "show" ? showSettings(session) : setFields(session, {args.begin() + 1, args.end()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 settings: %s\n", e.what());
        return nj4::cli::kExitUsage;
    }
}

}  // namespace

NJ4_COMMAND(settings, "show or change the driver settings of this host", runSettings);
