/*
 * Resolves the program's named working folders to paths that end in a slash. GetPath takes the
 * registry value when it names an existing folder and otherwise asks DefaultPath, which derives
 * one from the host folder, the temp folder or folders supplied by the caller. SetPath creates the
 * folder before it writes the value. No result is cached, so a folder deleted between two calls
 * changes the answer.
 */
#include "novajet4/system_paths.h"

#include <strings.h>

#include <system_error>

#include "Drivers/plugin/registry_keys.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace nj4 {

const std::array<SystemPathInfo, 10> kSystemPaths = {{
    {"DocumentDir", "Documents:", "Documents"},
    {"ImageDir", "Images:", "Images"},
    {"EMFDir", "Layer Files", "Layers"},
    {"ProfileDir", "Profiles:", "Profiles"},
    {"DataDir", "Data Files:", "Data"},
    {"CacheDir", "Cached:", "Cache"},
    {"TempDir", "Temp Files:", ""},
    {"RipDir", "Ripped Files:", "Ripped"},
    {"CutDir", "Cutfiles:", "Cutfiles"},
    {"SpoolDir", "Spool Files:", ""},
}};

namespace {

bool IsFolder(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload turns a failed query into false instead of an exception.
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

}  // namespace

const SystemPathInfo* FindSystemPath(const std::string& valueName) {
    for (const auto& p : kSystemPaths)
        if (strcasecmp(p.value, valueName.c_str()) == 0) return &p;
    return nullptr;
}

// Leaves spoolFolder and cutFolder to the caller; while spoolFolder is empty, SpoolDir resolves to
// the host folder.
PathDefaults PlatformPathDefaults() {
    PathDefaults d;
    d.hostFolder = platform::hostProgramFolder();
    d.tempFolder = platform::tempFolder();
    return d;
}

std::string WithSeparator(std::string path) {
    // An empty path becomes "/", the root folder, so callers test for empty first.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string DefaultPath(const std::string& valueName, const PathDefaults& defaults) {
    const std::string host = WithSeparator(defaults.hostFolder.string());
    const SystemPathInfo* info = FindSystemPath(valueName);
    if (!info) return host;
    // Takes the table's spelling, so a request for "tempdir" still matches the exact comparisons
    // below.
    const std::string name = info->value;
    if (name == "TempDir") {
        const std::string temp = defaults.tempFolder.string().substr(0, 255);
        return IsFolder(temp) ? WithSeparator(temp) : host;
    }
    if (name == "SpoolDir") return IsFolder(defaults.spoolFolder) ? WithSeparator(defaults.spoolFolder.string()) : host;
    // Returned without an added slash, unlike the other branches; GetPath appends it.
    if (name == "CutDir" && IsFolder(defaults.cutFolder)) return defaults.cutFolder.string();
    const std::string candidate = host + info->sub;
    return IsFolder(candidate) ? WithSeparator(candidate) : host;
}

std::string GetPath(const std::string& valueName, const platform::RegistryStore& store, const PathDefaults& defaults) {
    const std::string stored = store.readString(kRegistryKey, valueName).value_or("");
    return WithSeparator(IsFolder(stored) ? stored : DefaultPath(valueName, defaults));
}

std::string SetPath(const std::string& valueName, const std::string& path, platform::RegistryStore& store) {
    std::string value = path;
    if (!value.empty()) {
        value = WithSeparator(value);
        // A folder that cannot be created is stored as an empty value, which sends GetPath back to
        // the default.
        if (!IsFolder(value) && !platform::createFolders(value)) value.clear();
    }
    store.writeString(kRegistryKey, valueName, value);
    return value;
}

}  // namespace nj4
