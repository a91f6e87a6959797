// Building (or loading from the cache) the per-channel separation tables of a
// job: 65 x 65 x 65 grid points over RGB or Lab, each run through the colour
// chain and the ink processing once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/separation/separation_switches.h"
#include "Drivers/separation/grid_build.h"
#include "Drivers/separation/grid_points.h"
#include "Drivers/separation/separation_state.h"
#include "Drivers/separation/table_cache.h"
#include "Drivers/separation/table_progress.h"

namespace nj4 {

namespace platform {
class UserInteraction;
}

// The warning of a job whose profile has an ink table that does not load.
std::string InkTableProblemWarning(const std::string& reason);
inline constexpr const char* kNoProfileWarning = "No Profile selected!\rYou will not obtain correct results.";

// What a job hands the table build besides the shared states.
struct TableJob {
    std::string profileName;  // the profile name as the settings record holds it
    UcrSettings ucr;          // the job's black-generation block
    SeparationSwitches switches;
    std::filesystem::path hostProgramFolder;  // where the "Profiles" folder is
    std::filesystem::path cacheFolder;        // empty: DefaultTableCacheFolder(), or no cache when it is not private
    std::filesystem::path tempDir;            // "TempDir" for the free-space test; empty: the system's
    FreeSpaceQuery freeSpace;                 // empty: the platform's
    std::uint64_t cacheLimitBytes = 0;        // 0: kTableCacheLimitBytes
    platform::UserInteraction* ui = nullptr;  // null: the process-wide service
    TableBuildProgress* progress = nullptr;   // null: a terminal progress line
    int threads = 0;                          // 0: OSTRANDRIP_THREADS, else every core
};

struct TableBuildResult {
    bool warned = false;     // the no-profile warning was shown
    bool fromCache = false;  // the tables came from the cache file
    bool built = false;      // the tables were computed
    bool cacheWritten = false;
    std::filesystem::path cacheFile;  // empty with "Disable Cached LUT" or for direct inks
    std::string cacheError;           // why the cache could not be written, if it could not
};

// The cache checksum of a job: the profile name, the GMA record, the
// black-generation block, the channel count and the data type, then the
// "Default Profile" switch and the size and modification time of the profile
// file and of its ink table, so that tables built for other inputs are never
// reused.
std::uint32_t TableCacheChecksum(const std::string& profileName, const GmaSettings& gma, const UcrSettings& ucr,
                                 int inkCount, int dataType, bool useDefaultSeparation,
                                 const std::filesystem::path& resolvedProfile);

// Builds or loads the tables for dataType and inkCount (no tables for data
// types above 2). Loads the profile with its ink table for the build and
// reloads it without afterwards, also when the build fails. With "Disable GMA"
// the job's GMA record gets its disabled flag set. Exceptions of the build
// reach the caller; a cache that cannot be written does not stop the job.
TableBuildResult PrepareSeparationTables(SeparationState& s, ProfileState& profile, ColourCore& core,
                                         const TableJob& job, GmaSettings& jobGma, int dataType, int inkCount);

void FreeSeparationTables(SeparationState& s);

}  // namespace nj4
