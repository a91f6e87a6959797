// The ten working folders shared by the host program and the driver, stored as string
// values beside the settings record. Every path read or made here ends with
// a separator ("/").
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace nj4 {
namespace platform {
class RegistryStore;
}

struct SystemPathInfo {
    const char* value;  // registry value name
    const char* label;  // editor label
    const char* sub;    // folder under the host folder ("" for none)
};

// In editor order: DocumentDir, ImageDir, EMFDir, ProfileDir, DataDir,
// CacheDir, TempDir, RipDir, CutDir, SpoolDir.
extern const std::array<SystemPathInfo, 10> kSystemPaths;
const SystemPathInfo* FindSystemPath(const std::string& valueName);  // case-insensitive; null when unknown

// Where the defaults come from.
struct PathDefaults {
    std::filesystem::path hostFolder;  // the host program folder
    std::filesystem::path tempFolder;  // the system temporary folder
    // The fixed folders of the cut files and of the spooler on this
    // platform.
    std::filesystem::path cutFolder = "/var/spool/ostrandrip/current";
    std::filesystem::path spoolFolder = "/var/spool/cups";
};
// Defaults from the platform: host program folder and temporary folder.
PathDefaults PlatformPathDefaults();

// Text with exactly one trailing "/" added when missing.
std::string WithSeparator(std::string path);

// The first existing candidate of the value; the host folder last. The cut
// folder candidate is returned as it stands (GetPath adds the separator).
std::string DefaultPath(const std::string& valueName, const PathDefaults& defaults);
// The stored value when it names an existing folder, else DefaultPath.
std::string GetPath(const std::string& valueName, const platform::RegistryStore& store, const PathDefaults& defaults);
// Adds the separator, creates the folder with its parents; a folder that
// cannot be created is stored as "". Returns the stored text.
std::string SetPath(const std::string& valueName, const std::string& path, platform::RegistryStore& store);

}  // namespace nj4
