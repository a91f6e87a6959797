#include "Drivers/separation/table_builder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/separation/direct_inks.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

constexpr int kLastGridPoint = kGridPoints - 1;  // 64
constexpr int kProgressStepPoints = 4291;        // grid points per progress step
constexpr int kNone = 255;
constexpr int kLabSeedFlag = 1;
constexpr int kInkSeedFactor = 10;

enum class GridMode { Lab, RgbProfile, RgbComplement };

GridInks gridPoint(GridMode mode, const ColourCore& core, const InkConverter& inks, int i, int j, int k)
{
    if (mode == GridMode::Lab)
        return ProfileGridPoint(core, inks, 100 * i / kLastGridPoint, 4 * j - 128, 4 * k - 128, true);
    const int R = std::min(4 * i, 255);
    const int G = std::min(4 * j, 255);
    const int B = std::min(4 * k, 255);
    if (mode == GridMode::RgbComplement)
        return DirectGridPoint(inks, 255 - R, 255 - G, 255 - B, 0);
    return ProfileGridPoint(core, inks, R, G, B, false);
}

void buildSlice(SeparationState& s, int inkCount, GridMode mode, const ColourCore& core, const InkConverter& inks,
                int i)
{
    for (int j = 0; j < kGridPoints; ++j) {
        for (int k = 0; k < kGridPoints; ++k)
            StoreGridPoint(s, inkCount, GridIndex(i, j, k), gridPoint(mode, core, inks, i, j, k));
    }
}

// The bar at slice i and the steps whose first grid point lies in it.
void reportSlice(TableBuildProgress& progress, int i)
{
    progress.position(i * 100 / kLastGridPoint);
    const int first = i * kGridStrideI;
    const int last = first + kGridStrideI;
    for (int n = (first + kProgressStepPoints - 1) / kProgressStepPoints * kProgressStepPoints; n < last;
         n += kProgressStepPoints)
        progress.step(n / kProgressStepPoints);
}

// Slices are handed out to the workers one at a time; the calling thread
// reports progress in slice order as slices finish and keeps the host's
// windows responsive. Each slice writes its own grid points only, so the
// tables do not depend on the number of threads.
void buildTables(SeparationState& s, int inkCount, GridMode mode, const ColourCore& core, const InkConverter& inks,
                 TableBuildProgress& progress, int threads)
{
    if (threads <= 1) {
        for (int i = 0; i < kGridPoints; ++i) {
            reportSlice(progress, i);
            buildSlice(s, inkCount, mode, core, inks, i);
        }
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable cv;
    int finished = 0;
    std::exception_ptr error;
    auto worker = [&] {
        for (int i = next++; i < kGridPoints && !failed; i = next++) {
            try {
                buildSlice(s, inkCount, mode, core, inks, i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
            std::lock_guard lock(mutex);
            ++finished;
            cv.notify_one();
        }
    };
    std::vector<std::thread> pool;
    const int count = std::min(threads, kGridPoints);
    pool.reserve(count);
    for (int t = 0; t < count; ++t)
        pool.emplace_back(worker);
    int reported = 0;
    while (true) {
        int done = 0;
        {
            std::unique_lock lock(mutex);
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished > reported || failed; });
            done = finished;
        }
        for (; reported < done; ++reported)
            reportSlice(progress, reported);
        progress.idle();
        if (done == kGridPoints || failed)
            break;
    }
    for (auto& t : pool)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

void whiteFixUp(SeparationState& s, int inkCount, bool lab, const InkConverter& inks)
{
    const GridInks white = DirectGridPoint(inks, 0, 0, 0, 0);
    if (lab) {
        StoreGridPoint(s, inkCount, GridIndex(kLastGridPoint, 32, 32), white);
        return;
    }
    for (int i = kLastGridPoint - 1; i <= kLastGridPoint; ++i)
        for (int j = kLastGridPoint - 1; j <= kLastGridPoint; ++j)
            for (int k = kLastGridPoint - 1; k <= kLastGridPoint; ++k)
                StoreGridPoint(s, inkCount, GridIndex(i, j, k), white);
}

template <typename T>
std::uint32_t checksumValue(T value, std::uint32_t seed)
{
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t n = 0; n < sizeof(T); ++n)
        bytes[n] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * n));  // little-endian
    return TableChecksum(bytes, seed);
}

std::uint32_t checksumFileStamp(const std::filesystem::path& file, std::uint32_t seed)
{
    std::error_code ec;
    std::uint64_t size = 0;
    std::int64_t time = 0;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        size = std::filesystem::file_size(file, ec);
        const auto t = std::filesystem::last_write_time(file, ec);
        if (!ec)
            time = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }
    return checksumValue(time, checksumValue(size, seed));
}

bool fileExistsAsStored(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && std::filesystem::exists(name, ec);
}

void reloadWithoutTable(ProfileState& profile, ColourCore& core, const TableJob& job)
{
    UnloadProfile(profile, core);
    LoadProfile(profile, core, job.profileName, false, 0.0, job.hostProgramFolder);
}

struct ProgressScope {
    explicit ProgressScope(TableBuildProgress& p) : progress(p) {}
    ~ProgressScope()
    {
        if (open)
            progress.end();
    }
    void begin(const std::string& caption)
    {
        progress.begin(caption);
        open = true;
    }
    TableBuildProgress& progress;
    bool open = false;
};

}  // namespace

