// novajet4 paths [show | set NAME PATH | default]: the ten folders shared by
// the host and the driver.
#include <cstdio>
#include <exception>

#include "command.h"
#include "host_folders.h"
#include "novajet4/system_paths.h"
#include "platform/registry.h"

namespace {

// Shows, computes or stores the folder settings of the host and the driver. runPaths picks a verb,
// makes sure the data folder variable is set, then opens the user's registry store and the
// platform defaults, which the verbs share. Reading goes through GetPath with both of them, and
// storing goes through SetPath followed by a fresh GetPath, so what is printed after a set is what
// a later show would read.
constexpr const char* kUsage =
    "usage: novajet4 paths [show | set NAME PATH | default]\n"
    "  show      NAME=FOLDER for each of the ten folders as the driver reads them\n"
    "  set       stores one folder (created when missing)\n"
    "  default   NAME=FOLDER of the defaults (nothing is stored)\n"
    "names: DocumentDir ImageDir EMFDir ProfileDir DataDir CacheDir TempDir RipDir CutDir SpoolDir\n";

// An unset variable and an empty one are treated alike, while a value the caller has set is kept.
// The last argument of setenv must be 1, because an empty variable already exists and would
// otherwise stay empty.
void prepareDefaults() {
    const char* data = std::getenv("OSTRANDRIP_DATA");
    if (!data || !*data) setenv("OSTRANDRIP_DATA", nj4::cli::DataFolder().c_str(), 1);
}

int runPaths(const std::vector<std::string>& args) {
    const std::string verb = args.empty() ? "show" : args[0];
    if (verb == "--help" || verb == "-h") {
        std::printf("%s", kUsage);
        return nj4::cli::kExitOk;
    }
    try {
        prepareDefaults();
        auto& store = nj4::platform::RegistryStore::user();
        const nj4::PathDefaults defaults = nj4::PlatformPathDefaults();
        // The size is 0 when show is implied and 1 when the verb is written out. Extra words, as
        // in "show DataDir", fall through to the bad arguments message.
        if ((verb == "show" || verb == "default") && args.size() <= 1) {
            for (const auto& p : nj4::kSystemPaths) {
                const std::string v =
                    verb == "show" ? nj4::GetPath(p.value, store, defaults) : nj4::DefaultPath(p.value, defaults);
                std::printf("%s=%s\n", p.value, v.c_str());
            }
            return nj4::cli::kExitOk;
        }
        if (verb == "set" && args.size() == 3) {
            const nj4::SystemPathInfo* info = nj4::FindSystemPath(args[1]);
            if (!info) {
                std::fprintf(stderr, "novajet4 paths set: unknown folder name '%s'\n%s", args[1].c_str(), kUsage);
                return nj4::cli::kExitUsage;
            }
            const std::string stored = nj4::SetPath(info->value, args[2], store);
            // An empty result counts as a failure only if a folder was asked for. With an empty
            // PATH it is accepted, and the value then in force is printed.
            if (stored.empty() && !args[2].empty()) {
                std::fprintf(stderr, "novajet4 paths set: cannot create the folder '%s'; %s now reads as %s\n",
                             args[2].c_str(), info->value, nj4::GetPath(info->value, store, defaults).c_str());
                return nj4::cli::kExitFailed;
            }
            std::printf("%s=%s\n", info->value, nj4::GetPath(info->value, store, defaults).c_str());
            return nj4::cli::kExitOk;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 paths: %s\n", e.what());
        return nj4::cli::kExitFailed;
    }
    std::fprintf(stderr, "novajet4 paths: bad arguments\n%s", kUsage);
    return nj4::cli::kExitUsage;
}

}  // namespace

NJ4_COMMAND(paths, "show, set or reset the folders shared with the driver", runPaths);
