// The built-in screens, screen file search, refusal of damaged files and
// the per-channel screens.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Drivers/halftone/screen_source.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// Counts how many cells hold each threshold. Cell (u, v) sits at u * 256 + v whatever the screen's
// size, so the loops stop at Width and Height and the unused rest of the array stays out of the
// counts.
std::map<int, int> Histogram(const ScreenMatrix& m) {
    std::map<int, int> h;
    for (int u = 0; u < m.Width; ++u)
        for (int v = 0; v < m.Height; ++v) ++h[m.Thresholds[u * 256 + v]];
    return h;
}

// Share of the cells at or above a threshold that have at least two of their
// four neighbours in the same set: high for clustered dots, low for
// dispersed ones.
double Clumping(const ScreenMatrix& m, int atLeast) {
    // Coordinates wrap round the edges, as they do when the screen is tiled: the left neighbour of
    // u = 0 is (-1 + Width) % Width, the last column. Adding the size first keeps the remainder
    // from going negative.
    auto in = [&](int u, int v) {
        return m.Thresholds[((u + m.Width) % m.Width) * 256 + (v + m.Height) % m.Height] >= atLeast;
    };
    int cells = 0, clumped = 0;
    for (int u = 0; u < m.Width; ++u)
        for (int v = 0; v < m.Height; ++v) {
            if (!in(u, v)) continue;
            ++cells;
            clumped += (in(u - 1, v) + in(u + 1, v) + in(u, v - 1) + in(u, v + 1)) >= 2;
        }
    // At least one cell must reach the threshold, or this divides zero by zero.
    return double(clumped) / cells;
}

TEST(BuiltinScreens, DispersedDotLevelCounts) {
    const ScreenMatrix m = BuiltinScreen("FINEDITHER");
    EXPECT_EQ(m.Name, "Custom Screen");
    ASSERT_EQ(std::pair(m.Width, m.Height), std::pair(128, 128));
    const auto h = Histogram(m);
    // The counts account for all 128 x 128 = 16384 cells: 254 levels of 64 cells make 16256, and
    // level 255 takes the remaining 128. That leaves no cell for threshold 0.
    EXPECT_EQ(h.count(0), 0u);
    for (int v = 1; v <= 254; ++v) ASSERT_EQ(h.at(v), 64) << v;
    EXPECT_EQ(h.at(255), 128);
    // Levels 230 to 254 hold 25 * 64 = 1600 cells and level 255 another 128, so 1728 of 16384 are
    // in the set.
    EXPECT_LT(Clumping(m, 230), 0.2);  // the lightest tenth is scattered
}

TEST(BuiltinScreens, ClusteredStochasticLevelCounts) {
    const ScreenMatrix m = BuiltinScreen("FINEDITHER1");
    EXPECT_EQ(m.Name, "Clustered Stoch. Dot");
    ASSERT_EQ(std::pair(m.Width, m.Height), std::pair(120, 120));
    const auto h = Histogram(m);
    // The 14400 cells split into 100 levels of 144. The levels are 255 * k / 100 rounded down (0,
    // 2, 5, 7 up to 252); since they are more than one apart before rounding, no two coincide and
    // the histogram has exactly 100 keys.
    EXPECT_EQ(h.size(), 100u);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(h.at(255 * k / 100), 144) << k;
    // The limit works out as 229, which is the level of k = 90, so the set is k = 90 to 99: 1440
    // cells.
    EXPECT_GT(Clumping(m, 255 * 90 / 100), 0.6);  // the lightest tenth forms dots
}