GridInks ProfileGridPoint(const ColourCore& core, const InkConverter& inks, double c1, double c2, double c3,
                          bool labInput)
{
    const Inks amounts = ColorToInks(core, c1, c2, c3, labInput);
    int K = amounts[0], C = amounts[1], M = amounts[2], Y = amounts[3], e4 = amounts[4], e5 = amounts[5];
    int e6 = kNone, e7 = kNone;
    inks.generateBlack(C, M, Y, K);
    inks.limitTotalInk(C, M, Y, K, e4, e5);
    for (int* v : {&C, &M, &Y, &K, &e4, &e5})
        *v = kNone - *v;
    inks.applyInkCurves(C, M, Y, K, e4, e5, e6, e7);
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return {b(K), b(C), b(M), b(Y), b(e4), b(e5), kNone, kNone};
}

GridInks DirectGridPoint(const InkConverter& inks, int c1, int c2, int c3, int code)
{
    int p1 = c1, p2 = c2, p3 = c3, p4 = code, o5 = 0, o6 = 0, o7 = 0, o8 = 0;
    SeparateDirectInks(inks, p1, p2, p3, p4, o5, o6, o7, o8);
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return {b(p4), b(p1), b(p2), b(p3), b(o5), b(o6), b(o7), b(o8)};
}

void StoreGridPoint(SeparationState& s, int inkCount, std::size_t index, const GridInks& inks)
{
    const int stored = inkCount >= 8 ? 8 : inkCount >= 6 ? 6 : std::min(inkCount, 4);
    for (int n = 0; n < stored; ++n)
        s.SeparationTable[n][index] = inks[n];
}

std::uint32_t TableCacheChecksum(const std::string& profileName, const GmaSettings& gma, const UcrSettings& ucr,
                                 int inkCount, int dataType, bool useDefaultSeparation,
                                 const std::filesystem::path& resolvedProfile)
{
    const bool lab = dataType == kInputLab;
    std::uint32_t h = static_cast<std::uint32_t>(inkCount * kInkSeedFactor + dataType + (lab ? kLabSeedFlag : 0));
    h = TableChecksum(profileName, h);
    h = TableChecksum(std::span(reinterpret_cast<const std::uint8_t*>(&gma), sizeof gma), h);
    h = TableChecksum(std::span(reinterpret_cast<const std::uint8_t*>(&ucr), sizeof ucr), h);
    h = checksumValue<std::uint8_t>(useDefaultSeparation ? 1 : 0, h);
    h = checksumFileStamp(resolvedProfile, h);
    return checksumFileStamp(InkTablePathForProfile(resolvedProfile), h);
}

void FreeSeparationTables(SeparationState& s)
{
    for (auto& table : s.SeparationTable)
        SeparationTableBytes().swap(table);
}

int TableBuildThreads()
{
    if (const char* env = std::getenv(kThreadsVariable)) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n > 0)
            return static_cast<int>(std::min<long>(n, kGridPoints));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

TableBuildResult PrepareSeparationTables(SeparationState& s, ProfileState& profile, ColourCore& core,
                                         const TableJob& job, GmaSettings& jobGma, int dataType, int inkCount)
{
    TableBuildResult result;
    inkCount = std::clamp(inkCount, 0, kSeparationChannels);
    const bool warn = job.switches.UseDefaultSeparation || !fileExistsAsStored(job.profileName);
    FreeSeparationTables(s);
    s.InputType = dataType;
    profile.ucr = job.ucr;
    s.inks = InkConverter(profile.curves, profile.ucr);
    if (dataType > kInputLab)
        return result;

    if (warn) {
        platform::UserInteraction& ui = job.ui ? *job.ui : platform::ui();
        ui.messageBox(platform::MessageKind::Warning, kNoProfileWarning, platform::Buttons(platform::Button::Ok));
        result.warned = true;
    }

    TerminalTableProgress terminal;
    ProgressScope progress(job.progress ? *job.progress : terminal);
    try {
        LoadProfile(profile, core, job.profileName, true, 0.0, job.hostProgramFolder);
        if (job.switches.ForceGmaOff)
            jobGma.disabled = 1;
        ApplyGmaSettings(core, jobGma);
        profile.ucr = job.ucr;
        const InkConverter inks(profile.curves, profile.ucr);

        for (int n = 0; n < inkCount; ++n)
            s.SeparationTable[n].assign(kTableBytes, 0);
        const bool lab = dataType == kInputLab;
        if (!job.switches.NoTableCache) {
            const std::uint32_t h = TableCacheChecksum(job.profileName, jobGma, job.ucr, inkCount, dataType,
                                                       job.switches.UseDefaultSeparation, profile.file);
            result.cacheFile =
                TableCacheName(h, job.cacheFolder.empty() ? DefaultTableCacheFolder() : job.cacheFolder);
        }
        result.fromCache = !result.cacheFile.empty() && ReadTableCache(result.cacheFile, s, inkCount);
        if (!result.fromCache) {
            const GridMode mode = lab ? GridMode::Lab
                                      : job.switches.UseDefaultSeparation ? GridMode::RgbComplement
                                                                          : GridMode::RgbProfile;
            progress.begin(kBuildingTablesCaption);
            buildTables(s, inkCount, mode, core, inks, progress.progress,
                        job.threads > 0 ? job.threads : TableBuildThreads());
            result.built = true;
        }
        whiteFixUp(s, inkCount, lab, inks);

        // A file read back unchanged needs no rewrite: its bytes already are
        // the fixed-up tables.
        const std::filesystem::path tempDir = job.tempDir.empty() ? platform::tempFolder() : job.tempDir;
        if (result.built && !result.cacheFile.empty() && CacheSpaceAvailable(tempDir, job.freeSpace)) {
            try {
                WriteTableCache(result.cacheFile, s, inkCount);
                result.cacheWritten = true;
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
        s.inks = InkConverter(profile.curves, profile.ucr);
        throw;
    }
    reloadWithoutTable(profile, core, job);
    s.inks = InkConverter(profile.curves, profile.ucr);
    return result;
}

}  // namespace nj4
