/*
 * Prepares the separation tables of a job. The profile is loaded with its ink table, the gamut
 * settings are applied, and one table per ink is read from a cache file or computed over the grid.
 * The profile is then reloaded without its ink table, also when a step throws. The cache file's
 * name comes from a checksum chained through the profile name, the settings and the stamps of the
 * profile files, so a change in these leads to another file instead of stale tables.
 */
#include "Drivers/separation/table_builder.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <system_error>
#include <type_traits>
#include <vector>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/separation/grid_build.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

constexpr int kLabSeedFlag = 1;
constexpr int kInkSeedFactor = 10;

// Adds one integer to a running checksum: the seed is the checksum so far, and the result seeds
// the next call. The bytes are taken by shifting, so their order does not depend on the machine.
template <typename T>
std::uint32_t checksumValue(T value, std::uint32_t seed) {
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t n = 0; n < sizeof(T); ++n)
        bytes[n] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * n));  // little-endian
    return TableChecksum(bytes, seed);
}

// A record's stored image with only its fields in it: every field at its
// offset, the padding between fields and the unused characters of its texts
// zero. Two equal records give the same bytes whatever their padding held,
// and a record whose padding was zero gives the bytes it always gave, so the
// cache names of such records stay what they were.
class FieldImage {
public:
    explicit FieldImage(std::size_t size) : bytes_(size, 0) {}
    template <typename T>
    void put(std::size_t offset, const T& value) {
        // A struct passed here would bring its own padding into the image, so only plain numbers
        // are accepted.
        static_assert(std::is_arithmetic_v<T>);
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
    }
    template <std::size_t N>
    void put(std::size_t offset, const CountedString<N>& text) {
        // The length comes first and the characters start one byte later, which relies on the
        // length field being a single byte. Characters beyond the length are not copied and stay
        // zero from the constructor.
        put(offset, text.length);
        const std::string used = text.str();
        std::memcpy(bytes_.data() + offset + 1, used.data(), used.size());
    }
    std::uint32_t checksum(std::uint32_t seed) const { return TableChecksum(bytes_, seed); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Every field that affects the separation has to be put here. A field left out would not change
// the cache name, and tables built with its old value would be read back for the new one.
std::uint32_t checksumFields(const GmaSettings& g, std::uint32_t seed) {
    FieldImage image(sizeof g);
    image.put(offsetof(GmaSettings, description), g.description);
    image.put(offsetof(GmaSettings, intent), g.intent);
    image.put(offsetof(GmaSettings, method), g.method);
    image.put(offsetof(GmaSettings, value0), g.value0);
    image.put(offsetof(GmaSettings, clipping), g.clipping);
    image.put(offsetof(GmaSettings, contrast), g.contrast);
    image.put(offsetof(GmaSettings, saturation), g.saturation);
    image.put(offsetof(GmaSettings, brightness), g.brightness);
    image.put(offsetof(GmaSettings, gamma), g.gamma);
    for (int a = 0; a < kGmaAnchorCount; ++a) {
        const GmaHueAnchor& anchor = g.anchors[a];
        const std::size_t at = offsetof(GmaSettings, anchors) + sizeof(GmaHueAnchor) * std::size_t(a);
        image.put(at + offsetof(GmaHueAnchor, hue), anchor.hue);
        image.put(at + offsetof(GmaHueAnchor, color), anchor.color);
        image.put(at + offsetof(GmaHueAnchor, name), anchor.name);
        for (int k = 0; k < kGmaAnchorParams; ++k)
            image.put(at + offsetof(GmaHueAnchor, params) + sizeof(double) * std::size_t(k), anchor.params[k]);
    }
    image.put(offsetof(GmaSettings, disabled), g.disabled);
    return image.checksum(seed);
}

std::uint32_t checksumFields(const UcrSettings& u, std::uint32_t seed) {
    FieldImage image(sizeof u);
    image.put(offsetof(UcrSettings, X1), u.X1);
    image.put(offsetof(UcrSettings, Y1), u.Y1);
    image.put(offsetof(UcrSettings, X2), u.X2);
    image.put(offsetof(UcrSettings, Y2), u.Y2);
    image.put(offsetof(UcrSettings, MaxInk), u.MaxInk);
    image.put(offsetof(UcrSettings, Mode), u.Mode);
    return image.checksum(seed);
}

// Stands for a file by its size and write time, without reading its contents. An empty path or a
// missing file counts as size 0 and time 0, so a file that turns up later changes the checksum.
std::uint32_t checksumFileStamp(const std::filesystem::path& file, std::uint32_t seed) {
    std::error_code ec;
    std::uint64_t size = 0;
    std::int64_t time = 0;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        size = std::filesystem::file_size(file, ec);
        const auto t = std::filesystem::last_write_time(file, ec);
        if (!ec) time = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }
    return checksumValue(time, checksumValue(size, seed));
}

// The profile is looked for where LoadProfile finds it (a bare name in the
// host's "Profiles" folder), so a profile that loads never draws the warning.
bool profileFileExists(const std::string& name, const std::filesystem::path& hostProgramFolder) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(ResolveProfilePath(name, hostProgramFolder), ec);
}

