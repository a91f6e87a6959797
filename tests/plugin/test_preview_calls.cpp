// The driver's GMA preview picture: Set_Plugin_Preview, Get_GMA_Data,
// remapping after an intent change, release at Finalize_Plugin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/plugin/settings_entry.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// Bitmaps come from calls that hand ownership to the test, so they must go back through
// nj4_bitmap_free and not through delete. Holding them in a unique_ptr also frees them when an
// ASSERT leaves the test early.
struct BitmapFree {
    void operator()(nj4_bitmap* b) const { nj4_bitmap_free(b); }
};
using Bitmap = std::unique_ptr<nj4_bitmap, BitmapFree>;

// Red grows with x and green with y while blue stays at 90, so swapped axes or channels change the
// result. For w = 5 and x = 2, red is 255 * 2 / 5 = 102; it stays below 255 because x stays below
// w.
ColourPicture Gradient(int w, int h) {
    ColourPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = p.at(x, y);
            q[0] = std::uint8_t(255 * x / w);
            q[1] = std::uint8_t(255 * y / h);
            q[2] = 90;
        }
    return p;
}

class PreviewCallsTest : public ::testing::Test {
protected:
    test::TempHome home;
    Driver d;
};

TEST_F(PreviewCallsTest, BitmapsConvertBothWays) {
    const ColourPicture p = Gradient(5, 3);
    Bitmap b(BitmapFromPicture(p));
    ASSERT_TRUE(b);
    // Pixel 2 of the row starts at byte 6, so its red value, 102, is byte 8.
    EXPECT_EQ(nj4_bitmap_row(b.get(), 1)[3 * 2 + 2], p.at(2, 1)[0]);  // red is the third byte
    EXPECT_EQ(PictureFromBitmap(*b).pixels, p.pixels);
    Bitmap wide(nj4_bitmap_copy(b.get(), 32));
    EXPECT_EQ(PictureFromBitmap(*wide).pixels, p.pixels);
}

TEST_F(PreviewCallsTest, ThePreviewIsFittedAndHandedBackUnderTheRecordsMapping) {
    EXPECT_EQ(GetGmaData(d, kGmaDataPreview, 0, 0), nullptr);
    SetPluginPreview(d, Gradient(640, 400));
    // 640 by 400 is halved on both sides to fit, which keeps the proportions.
    EXPECT_EQ(std::make_pair(d.Preview.width, d.Preview.height), std::make_pair(320, 200));
    // A side requested as 0 takes the preview's own length: {2, 1, 0} gives 1 by 200. A picture is
    // stretched to the exact request, so 50 by 40 does not keep the proportions.
    struct Case {
        std::int32_t kind, w, h;
        bool some;
        int outW, outH;
    } cases[] = {{2, 0, 0, true, 320, 200},  {2, 50, 40, true, 50, 40}, {2, 1, 0, true, 1, 200},
                 {1, 100, 100, false, 0, 0}, {3, 10, 10, false, 0, 0},  {0, 0, 0, false, 0, 0}};
    for (const Case& c : cases) {
        Bitmap b(GetGmaData(d, c.kind, c.w, c.h));
        ASSERT_EQ(b != nullptr, c.some) << c.kind;
        if (!b) continue;
        EXPECT_EQ(nj4_bitmap_width(b.get()), c.outW);
        EXPECT_EQ(nj4_bitmap_height(b.get()), c.outH);
    }
    // The record's mapping became the working one, and the proof shows it.
    d.Data.Gma.saturation = 0;
    // Only the record was changed above; the request itself must carry the mapping into
    // Colour->gma.working before it draws.
    Bitmap grey(GetGmaData(d, kGmaDataPreview, 0, 0));
    EXPECT_EQ(d.Colour->gma.working.saturation, 0);
    ASSERT_TRUE(grey);
    // Row 100, column 300 is byte 900 in the bitmap row and entry 100 * 320 + 300 = 32300 in
    // Preview.indices. The palette's display[0] is red, hence px[2].
    const std::uint8_t* px = nj4_bitmap_row(grey.get(), 100) + 3 * 300;
    EXPECT_EQ(d.Preview.palette[std::size_t(d.Preview.indices[100 * 320 + 300])].display[0], px[2]);

    // The gamut plot needs a loaded profile.
    d.Profile.ProfileLoaded = true;
    Bitmap plot(GetGmaData(d, kGmaDataGamutPlot, 120, 90));
    ASSERT_TRUE(plot);
    EXPECT_EQ(nj4_bitmap_width(plot.get()), 120);
    EXPECT_EQ(nj4_bitmap_height(plot.get()), 90);
    // The flag was set by hand with no profile behind it, so it is taken back before
    // FinalizePlugin runs.
    d.Profile.ProfileLoaded = false;

    FinalizePlugin(d);
    EXPECT_FALSE(d.Preview.hasPicture());
    EXPECT_EQ(GetGmaData(d, kGmaDataPreview, 0, 0), nullptr);
}

TEST_F(PreviewCallsTest, ChoosingAnIntentRemapsThePreview) {
    SetPluginPreview(d, Gradient(64, 64));
    // Painting each palette entry with 7 makes a remap visible. One entry that differs afterwards
    // is enough, since a remapped colour may happen to contain a 7.
    for (auto& e : d.Preview.palette) e.display[0] = e.display[1] = e.display[2] = 7;
    EXPECT_EQ(SetDatatype(d, 21, "0"), 1);
    bool remapped = false;
    for (const auto& e : d.Preview.palette) remapped = remapped || e.display[0] != 7;
    EXPECT_TRUE(remapped);
}

TEST_F(PreviewCallsTest, InitializeReadsMonitorsIniBesideTheHostAndReportsADamagedOne) {
    auto ui = std::make_shared<platform::ScriptedUi>();
    // The scripted UI must be in place before InitializePlugin, so that the warning is collected
    // as a question the test can read.
    d.UiOverride = ui;
    platform::setHostProgramFolder(home.path());
    struct Case {
        const char* text;
        int paletteSize;
        bool warned;
    } cases[] = {{"[MON_0]\nPALETTELEVEL=700\nRG=1.8\n", 700, false},
                 {"[MON_0]\nPALETTELEVEL=700\nRG=fast\n", 1500, true},
                 {nullptr, 1500, false}};
    for (const Case& c : cases) {
        // The file of the previous case has to go first, or the last case, which writes none,
        // would still read it. Clearing the UI likewise keeps the question count to this case.
        // With RG=fast the valid PALETTELEVEL=700 is dropped too, and the size is the 1500 used
        // without a file.
        std::filesystem::remove(home.path() / "Monitors.ini");
        if (c.text) std::ofstream(home.path() / "Monitors.ini") << c.text;
        ui->clear();
        InitializePlugin(d);
        EXPECT_EQ(d.Preview.PaletteSize, c.paletteSize);
        ASSERT_EQ(ui->questions().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(ui->questions()[0].text.find("RG"), std::string::npos);
        }
    }
    // The host folder is set through a free function and outlives this Driver, so it is emptied
    // again for later tests.
    platform::setHostProgramFolder({});
}

}  // namespace
}  // namespace nj4
