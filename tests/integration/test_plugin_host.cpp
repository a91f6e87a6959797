#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cupsd_fixture.h"
#include "novajet4/host_string.h"
#include "novajet4/plugin.h"
#include "plugin_host.h"
#include "temp_home.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/file_contents.h"

namespace nj4::test {
namespace {

namespace fs = std::filesystem;

class PluginHostTest : public ::testing::Test {
protected:
    // One scheduler for the suite, started before any private home exists:
    // its folders must not lie inside a home its backends cannot enter.
    static void SetUpTestSuite() {
        try {
            cupsd_ = std::make_unique<PrivateCupsd>();
            capture_ = &cupsd_->addRawSocketQueue("nj4");
            cupsd_->setDefault("nj4");
        } catch (const std::exception& e) {
            cupsdError_ = e.what();
            cupsd_.reset();
        }
    }
    static void TearDownTestSuite() { cupsd_.reset(); }
    static inline std::unique_ptr<PrivateCupsd> cupsd_;
    static inline ByteCapture* capture_ = nullptr;
    static inline std::string cupsdError_;

    TempHome home;
    // A host without windows: its questions and errors are the headless ones.
    ScopedEnv noWindows{"OSTRANDRIP_STATUS", "auto"};
    std::unique_ptr<TPluginObject> plugin;