void reloadWithoutTable(ProfileState& profile, ColourCore& core, const TableJob& job) {
    UnloadProfile(profile, core);
    LoadProfile(profile, core, job.profileName, false, 0.0, job.hostProgramFolder);
}

// Pairs end() with begin() even when the build throws. When the tables come from the cache,
// begin() is not called and the destructor does nothing.
struct ProgressScope {
    explicit ProgressScope(TableBuildProgress& p) : progress(p) {}
    ~ProgressScope() {
        if (open) progress.end();
    }
    void begin(const std::string& caption) {
        progress.begin(caption);
        open = true;
    }
    TableBuildProgress& progress;
    bool open = false;
};

}  // namespace

std::uint32_t TableCacheChecksum(const std::string& profileName, const GmaSettings& gma, const UcrSettings& ucr,
                                 int inkCount, int dataType, bool useDefaultSeparation,
                                 const std::filesystem::path& resolvedProfile) {
    const bool lab = dataType == kInputLab;
    // Four inks with data type t start at 40 + t, and Lab adds one more.
    std::uint32_t h = static_cast<std::uint32_t>(inkCount * kInkSeedFactor + dataType + (lab ? kLabSeedFlag : 0));
    h = TableChecksum(profileName, h);
    h = checksumFields(gma, h);
    h = checksumFields(ucr, h);
    // The default separation fills the RGB grid in another mode from the same settings, so it
    // needs a cache name of its own.
    h = checksumValue<std::uint8_t>(useDefaultSeparation ? 1 : 0, h);
    h = checksumFileStamp(resolvedProfile, h);
    return checksumFileStamp(InkTablePathForProfile(resolvedProfile), h);
}

std::string InkTableProblemWarning(const std::string& reason) {
    return "The profile's ink table could not be used: " + reason + "\rColours will print without ink.";
}

void FreeSeparationTables(SeparationState& s) {
    // Swapping with an empty temporary releases the memory, which clear() would keep reserved. It
    // also makes hasTables() false.
    for (auto& table : s.SeparationTable) SeparationTableBytes().swap(table);
}

