/*
 * Checks the small pictures shown for a printer profile: the gamut plot, the ink curves, the
 * tinted background and the cached preview file. The drawing tests work out the expected colour at
 * chosen pixels from the drawing rules and compare it with the picture. The preview tests build
 * real profile files in a temporary folder and follow the path from profile to plot to cache,
 * where the files' write times decide between reuse and redrawing. The bitmap reader and writer
 * that carry the cache are tested last.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "../gamut_fixtures.h"
#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/tools/profile_pictures.h"
#include "Drivers/Gamut/tools/prv_bitmap_file.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

namespace fs = std::filesystem;
using Rgb = status::Rgb;
using status::RgbPicture;

// The pixel positions written out below assume a size of 150, with the centre at 75.
constexpr int kSize = kProfilePictureSize;

// Mixes two parts colour with one part white, so 0 becomes 85 and 255 stays. Clamping comes first,
// because a conversion result outside 0..255 would otherwise wrap in the byte. The parameter is
// spelled nj4::Rgb since plain Rgb means the picture type here.
Rgb Lightened(nj4::Rgb c) {
    auto l = [](int v) { return std::uint8_t((2 * std::clamp(v, 0, 255) + 255) / 3); };
    return {l(c.r), l(c.g), l(c.b)};
}

// The colour a plot area shows at a pixel, worked out from the drawing rule.
Rgb AreaColour(ColorState& colour, double L, int x, int y) {
    // The plot spans 350 units over the picture, so x 100 is 25 * 350 / 150, about a 58.3. Picture
    // rows count downward while b grows upward, hence the reversed difference for y.
    return Lightened(LAB_To_RGB(colour, {L, (x - kSize / 2) * 350.0 / kSize, (kSize / 2 - y) * 350.0 / kSize}));
}

TEST(GamutPlot, AreasOutlinesGridAndBackgroundFollowTheDrawingRules) {
    ColourCore core;
    // A printer gamut of chroma 80 around a display gamut of chroma 40:
    // x = 75 + 150 * C / 350, so the printer edge lies near x 109, the source's near x 92.
    const GamutGrid printer = SphereGrid(80), source = SphereGrid(40);
    const RgbPicture p = GamutPlot(core.colour, printer, source, kSize, kSize);
    struct Case {
        int x, y;
        const char* what;
        Rgb expected;
    };
    // The two areas are told apart by lightness: 65 for the display gamut, 60 for the printer's.
    // At x 100 the chroma is about 58, between 40 and 80, so just the printer area covers it. At
    // 130, 130 it is about 181, outside both.
    const Case cases[] = {
        {0, 0, "background", kPictureWhite},
        {15, 2, "grid column", kPictureGrid},
        {2, 30, "grid row", kPictureGrid},
        {75, 80, "inside both: the display gamut on top", AreaColour(core.colour, 65, 75, 80)},
        {100, 75, "printer only", AreaColour(core.colour, 60, 100, 75)},
        {50, 75, "printer only, other side", AreaColour(core.colour, 60, 50, 75)},
        {130, 130, "outside both", kPictureWhite},
    };
    for (const Case& c : cases) {
        const Rgb got = p.at(c.x, c.y);
        EXPECT_EQ(got, c.expected) << c.what << " at " << c.x << "," << c.y << ": " << int(got.r) << " " << int(got.g)
                                   << " " << int(got.b);
    }
    // Along the middle row going right: printer area, then its black outline, then white.
    int x = 100;
    while (x < kSize && p.at(x, 75) == AreaColour(core.colour, 60, x, 75)) ++x;
    // The loop stops at the first pixel that is not the area colour, which has to be the outline.
    // The bounds below leave a few pixels around the computed 109.
    EXPECT_EQ(p.at(x, 75), kPictureBlack) << "printer outline at x " << x;
    EXPECT_GT(x, 105);
    EXPECT_LT(x, 112);
    // Going right from the centre the display area ends with its navy outline.
    x = 75;
    while (p.at(x, 75) == AreaColour(core.colour, 65, x, 75)) ++x;
    // The display area is walked with its own lightness, 65, so the walk ends where that area ends
    // and not at the printer's edge.
    EXPECT_EQ(p.at(x, 75), (Rgb{0, 0, 128})) << "display outline at x " << x;
}

// Gives two inks shapes that leave the diagonal, so their colours can be seen on their own. The
// remaining inks keep the identity curve and disappear under the silver line.
TEST(CurvesImage, CurvesIdentityGridAndFrame) {
    ProfileCurves curves;
    curves.loaded = true;
    for (auto& c : curves.ink) c = IdentityCurve();
    curves.ink[CurveBlack].fill(0);  // black prints nothing: a vertical line at x = 2, in green
    for (int i = 0; i < 256; ++i) curves.ink[CurveCyan][i] = std::uint8_t(255 - i);  // cyan reversed, in red
    const RgbPicture p = CurvesImage(curves, kSize, kSize);
    // Both helpers keep a two pixel margin and use whole numbers like the drawing. Input runs
    // upward and output to the right: the cyan point for input 60 has output 195 and lies at x
    // 113, y 114, well away from the identity line.
    auto y = [](int input) { return kSize - 2 - input * (kSize - 4) / 255; };
    auto x = [](int output) { return 2 + (kSize - 4) * output / 255; };
    struct Case {
        int x, y;
        const char* what;
        Rgb expected;
    };
    const Case cases[] = {
        {x(0), y(100), "black ink curve (green)", {0, 128, 0}},
        {x(255 - 60), y(60), "cyan ink curve (red)", {255, 0, 0}},
        {x(200), y(200), "identity line drawn last (silver)", {192, 192, 192}},
        {0, 0, "frame", kPictureBlack},
        {kSize - 1, 70, "frame", kPictureBlack},
        {20, 20, "button face", kButtonFace},
        {15, 40, "grid", kPictureGrid},
    };
    for (const Case& c : cases) {
        const Rgb got = p.at(c.x, c.y);
        EXPECT_EQ(got, c.expected) << c.what << " at " << c.x << "," << c.y << ": " << int(got.r) << " " << int(got.g)
                                   << " " << int(got.b);
    }
}

// A default set of curves must still give a usable picture. The samples follow the diagonal, where
// input equals output, and find silver because that line is drawn over the inks.
TEST(CurvesImage, WithoutCurvesEveryInkLiesUnderTheIdentityLine) {
    const RgbPicture p = CurvesImage(ProfileCurves{}, kSize, kSize);
    for (int i = 1; i < 255; i += 17) {
        const int at = 2 + (kSize - 4) * i / 255;
        EXPECT_EQ(p.at(at, kSize - 2 - i * (kSize - 4) / 255), (Rgb{192, 192, 192})) << i;
    }
}

// The match is on exact white: 254, 255, 255 differs by one step and is kept. An empty picture is
// replaced by a full one in the tint, so the caller has something to show either way.
TEST(TintPreviewBackground, WhiteBecomesTheColourOthersStayAndAFrameIsDrawn) {
    const Rgb tint{236, 233, 216};
    std::optional<RgbPicture> none;
    TintPreviewBackground(tint, none);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->at(75, 75), tint);
    EXPECT_EQ(none->at(0, 75), kPictureBlack);

    // The pixels checked for tint lie inside the picture, because the frame is drawn over the
    // border whatever was there.
    std::optional<RgbPicture> picture = RgbPicture(kSize, kSize, kPictureWhite);
    picture->set(5, 5, {255, 0, 0});
    picture->set(6, 6, {254, 255, 255});
    TintPreviewBackground(tint, picture);
    EXPECT_EQ(picture->at(5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(picture->at(6, 6), (Rgb{254, 255, 255}));
    EXPECT_EQ(picture->at(7, 7), tint);
    EXPECT_EQ(picture->at(kSize - 1, kSize - 1), kPictureBlack);
}

class PreviewImage : public ::testing::Test {
protected:
    TempHome home;
    TempDir folder{"nj4-profiles-"};

    // Builds a profile in steps that depend on order: the text is written first because opening
    // the stream empties the file, and the gamut is then added to it. The stream is a temporary
    // that closes at the end of its statement, so the text is on disk before the gamut is saved.
    // The chroma sets how wide the plotted printer gamut is.
    fs::path WriteProfile(const std::string& name, bool withTable, double printerChroma = 60) {
        const fs::path profile = folder / name;
        std::ofstream(profile) << "[Profile Info]\nProfile_Desc=Test\n";
        SaveGamutToIni(profile, SphereGrid(printerChroma));
        // Here the presence of the table beside the profile is what counts; its content is just a
        // filler word.
        if (withTable) std::ofstream(fs::path(profile).replace_extension(".LUT")) << "table";
        return profile;
    }
    // Draws the expected plot without any file or cache, with the default display gamut as the
    // second area. It matches a preview when the profile's gamut survives saving and loading.
    static RgbPicture DirectPlot(double printerChroma) {
        ColourCore core;
        return GamutPlot(core.colour, SphereGrid(printerChroma), core.gamut.source, kSize, kSize);
    }
    // Sizes are compared first, so the loop never asks the second picture for a pixel it does not
    // have.
    static bool SamePicture(const RgbPicture& a, const RgbPicture& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!(a.at(x, y) == b.at(x, y))) return false;
        return true;
    }
    // Moves the write time back instead of waiting, which keeps the test quick and the gap larger
    // than a coarse file clock could hide.
    static void Age(const fs::path& file, int seconds) {
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(seconds));
    }
};

// Goes through the fallbacks in order: no profile gives nothing, a profile without a table gives
// nothing either, and once the NotFound picture lies in the folder it is shown instead. That
// picture must not be stored as the profile's cache, or it would still be shown after a table is
// added.
TEST_F(PreviewImage, NoFileNoTableAndNotFoundPicture) {
    EXPECT_FALSE(ProfilePreviewImage(folder / "missing.icc"));
    const fs::path bare = WriteProfile("bare.icc", false);
    EXPECT_FALSE(ProfilePreviewImage(bare)) << "no table and no NotFound picture";
    const RgbPicture notFound(150, 150, {10, 20, 30});
    WriteBitmapFile(folder / kNotFoundPreviewName, notFound);
    const auto shown = ProfilePreviewImage(bare);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->at(75, 75), (Rgb{10, 20, 30}));
    EXPECT_FALSE(fs::exists(folder / "bare.PrvBmp")) << "only drawn plots are cached";
}

TEST_F(PreviewImage, ThePlotIsCachedUsedWhileFreshAndRedrawnWhenTheProfileChanges) {
    const fs::path profile = WriteProfile("demo.icc", true);
    const fs::path cache = folder / "demo.PrvBmp";
    const auto first = ProfilePreviewImage(profile);
    ASSERT_TRUE(first);
    EXPECT_TRUE(SamePicture(*first, DirectPlot(60))) << "the plot of the profile's printer gamut";
    const auto cached = ReadBitmapFile(cache);
    ASSERT_TRUE(cached) << "the plot is written beside the profile";
    EXPECT_TRUE(SamePicture(*cached, *first));

    // A cache newer than the profile is shown as it is.
    Age(profile, 10);
    // A solid green picture cannot be mistaken for a plot, so seeing it proves that the cache file
    // was read and nothing was drawn.
    WriteBitmapFile(cache, RgbPicture(150, 150, {0, 255, 0}));
    EXPECT_EQ(ProfilePreviewImage(profile)->at(75, 75), (Rgb{0, 255, 0}));

    // The profile changes (a wider gamut): the plot is drawn and cached again.
    Age(cache, 20);
    // Saving gives the profile a current write time, while the cache was just set back by 20
    // seconds, so the cache now counts as stale.
    SaveGamutToIni(profile, SphereGrid(100));
    const auto redrawn = ProfilePreviewImage(profile);
    EXPECT_TRUE(SamePicture(*redrawn, DirectPlot(100)));
    // Guards the check above: if both gamuts gave the same plot, a stale picture would pass
    // unnoticed.
    EXPECT_FALSE(SamePicture(*redrawn, *first));
    // The cache has to be replaced as well, otherwise the green picture would remain on disk and
    // each later call would draw again.
    EXPECT_TRUE(SamePicture(*ReadBitmapFile(cache), *redrawn));
}

// A width of 3 needs 9 bytes a row, filled up to 12, so a reader that ignores the padding goes
// wrong from the second row on. Three different channel values also reveal swapped red and blue.
TEST(BitmapFile, DamagedOrOtherBitmapsAreNotPictures) {
    TempDir dir;
    const RgbPicture odd(3, 2, {1, 2, 3});  // rows padded to 12 bytes
    WriteBitmapFile(dir / "odd.PrvBmp", odd);
    const auto back = ReadBitmapFile(dir / "odd.PrvBmp");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->at(2, 1), (Rgb{1, 2, 3}));
    // The file starts with the bitmap signature but ends before the header does. It must give an
    // empty result, as a missing file does, so that the caller can fall back to drawing.
    std::ofstream(dir / "short.PrvBmp") << "BM1234";
    EXPECT_FALSE(ReadBitmapFile(dir / "short.PrvBmp"));
    EXPECT_FALSE(ReadBitmapFile(dir / "none.PrvBmp"));
}

}  // namespace
}  // namespace nj4::test
