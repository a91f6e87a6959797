// Kills a writing command (by its process id) at its renames, its writes
// into files and its unlinks, found with the stop_shim preloaded, then
// checks that the next run reads a complete old or new state and that a
// complete run afterwards leaves no temporary behind. The test suite kills
// each writer at a few points spread over its events; NJ4_FAULT_KILLS=50
// (make fault-injection) kills it 50 times: at every stop point, and at
// random moments of a run for the rest.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "temp_home.h"

extern char** environ;

namespace nj4::test {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status, 128 + signal, or -2 when stopped and killed
    std::string out;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr std::string_view kAsanOptions = "ASAN_OPTIONS=";

// In a build with AddressSanitizer the preloaded shim comes before the
// sanitizer's runtime, which refuses to start unless told that this order
// is meant (the shim hands every call on to the next definition).
std::string AsanOptionsWithShimFirst() {
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options(kAsanOptions);
    if (given && *given) options += std::string(given) + ":";
    return options + "verify_asan_link_order=0";
}

// Runs novajet4 with the shim; with stopAt > 0 the process stops before its
// stopAt-th event and is killed there (SIGKILL, by its pid).
RunResult Novajet4(const std::vector<std::string>& args, const fs::path& scratch, long stopAt = 0,
                   const fs::path& eventCount = {}, std::chrono::microseconds killAfter = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with(kAsanOptions)) env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + NJ4_STOP_SHIM_PATH);
    env.push_back(AsanOptionsWithShimFirst());
    env.push_back("NJ4_STOP_AT=" + std::to_string(stopAt));
    env.push_back("OSTRANDRIP_STATUS=quiet");
    if (!eventCount.empty()) env.push_back("NJ4_EVENT_COUNT=" + eventCount.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{NJ4_NOVAJET4_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const fs::path out = scratch / "out.txt";
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
        int st = 0;
        if (killAfter.count() > 0) {
            std::this_thread::sleep_for(killAfter);
            kill(pid, SIGKILL);
        }
        waitpid(pid, &st, WUNTRACED);
        if (WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL && killAfter.count() > 0) {
            r.status = -2;
        } else if (WIFSTOPPED(st)) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            r.status = -2;
        } else {
            r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = Slurp(out);
    return r;
}

// The stop points to kill at: every event when there are few, else `kills`
// spread evenly from the first to the last.
std::vector<long> StopPoints(long events, long kills) {
    std::vector<long> points;
    if (events <= kills) {
        for (long k = 1; k <= events; ++k) points.push_back(k);
        return points;
    }
    for (long i = 0; i < kills; ++i) points.push_back(1 + i * (events - 1) / (kills - 1));
    return points;
}

long Kills() {
    const char* k = std::getenv("NJ4_FAULT_KILLS");
    return k ? std::max(2L, std::atol(k)) : 4;
}

std::vector<fs::path> Temporaries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (platform::isAtomicTemporary(e.path())) found.push_back(e.path());
    return found;
}

struct Writer {
    std::string name;
    std::function<std::vector<std::string>(int generation)> write;  // the command of generation n
    // What the next run reads: the generation it finds, or -1 when it is
    // neither a complete old nor a complete new state.
    std::function<int(int oldGeneration)> read;
    // Runs before the counting run and before each killed run.
    std::function<void()> prepare = [] {};
};

// Writes generation 0, then per stop point: kill generation 1 there, read
// (old 0 or new 1), run generation 2 whole, read 2, look for temporaries.
void KillAtEveryStopPoint(const Writer& w, const fs::path& home, const fs::path& scratch) {
    ASSERT_EQ(Novajet4(w.write(0), scratch).status, 0) << w.name;
    const fs::path count = scratch / "events.txt";
    w.prepare();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Novajet4(w.write(1), scratch, 0, count).status, 0) << w.name;
    const auto runTime = std::chrono::steady_clock::now() - started;
    const long events = std::atol(Slurp(count).c_str());
    ASSERT_GT(events, 0) << w.name;
    int killed = 0;
    for (long at : StopPoints(events, Kills())) {
        ASSERT_EQ(Novajet4(w.write(0), scratch).status, 0) << w.name;
        w.prepare();
        const RunResult r = Novajet4(w.write(1), scratch, at);
        killed += r.status == -2;
        const int read = w.read(0);
        EXPECT_TRUE(read == 0 || read == 1)
            << w.name << ": after a kill at event " << at << " of " << events << " the next run read " << read;
        ASSERT_EQ(Novajet4(w.write(2), scratch).status, 0) << w.name << " at " << at;
        EXPECT_EQ(w.read(2), 2) << w.name << " at " << at;
        EXPECT_EQ(Temporaries(home), std::vector<fs::path>{}) << w.name << " at " << at;
    }
    // Beyond the stop points: kills at random moments of a run, as many as
    // make up the number of kills asked for.
    std::mt19937 random(7);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(runTime);
    for (long k = long(StopPoints(events, Kills()).size()); k < Kills(); ++k) {
        ASSERT_EQ(Novajet4(w.write(0), scratch).status, 0) << w.name;
        w.prepare();
        const std::chrono::microseconds after(1 + random() % std::max<long>(1, whole.count()));
        killed += Novajet4(w.write(1), scratch, 0, {}, after).status == -2;
        const int read = w.read(0);
        EXPECT_TRUE(read == 0 || read == 1)
            << w.name << ": after a kill at " << after.count() << " us the next run read " << read;
        ASSERT_EQ(Novajet4(w.write(2), scratch).status, 0) << w.name;
        EXPECT_EQ(w.read(2), 2) << w.name;
        EXPECT_EQ(Temporaries(home), std::vector<fs::path>{}) << w.name;
    }
    EXPECT_GT(killed, 0) << w.name;
    std::printf("%s: %d kills, %ld stop points\n", w.name.c_str(), killed, events);
}