TableBuildResult PrepareSeparationTables(SeparationState& s, ProfileState& profile, ColourCore& core,
                                         const TableJob& job, GmaSettings& jobGma, int dataType, int inkCount) {
    TableBuildResult result;
    inkCount = std::clamp(inkCount, 0, kSeparationChannels);
    const bool noProfile = !profileFileExists(job.profileName, job.hostProgramFolder);
    const bool warn = job.switches.UseDefaultSeparation || noProfile;
    // Without a profile there is no ink table, and every colour would
    // separate to no ink: a blank page. The plain default separation prints
    // the picture instead, as the "Default Profile" switch does.
    const bool useDefaultSeparation = job.switches.UseDefaultSeparation || noProfile;
    FreeSeparationTables(s);
    s.InputType = dataType;
    profile.ucr = job.ucr;
    s.inks = InkConverter(profile.curves, profile.ucr);
    // Types above kInputLab use no tables and leave here, before any warning or profile load, with
    // the converter built from the curves the profile already holds.
    if (dataType > kInputLab) return result;

    if (warn) {
        platform::UserInteraction& ui = job.ui ? *job.ui : platform::ui();
        ui.messageBox(platform::MessageKind::Warning, kNoProfileWarning, platform::Buttons(platform::Button::Ok));
        result.warned = true;
    }

    // Declared before the scope that may refer to it, so it is destroyed after the scope has
    // called end().
    TerminalTableProgress terminal;
    ProgressScope progress(job.progress ? *job.progress : terminal);
    try {
        LoadProfile(profile, core, job.profileName, true, 0.0, job.hostProgramFolder);
        if (!profile.inkTableProblem.empty()) {
            // Without its table every colour separates to no ink: the user
            // is told why before paper is spent on it.
            platform::UserInteraction& ui = job.ui ? *job.ui : platform::ui();
            ui.messageBox(platform::MessageKind::Warning, InkTableProblemWarning(profile.inkTableProblem),
                          platform::Buttons(platform::Button::Ok));
        }
        // Set before the checksum is taken, so tables built with and without gamut mapping get
        // different cache names.
        if (job.switches.ForceGmaOff) jobGma.disabled = 1;
        ApplyGmaSettings(core, jobGma);
        // Assigned again after the load, so the converter below uses the job's block whatever the
        // load left in the profile.
        profile.ucr = job.ucr;
        const InkConverter inks(profile.curves, profile.ucr);

        // Tables from inkCount up stay empty after the freeing above. Six inks take 6 * 274,625 =
        // 1,647,750 bytes.
        for (int n = 0; n < inkCount; ++n) s.SeparationTable[n].assign(kTableBytes, 0);
        const bool lab = dataType == kInputLab;
        if (!job.switches.NoTableCache) {
            const std::uint32_t h = TableCacheChecksum(job.profileName, jobGma, job.ucr, inkCount, dataType,
                                                       useDefaultSeparation, profile.file);
            // Without a usable folder cacheFile stays empty, which skips both the read and the
            // write below. The job still gets its tables, and cacheError tells why they were not
            // cached.
            const std::optional<std::filesystem::path> folder =
                job.cacheFolder.empty() ? DefaultTableCacheFolder() : std::optional(job.cacheFolder);
            if (folder)
                result.cacheFile = TableCacheName(h, *folder);
            else
                result.cacheError = "The separation cache folder in " + platform::tempFolder().string() +
                                    " belongs to another user or is open to others; tables are built without it.";
        }
        result.fromCache = !result.cacheFile.empty() && ReadTableCache(result.cacheFile, s, inkCount);
        if (!result.fromCache) {
            // Lab input takes precedence: the default separation changes the grid mode for RGB
            // only.
            const GridMode mode = lab                    ? GridMode::Lab
                                  : useDefaultSeparation ? GridMode::RgbComplement
                                                         : GridMode::RgbProfile;
            progress.begin(kBuildingTablesCaption);
            BuildGrid(s, inkCount, mode, core, inks, progress.progress,
                      job.threads > 0 ? job.threads : TableBuildThreads());
            result.built = true;
        }
        // Has to come before the write, because the cache file is meant to hold the tables with
        // this step applied.
        WhiteFixUp(s, inkCount, lab, inks);

        // A file read back unchanged needs no rewrite: its bytes already are
        // the fixed-up tables.
        const std::filesystem::path tempDir = job.tempDir.empty() ? platform::tempFolder() : job.tempDir;
        if (result.built && !result.cacheFile.empty() && CacheSpaceAvailable(tempDir, job.freeSpace)) {
            // A cache failure does not fail the job, since the tables in memory are already
            // complete. cacheWritten is set before the pruning, so a failed prune leaves it true
            // with the reason in cacheError.
            try {
                WriteTableCache(result.cacheFile, s, inkCount);
                result.cacheWritten = true;
                PruneTableCache(result.cacheFile.parent_path(),
                                job.cacheLimitBytes ? job.cacheLimitBytes : kTableCacheLimitBytes, result.cacheFile);
            } catch (const std::exception& e) {
                result.cacheError = e.what();
            }
        }
    } catch (...) {
        try {
            reloadWithoutTable(profile, core, job);
        } catch (...) {
            // the first failure is the one to report
        }
        // Done on this path too, so the state's converter matches the profile's curves even when
        // the caller handles the exception and carries on.
        s.inks = InkConverter(profile.curves, profile.ucr);
        throw;
    }
    reloadWithoutTable(profile, core, job);
    // The converter used for the build was local. The state gets its own from the reloaded
    // profile, for the direct-ink and ink-bitmap rows that follow.
    s.inks = InkConverter(profile.curves, profile.ucr);
    return result;
}

}  // namespace nj4