TEST(BuiltinScreens, ClusteredDotIsTheListedMatrix) {
    const ScreenMatrix m = BuiltinScreen("FINEDITHER2");
    EXPECT_EQ(m.Name, "Clustered Dot");
    ASSERT_EQ(std::pair(m.Width, m.Height), std::pair(8, 8));
    // Written row by row, while the stored array runs along v first: the 216 in row 0, column 1 is
    // Thresholds[256]. The values are the multiples of 4 from 0 to 252, each used once, with the
    // lowest four in the middle.
    const int rows[8][8] = {{252, 216, 200, 168, 152, 184, 232, 248}, {236, 136, 108, 76, 72, 104, 132, 212},
                            {204, 112, 52, 20, 16, 48, 100, 180},     {172, 80, 24, 0, 12, 44, 68, 164},
                            {156, 84, 28, 4, 8, 40, 64, 148},         {188, 116, 56, 32, 36, 60, 96, 196},
                            {220, 140, 120, 88, 92, 124, 128, 228},   {240, 224, 192, 144, 160, 176, 208, 244}};
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) EXPECT_EQ(m.Thresholds[u * 256 + v], rows[v][u]) << u << "," << v;
    EXPECT_THROW(BuiltinScreenRecord("FINEDITHER3"), std::invalid_argument);
}

// Each test gets its own empty directory and a fresh state, so a screen file exists only if the
// test wrote it. The printer name and resolution in where() are the parts the searched file names
// are built from.
struct ScreenFiles : ::testing::Test {
    test::TempDir dir;
    HalftoneState s;
    ScreenFileSearch where() const { return {dir.path().string(), "Novajet_4", 360, 360}; }

    // Fills the whole 65536-cell array with one value, so a test can tell from a single cell which
    // file was loaded. Width and height are written as given, even when they are invalid.
    void WriteScreen(const std::string& name, int width, int height, std::uint8_t fill,
                     std::size_t size = kScreenRecordSize) {
        ScreenMatrix m{"test", width, height, std::vector<std::uint8_t>(65536, fill)};
        auto rec = SerializeScreenMatrix(m);
        // A smaller size cuts the end off the record; a larger one appends zero bytes.
        rec.resize(size);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test loads it. Writing the same name again replaces the old contents.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
    }
};

TEST_F(ScreenFiles, ModesWithoutFilesUseTheirResources) {
    struct Case {
        int mode, width, height;
        const char* source;
    };
    // All cases load into the same state, and mode 4 must stay last: the checks after the loop
    // expect its 120 x 120 matrix to be the one left in MatrixStore.
    for (const Case& c : {Case{0, 16, 16, nullptr},
                          {1, 16, 16, nullptr},
                          {2, 128, 128, "FINEDITHER"},
                          {3, 8, 8, "FINEDITHER2"},
                          {4, 120, 120, "FINEDITHER1"}}) {
        const auto report = LoadScreenSource(s, c.mode, where());
        EXPECT_EQ(std::pair(s.MatrixWidth, s.MatrixHeight), std::pair(c.width, c.height)) << c.mode;
        EXPECT_EQ(s.CurrentMatrix, s.MatrixStore.data());
        if (c.source) {
            EXPECT_EQ(report.Sources, std::vector<std::string>{c.source}) << c.mode;
        }
        EXPECT_TRUE(report.Notes.empty());
    }
    const ScreenMatrix clustered = BuiltinScreen("FINEDITHER1");
    EXPECT_TRUE(std::equal(clustered.Thresholds.begin(), clustered.Thresholds.end(), s.MatrixStore.begin()));
    LoadScreenSource(s, 9, where());  // unknown mode: nothing changes
    EXPECT_EQ(s.MatrixWidth, 120);
}

TEST_F(ScreenFiles, CustomScreenSearchOrder) {
    // Files are added from the least to the most preferred name and none is removed, so each step
    // shows that the newer name wins over those already there.
    WriteScreen("CustomScreen.dmx", 3, 3, 1);
    EXPECT_EQ(CustomScreenFileName(where()), (dir / "CustomScreen.dmx").string());
    WriteScreen("Novajet_4.dmx", 4, 4, 2);
    EXPECT_EQ(CustomScreenFileName(where()), (dir / "Novajet_4.dmx").string());
    WriteScreen("Novajet_4360x360.dmx", 5, 6, 3);
    EXPECT_EQ(CustomScreenFileName(where()), (dir / "Novajet_4360x360.dmx").string());
    LoadScreenSource(s, kDitherCustom, where());
    EXPECT_EQ(std::pair(s.MatrixWidth, s.MatrixHeight), std::pair(5, 6));
    EXPECT_EQ(s.MatrixStore[0], 3);
}