const int kPasses[] = {2, 6, 8};

TEST(FaultInjection, SettingsSetAndPathsSetReadOldOrNewAfterAKill) {
    TempHome home;
    TempDir scratch;
    const Writer settings{
        "settings set",
        [](int g) {
            return std::vector<std::string>{"settings", "set", "Passes=" + std::to_string(kPasses[g])};
        },
        [&](int) {
            const RunResult r = Novajet4({"settings", "show"}, scratch.path());
            for (int g = 0; g < 3; ++g)
                if (r.out.find("Passes=" + std::to_string(kPasses[g]) + "\n") != std::string::npos) return g;
            return -1;
        }};
    KillAtEveryStopPoint(settings, home.path(), scratch.path());

    const fs::path folders[] = {home.path() / "rip0", home.path() / "rip1", home.path() / "rip2"};
    for (const auto& f : folders) fs::create_directories(f);
    const Writer paths{"paths set",
                       [&](int g) {
                           return std::vector<std::string>{"paths", "set", "RipDir", folders[g].string()};
                       },
                       [&](int) {
                           const RunResult r = Novajet4({"paths", "show"}, scratch.path());
                           for (int g = 0; g < 3; ++g)
                               if (r.out.find(folders[g].string()) != std::string::npos) return g;
                           return -1;
                       }};
    KillAtEveryStopPoint(paths, home.path(), scratch.path());
}

// A binary PPM of `rows` rows: each generation's picture has its own height.
void WritePicture(const fs::path& file, int rows) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n24 " << rows << "\n255\n";
    for (int i = 0; i < 24 * rows * 3; ++i) out.put(char(i * 37));
}

// Rows of a printer file as the decoder counts them; -1 when it is damaged.
int PrinterFileRows(const fs::path& file, const fs::path& scratch) {
    const RunResult r = Novajet4({"decode", file.string(), "--info"}, scratch);
    const std::size_t at = r.out.find("Rows:");
    if (r.status != 0 || at == std::string::npos) return -1;
    return std::atoi(r.out.c_str() + at + 5);
}

// A rip builds its separation tables into the table cache (removed before
// each killed run, so that the kill points include its write) and writes
// the printer file; a kill leaves the old printer file or the new one, and
// a cache the next job reads or rebuilds.
TEST(FaultInjection, CachedRipLeavesTheOldOrTheNewPrinterFile) {
    TempHome home;
    TempDir scratch;
    for (int g = 0; g < 3; ++g) WritePicture(home.path() / ("gen" + std::to_string(g) + ".ppm"), 10 + g);
    const fs::path out = home.path() / "job.prn";
    Writer rip{"rip",
               [&](int g) {
                   return std::vector<std::string>{
                       "rip",     (home.path() / ("gen" + std::to_string(g) + ".ppm")).string(),
                       "-o",      out.string(),
                       "--quiet", "--source-dpi",
                       "300"};
               },
               [&](int) {
                   const int rows = PrinterFileRows(out, scratch.path());
                   return rows >= 10 && rows <= 12 ? rows - 10 : -1;
               }};
    rip.prepare = [&] {
        for (const auto& e : fs::directory_iterator(home.tempFolder()))
            if (e.path().filename().string().rfind("OstrandRip", 0) == 0) fs::remove_all(e.path());
    };
    KillAtEveryStopPoint(rip, home.path(), scratch.path());
}

// A profile build renames its ink table, model and profile one after
// another: a kill leaves the old set, the new set, or a set of two builds
// that every reader refuses (the build identifiers differ) until the next
// build. Each run takes seconds: only with NJ4_FAULT_KILLS (make
// fault-injection).
TEST(FaultInjection, ProfileBuildLeavesAWholeSetOrOneTheLoaderRefuses) {
    if (!std::getenv("NJ4_FAULT_KILLS")) GTEST_SKIP() << "runs with make fault-injection";
    TempHome home;
    TempDir scratch;
    const fs::path profile = home.path() / "P.icc";
    WritePicture(home.path() / "page.ppm", 4);
    constexpr int kRefused = 1;  // counts as the old state: nothing mixed is ever read
    const Writer build{"profile build",
                       [&](int g) {
                           return std::vector<std::string>{"profile",
                                                           "build",
                                                           NJ4_MEASUREMENTS,
                                                           "-o",
                                                           profile.string(),
                                                           "--description",
                                                           "generation " + std::to_string(g)};
                       },
                       [&](int old) {
                           const RunResult job = Novajet4(
                               {"rip", (home.path() / "page.ppm").string(), "-o", (home.path() / "page.prn").string(),
                                "--quiet", "--source-dpi", "300", "--set", "ProfileName=" + profile.string()},
                               scratch.path());
                           const RunResult info = Novajet4({"profile", "info", profile.string()}, scratch.path());
                           int g = -1;
                           for (int n = 0; n < 3; ++n)
                               if (info.out.find("generation " + std::to_string(n)) != std::string::npos) g = n;
                           if (job.status != 0) return g >= 0 && g <= old + 1 ? (old == 0 ? kRefused : -1) : -1;
                           return g;
                       }};
    KillAtEveryStopPoint(build, home.path(), scratch.path());
}

}  // namespace
}  // namespace nj4::test
