// An ink picture with every class of ink code, ripped by the novajet4
// command, decodes back to exactly the drop levels the halftoning produced
// in a driver of this process running the same bitmap job.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/printengine/print_engine_multi.h"
#include "novajet4/screen_angles.h"
#include "temp_home.h"
#include "tools/decode/printer_file.h"
#include "tests/support/file_contents.h"

// Handed to posix_spawn below, so the command runs with this process's environment, including
// changes made to it before the spawn.
extern char** environ;

namespace nj4 {
namespace {

namespace fs = std::filesystem;

// Keeps the drop levels of every output position of every row, as sent.
class RecordingEngine : public TPrintEngine_Multi {
public:
    // Only a reference to the caller's vector is kept, so that vector must outlive the engine.
    RecordingEngine(HalftoneState& h, SinkOpener o, std::vector<decode::RowLevels>& rows)
        : TPrintEngine_Multi(h, std::move(o)), rows_(rows) {}
    void PrintChannelRows(ChannelRows& rows) override {
        // Calls the Generic step directly, bypassing the Multi class's own version, so that the
        // levels can be copied between that step and WriteRow.
        TPrintEngine_Generic::PrintChannelRows(rows);
        decode::RowLevels levels;
        for (int i = 0; i < rows.ChannelCount; ++i) {
            // OutputOrder turns an output position into a channel index. Recording by position
            // gives the planes the order in which the decoder returns them, which the comparison
            // by index relies on.
            const std::uint8_t* r = rows.Rows[rows.OutputOrder[i]];
            levels.emplace_back(r, r + rows.Width);
        }
        rows_.push_back(std::move(levels));
        WriteRow(rows);
    }

private:
    std::vector<decode::RowLevels>& rows_;
};

// Returns the exit status, or -1 if the program could not be started or was ended by a signal. The
// arguments are taken by value because argv needs writable strings that live through the spawn.
// posix_spawn does not search PATH, so the first argument must be a path.
int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

constexpr int kW = 30, kH = 7;

// Codes: CMY amounts, black only, channel masks, combinations 0x40 + n, the
// empty combinations 0x78..0x7E, and bit 7 (ignored).
std::vector<std::uint8_t> InkPixels() {
    const std::uint8_t codes[] = {0, 1, 0x01, 0x06, 0x3F, 0x40, 0x55, 0x77, 0x78, 0x7B, 0x7E, 0x81};
    std::vector<std::uint8_t> p;
    // Each pixel is three amounts and a code. The code index moves on by 3 per row, so x = 0, y =
    // 1 takes codes[3] = 0x06, and 30 columns are enough for every row to use all 12 codes. The
    // first amount wraps past 255: x = 29, y = 6 gives 352, stored as 96.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p.insert(p.end(), {std::uint8_t(x * 8 + y * 20), std::uint8_t(250 - x * 7), std::uint8_t(y * 35 + 10),
                               codes[(x + 3 * y) % 12]});
    return p;
}

TEST(RipDecode, DecodedDotsAreTheHalftonedDots) {
    test::TempHome home;
    struct Case {
        const char* what;
        std::vector<std::string> sets;
    };
    const Case cases[] = {{"defaults", {}}, {"two bits, six inks", {"DotStyle=3", "InkSet=1", "DitherMethod=2"}}};
    for (const auto& c : cases) {
        const fs::path picture = home.path() / "ink.pam", printed = home.path() / "ink.prn";
        {
            // The inner block closes the stream, so the picture is fully on disk before the
            // command reads it.
            std::ofstream out(picture, std::ios::binary);
            out << "P7\nWIDTH " << kW << "\nHEIGHT " << kH << "\nDEPTH 4\nMAXVAL 255\nENDHDR\n";
            const auto px = InkPixels();
            out.write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size()));
        }
        std::vector<std::string> args{NJ4_NOVAJET4_PATH, "rip",          picture.string(),
                                      "--input",         "ink",          "-o",
                                      printed.string(),  "--source-dpi", "150"};
        for (const auto& s : c.sets) args.insert(args.end(), {"--set", s});
        ASSERT_EQ(RunProgram(args), 0) << c.what;

        // The same job in a driver of this process.
        std::vector<decode::RowLevels> expected;
        // Declared after expected, so it is destroyed first and no engine it owns can outlive the
        // vector being recorded into.
        Driver d;
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
        // The command's fresh settings start from the dialog's default angles.
        std::copy(kDefaultScreenAngles.begin(), kDefaultScreenAngles.end(), d.Data.ScreenAngles);
        for (const auto& s : c.sets) {
            // Splits "DotStyle=3" into the name and the number 3. Any name other than DotStyle or
            // InkSet sets DitherMethod, so a case with a further setting needs its own branch
            // here.
            const auto eq = s.find('=');
            const int v = std::stoi(s.substr(eq + 1));
            const std::string f = s.substr(0, eq);
            (f == "DotStyle" ? d.Data.DotStyle : f == "InkSet" ? d.Data.InkSet : d.Data.DitherMethod) = v;
        }
        d.Data.OutputFile.set((home.path() / "here.prn").string());
        // Replaces the driver's engine with the recording one; the job otherwise runs through
        // RipBmp as usual and also writes here.prn.
        d.EngineClass = [&expected](HalftoneState& h, SinkOpener o) -> std::unique_ptr<TPrintEngine> {
            return std::make_unique<RecordingEngine>(h, std::move(o), expected);
        };
        nj4_bitmap* bmp = nj4_bitmap_create(kW, kH, 32);
        const auto px = InkPixels();
        // Copied row by row through nj4_bitmap_row, 120 bytes each, so nothing is assumed about
        // how the bitmap lays out its rows.
        for (int y = 0; y < kH; ++y) std::copy_n(px.data() + std::size_t(y) * kW * 4, kW * 4, nj4_bitmap_row(bmp, y));
        const std::int32_t dpi[2] = {150, 150};
        ASSERT_EQ(RipBmp(d, bmp, 5, dpi, true, "ink.pam", "ink.pam"), 0) << c.what;
        nj4_bitmap_free(bmp);

        const auto bytes = nj4::test::readFileBytes(printed);
        // Equal bytes show that both runs were the same job. Only then do the levels recorded here
        // count as the expected result for the command's file.
        EXPECT_EQ(bytes, nj4::test::readFileBytes(home.path() / "here.prn")) << c.what;
        std::vector<decode::RowLevels> decoded;
        const decode::JobInfo info = decode::DecodePrinterStream(
            bytes, {}, [&](std::int64_t, const decode::RowLevels& levels) { decoded.push_back(levels); });
        // At 150 dpi each source pixel covers two raster dots each way, so 30 x 7 pixels become 60
        // x 14.
        EXPECT_EQ(info.rasterWidth, 2 * kW) << c.what;
        EXPECT_EQ(info.rows, 2 * kH) << c.what;
        ASSERT_EQ(decoded.size(), expected.size()) << c.what;
        for (std::size_t r = 0; r < decoded.size(); ++r) ASSERT_EQ(decoded[r], expected[r]) << c.what << " row " << r;
        // Two blank jobs would also compare equal, so at least one recorded level must be above
        // zero.
        bool anyDot = false;
        for (const auto& row : expected)
            for (const auto& plane : row)
                for (auto level : plane) anyDot |= level != 0;
        EXPECT_TRUE(anyDot) << c.what;
    }
}

}  // namespace
}  // namespace nj4
