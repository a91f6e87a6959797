// novajet4 settings [show | set FIELD=VALUE... | reset]: the host's own copy
// of the driver settings blob, kept in the per-user folder.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "HostSession.h"
#include "command.h"

namespace {

constexpr const char* kUsage =
    "usage: novajet4 settings [show | set FIELD=VALUE... | reset]\n"
    "  show    every field of the effective settings record as FIELD=VALUE\n"
    "  set     changes fields of the host's settings (all or nothing)\n"
    "  reset   forgets the host's settings; the driver's own record applies\n";

std::string Library() { return nj4::FindPluginLibrary(NJ4_PLUGIN_BUILD_PATH, NJ4_PLUGIN_INSTALL_PATH); }

int Show(nj4::HostSession& s) {
    for (const auto& line : nj4::FormatPluginData(s.data())) std::printf("%s\n", line.c_str());
    return nj4::cli::kExitOk;
}

int Set(nj4::HostSession& s, const std::vector<std::string>& assignments) {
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

int RunSettings(const std::vector<std::string>& args) {
    const std::string verb = args.empty() ? "show" : args[0];
    if (verb == "--help" || verb == "-h") {
        std::printf("%s", kUsage);
        return nj4::cli::kExitOk;
    }
    if (verb != "show" && verb != "set" && verb != "reset") {
        std::fprintf(stderr, "novajet4 settings: unknown action '%s'\n%s", verb.c_str(), kUsage);
        return nj4::cli::kExitUsage;
    }
    if (verb != "set" && args.size() > 1) {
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
        nj4::HostSession session(Library(), NJ4_SOURCE_DATA_DIR);
        session.applyHostSettings();
        return verb == "show" ? Show(session) : Set(session, {args.begin() + 1, args.end()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 settings: %s\n", e.what());
        return nj4::cli::kExitUsage;
    }
}

}  // namespace

NJ4_COMMAND(settings, "show or change the driver settings of this host", RunSettings);