TEST_F(ScreenFiles, DamagedFilesAreRefusedWithANote) {
    struct Case {
        int width, height;
        std::size_t size;
    };
    // In turn: width zero, width above the 256 stride, height zero, height negative, a record one
    // byte short and an empty file. Each falls back to the built-in 120 x 120 screen, and the note
    // must name the refused file.
    for (const Case& c : {Case{0, 10, kScreenRecordSize},
                          {257, 10, kScreenRecordSize},
                          {10, 0, kScreenRecordSize},
                          {10, -3, kScreenRecordSize},
                          {10, 10, kScreenRecordSize - 1},
                          {10, 10, 0}}) {
        WriteScreen("Novajet_4.dmx", c.width, c.height, 7, c.size);
        const auto report = LoadScreenSource(s, kDitherCustom, where());
        EXPECT_EQ(std::pair(s.MatrixWidth, s.MatrixHeight), std::pair(120, 120)) << c.width << " " << c.size;
        ASSERT_EQ(report.Notes.size(), 1u);
        EXPECT_NE(report.Notes[0].find("Novajet_4.dmx"), std::string::npos);
        EXPECT_EQ(report.Sources, std::vector<std::string>{"FINEDITHER1"});
    }
    // Width 256 still fits the stride, and the 10 bytes beyond the record do not cause a refusal.
    WriteScreen("Novajet_4.dmx", 256, 1, 7, kScreenRecordSize + 10);  // the extremes are fine
    EXPECT_TRUE(LoadScreenSource(s, kDitherCustom, where()).Notes.empty());
    EXPECT_EQ(std::pair(s.MatrixWidth, s.MatrixHeight), std::pair(256, 1));
}

TEST_F(ScreenFiles, MultiScreenPerChannel) {
    // Only channel 2 has a file. The other seven must each fall back on their own, without a
    // missing file affecting channel 2.
    WriteScreen("Novajet_4_2.dmx", 9, 11, 42);
    const auto report = LoadScreenSource(s, kDitherMultiCustom, where());
    ASSERT_EQ(report.Sources.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const auto& screen = s.ChannelScreens[i];
        ASSERT_TRUE(screen.Data);
        if (i == 2) {
            EXPECT_EQ(std::pair(screen.Width, screen.Height), std::pair(9, 11));
            EXPECT_EQ(screen.Data[0], 42);
            EXPECT_EQ(report.Sources[i], (dir / "Novajet_4_2.dmx").string());
        } else {
            EXPECT_EQ(std::pair(screen.Width, screen.Height), std::pair(120, 120)) << i;
            EXPECT_EQ(report.Sources[i], "FINEDITHER1");
        }
    }
    EXPECT_EQ(s.MatrixWidth, 120);  // channel 0's screen is current
    // The name with the resolution wins over Novajet_4_2.dmx, which is still there. Channel 5 has
    // only the general MultiScreen name, and channel 6 has no file at all, which gives an empty
    // name.
    WriteScreen("Novajet_4360x360_2.dmx", 3, 3, 1);
    EXPECT_EQ(MultiScreenFileName(where(), 2), (dir / "Novajet_4360x360_2.dmx").string());
    WriteScreen("MultiScreen_5.dmx", 3, 3, 1);
    EXPECT_EQ(MultiScreenFileName(where(), 5), (dir / "MultiScreen_5.dmx").string());
    EXPECT_EQ(MultiScreenFileName(where(), 6), "");
    // A reset drops the data of all channels and leaves 255 x 255 as the size of a channel without
    // a screen.
    ResetScreens(s);
    for (const auto& screen : s.ChannelScreens) {
        EXPECT_FALSE(screen.Data);
        EXPECT_EQ(std::pair(screen.Width, screen.Height), std::pair(255, 255));
    }
}

}  // namespace
}  // namespace nj4