    void SetUp() override { load(); }
    // A fresh library: its random generator starts at seed 0 again.
    void reload() {
        plugin->Finalize_Plugin();
        plugin.reset();
        load();
    }
    void load() {
        plugin = std::make_unique<TPluginObject>(NJ4_PLUGIN_PATH);
        ASSERT_TRUE(plugin->valid()) << plugin->error();
        ASSERT_EQ(plugin->boundCount(), 32);
        plugin->Initialize_Plugin();
    }
    void TearDown() override {
        if (plugin && plugin->valid()) plugin->Finalize_Plugin();
        plugin.reset();
    }
    void setText(int selector, const std::string& text) { ASSERT_EQ(plugin->SetDatatype(selector, text), 1); }
    std::vector<std::uint8_t> jobToFile(const fs::path& file) {
        setText(14, file.string());
        HostJob job;
        RunHostJob(*plugin, job);
        EXPECT_EQ(job.prepare, 0);
        EXPECT_EQ(job.open, 0);
        EXPECT_EQ(job.startDoc, 0);
        EXPECT_EQ(job.rowResults, std::vector<int>(job.height, 0));
        return nj4::test::readFileBytes(file);
    }
};

// A constant host string (reference count -1) lives in read-only memory:
// Plugin_SpoolPrintJob must read it without ever writing its count, so a
// write would crash here. A counted string gets its count back.
TEST_F(PluginHostTest, AConstantHostStringInReadOnlyMemoryIsOnlyRead) {
    const std::string name = (home.path() / "missing.prn").string();
    const long page = sysconf(_SC_PAGESIZE);
    void* block = mmap(nullptr, std::size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    char* bytes = static_cast<char*>(block);
    const std::int32_t constant = kHostStringConstant, length = std::int32_t(name.size());
    std::memcpy(bytes, &constant, 4);
    std::memcpy(bytes + 4, &length, 4);
    std::memcpy(bytes + 8, name.c_str(), name.size() + 1);
    ASSERT_EQ(mprotect(block, std::size_t(page), PROT_READ), 0);

    StderrCapture err(home.path() / "stderr.txt");
    EXPECT_EQ(plugin->Plugin_SpoolPrintJob(bytes + 8), 0);  // the file does not exist
    const HostString counted(name);
    EXPECT_EQ(plugin->Plugin_SpoolPrintJob(counted.get()), 0);
    const std::string said = err.finish();
    EXPECT_EQ(counted.refCount(), 1);
    std::int32_t after;
    std::memcpy(&after, bytes, 4);
    EXPECT_EQ(after, kHostStringConstant);
    EXPECT_NE(said.find("missing.prn"), std::string::npos) << said;  // the name was read whole
    munmap(block, std::size_t(page));
}

TEST_F(PluginHostTest, AnswersOfTheSettingsEntryPoints) {
    std::uint8_t text[256];
    plugin->Get_GMA_Desc(0, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Not implimented yet");
    EXPECT_EQ(text[0], 19);
    EXPECT_EQ(plugin->Get_GMA_Data(3, 0, 0, 0), nullptr);
    EXPECT_EQ(plugin->Force_InkColor(1, 2, 3), 0);
    EXPECT_EQ(plugin->Plugin_CustomEvent(1, 2), 0);
    EXPECT_EQ(plugin->Get_Plugin_Data(nullptr), 2248);
    EXPECT_EQ(plugin->Choose_Plugin_Data(2), 0);

    plugin->Get_Plugin_Datatype(19, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "902.400024414063");

    PluginData data;
    ASSERT_EQ(plugin->Get_Plugin_Data(&data), 2248);
    data.RollMedia = 1;
    data.RollWidthIndex = 2;
    data.XResolution = 150;
    plugin->Set_Plugin_Data(&data, sizeof data);
    PrinterInfo info{};
    plugin->Query_Printer(&info);
    EXPECT_EQ(info.MediaWidth, 1045.0);
    EXPECT_EQ(info.MediaLength, 0.0);
    EXPECT_EQ(info.XDpi, 300);

    PluginSettings s{};
    plugin->Get_Plugin_Settings(&s);
    EXPECT_EQ(s.XResolution, 150);
    EXPECT_EQ(s.SheetWidth, 150 * 210);
    EXPECT_EQ(s.SeparationInks, 4);
    EXPECT_EQ(s.InputType, 1);
    EXPECT_EQ(s.FlagOne, 1);
}

TEST_F(PluginHostTest, DiagnosticLineAndSavedDefaults) {
    std::ifstream ini(home.path() / "OSTRANDRIPLOG.INI");
    std::stringstream s;
    s << ini.rdbuf();
    EXPECT_NE(s.str().find("[ADDRESS]"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("@GMA_LOAD_PROFILE="), std::string::npos) << s.str();
    EXPECT_TRUE(fs::exists(home.path() / "registry.db"));
}

TEST_F(PluginHostTest, WholeJobToAFile) {
    const auto bytes = jobToFile(home.path() / "job.prn");
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(plugin->Plugin_Status(), 1);
    // The same job in a fresh library gives the same bytes.
    reload();
    EXPECT_EQ(jobToFile(home.path() / "again.prn"), bytes);
}

TEST_F(PluginHostTest, WholeJobToAPrivateQueue) {
    if (!cupsd_) GTEST_SKIP() << "no private cupsd: " << cupsdError_;
    PrivateCupsd* cupsd = cupsd_.get();
    ByteCapture& capture = *capture_;
    capture.clear();
    const auto expected = jobToFile(home.path() / "job.prn");
    reload();

    setText(14, "");
    setText(15, "-1");
    HostJob job;
    RunHostJob(*plugin, job);
    EXPECT_EQ(job.open, 0);
    EXPECT_EQ(job.rowResults, std::vector<int>(job.height, 0));
    ASSERT_TRUE(cupsd->waitForJobs()) << cupsd->errorLog();
    ASSERT_TRUE(capture.waitForConnections(1)) << cupsd->errorLog();
    EXPECT_EQ(capture.bytes(), expected);

    // The saved printer file sent again, as the host string of its name.
    capture.clear();
    const HostString fileName((home.path() / "job.prn").string());
    EXPECT_EQ(plugin->Plugin_SpoolPrintJob(fileName.get()), 1);
    EXPECT_EQ(fileName.refCount(), 1);
    ASSERT_TRUE(cupsd->waitForJobs()) << cupsd->errorLog();
    ASSERT_TRUE(capture.waitForConnections(1)) << cupsd->errorLog();
    EXPECT_EQ(capture.bytes(), expected);

    // A queue that does not exist.
    setText(15, "7");
    StderrCapture err(home.path() / "stderr.txt");
    HostJob missing;
    RunHostJob(*plugin, missing);
    const std::string said = err.finish();
    EXPECT_EQ(missing.open, 1);
    EXPECT_NE(said.find("Cant Open Printer!"), std::string::npos) << said;
}

TEST_F(PluginHostTest, FullDiskLatchesTheWriteErrorAndReleasesEverything) {
    setText(14, (home.path() / "full.prn").string());
    // The disk "fills up" after the header: writes beyond 1 KiB fail.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1024;
    // Writes are gathered into 64 KB blocks: the job is long enough for
    // several of them to go out while rows are still coming.
    HostJob job;
    job.width = 2000;
    job.height = 600;
    setrlimit(RLIMIT_FSIZE, &limit);
    RunHostJob(*plugin, job);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(job.open, 0);
    ASSERT_FALSE(job.rowResults.empty());
    // Once a write failed, every later row reports it.
    const auto first = std::find(job.rowResults.begin(), job.rowResults.end(), 1);
    ASSERT_NE(first, job.rowResults.end());
    EXPECT_TRUE(std::all_of(first, job.rowResults.end(), [](int r) { return r == 1; }));
    PluginSettings s{};
    plugin->Get_Plugin_Settings(&s);  // no job left to report on
    EXPECT_EQ(s.Status, 0);
    // The incomplete job leaves no printer file and no temporary file.
    EXPECT_FALSE(fs::exists(home.path() / "full.prn"));
    for (const auto& entry : fs::directory_iterator(home.path()))
        EXPECT_EQ(entry.path().filename().string().find(".full.prn"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace nj4::test
