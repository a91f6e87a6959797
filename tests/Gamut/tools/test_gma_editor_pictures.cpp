// The editor's computed pictures without the window: the RGB plane of a hue
// with its out-of-gamut marking, and the working image mapped pixel by
// pixel with its stop between rows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Drivers/Gamut/tools/gma_editor_pictures.h"

namespace nj4 {
namespace {

// Reads the three bytes in red, green, blue order, so pictures can be compared with the Rgb values
// the conversions return.
Rgb PixelAt(const ColourPicture& p, int x, int y) {
    const std::uint8_t* c = p.at(x, y);
    return {c[0], c[1], c[2]};
}

// Recomputes the plane colour by colour. J falls from 100 by one per block row and chroma rises
// from 0 by one per block column. Each block is 2 by 2 pixels, which makes 200 chroma steps 400
// wide and 100 lightness steps 200 high.
TEST(RgbPlane, EveryBlockIsItsColourAndOutOfGamutColoursAreWhite) {
    ColourCore core;  // its printer gamut is a small sphere about J 50
    core.gma.lcMap = true;
    core.gma.working.gamma = 0.6;  // the mapped plane then differs from the plain one
    // Must follow the settings above and come before any mapping, so that the plane and the
    // expected colours use the same adjusted gamut.
    AdjustSourceGamut(core.gma, core.gamut);
    const double hue = 200 * kRadiansPerDegree;
    for (const bool mapped : {false, true}) {
        const ColourPicture plane = RgbPlane(core, hue, mapped);
        ASSERT_EQ(plane.width, 400);
        ASSERT_EQ(plane.height, 200);
        EXPECT_FALSE(core.colour.outOfGamut) << "the flag is clear afterwards";
        int white = 0, coloured = 0;
        // Block row i stands for J 100 - i, so the plane ends at J 1 and never reaches 0.
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 200; ++j) {
                Jab c{100.0 - i, j * std::cos(hue), j * std::sin(hue)};
                // Mapping changes the colour in place and has to happen before the display
                // conversion, because the white marking is about the mapped colour.
                if (mapped) ApplyGma(core.gma, core.gamut, c);
                // Cleared before each conversion, so that the flag read afterwards speaks for this
                // colour alone and not for an earlier one.
                core.colour.outOfGamut = false;
                Rgb want = JAB_To_RGB(core.colour, c);
                if (core.colour.outOfGamut)
                    want = {255, 255, 255}, ++white;
                else
                    ++coloured;
                // Checks the four pixels of the block: chroma 120 at J 50 covers x 240..241 and y
                // 100..101.
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                    ASSERT_TRUE(PixelAt(plane, 2 * j + dx, 2 * i + dy) == want)
                        << "J " << 100 - i << " C " << j << (mapped ? " mapped" : "");
            }
        // The white count is required for the plain plane alone, since mapping may bring the
        // colours back inside the display.
        if (!mapped) {
            EXPECT_GT(white, 1000) << "high chroma leaves the display";
        }
        EXPECT_GT(coloured, 1000);
    }
    EXPECT_FALSE(PixelAt(RgbPlane(core, hue, false), 2 * 120, 2 * 50) ==
                 PixelAt(RgbPlane(core, hue, true), 2 * 120, 2 * 50))
        << "far outside the printer gamut the mapped colour is a colour";
}

// Neighbouring pixels differ in both directions, so a swapped axis or a shifted row shows up. For
// the sizes used here the values stay within a byte: at most 160 red and 210 green, and blue no
// lower than 120.
ColourPicture Gradient(int w, int h) {
    ColourPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* c = p.at(x, y);
            c[0] = std::uint8_t(40 * x), c[1] = std::uint8_t(30 * y), c[2] = std::uint8_t(200 - 20 * x);
        }
    return p;
}

// Repeats the per-pixel path by hand: picture bytes to Jab, mapping if asked for, then the plain
// or the calibrated display conversion. The run has to agree exactly in each mode.
TEST(ImagePreview, MapsEveryPixelAsTheModeSays) {
    ColourCore core;
    AdjustSourceGamut(core.gma, core.gamut);
    const ColourPicture image = Gradient(5, 7);
    struct Case {
        ImagePreviewMode mode;
        const char* name;
    };
    for (const Case& c : {Case{{false, false}, "display"}, Case{{true, false}, "gamut mapped"},
                          Case{{true, true}, "mapped on the calibrated monitor"}}) {
        const ImagePreviewRun run = MapImagePreview(core, image, c.mode);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.rowsDone, 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) {
                const std::uint8_t* s = image.at(x, y);
                Jab j = RGB_To_JAB(core.colour, s[0], s[1], s[2]);
                if (c.mode.gamutMap) ApplyGma(core.gma, core.gamut, j);
                const Rgb want = c.mode.monitor ? JAB_To_CalibratedRGB(core.colour, j) : JAB_To_RGB(core.colour, j);
                EXPECT_TRUE(PixelAt(run.picture, x, y) == want) << c.name << " at " << x << "," << y;
                // With neither option set the path is a pure round trip, so a difference of one
                // step for rounding is the most that is accepted.
                if (!c.mode.gamutMap && !c.mode.monitor) {
                    EXPECT_NEAR(want.r, s[0], 1) << "the display round trip keeps the colour";
                    EXPECT_NEAR(want.b, s[2], 1);
                }
            }
    }
}

// Eight rows bring calls after rows 3 and 6 but none at the end, so a caller cannot count on the
// callback for the finished picture.
TEST(ImagePreview, TheCallbackSeesEveryThirdRowAndCanStopTheRun) {
    ColourCore core;
    AdjustSourceGamut(core.gma, core.gamut);
    const ColourPicture image = Gradient(4, 8);
    std::vector<int> seen;
    // Returning true lets the run go on; the callback sees the run's state with the rows finished
    // so far.
    MapImagePreview(core, image, {true, false}, [&](const ImagePreviewRun& r) {
        seen.push_back(r.rowsDone);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<int>{3, 6}));

    // Refusing at the first call stops after three rows. Row 2 is then the last mapped one, and
    // later rows still hold the source pixels because the result starts out as a copy of the
    // image.
    const ImagePreviewRun stopped =
        MapImagePreview(core, image, {true, false}, [](const ImagePreviewRun&) { return false; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.rowsDone, 3);
    const ImagePreviewRun full = MapImagePreview(core, image, {true, false});
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(PixelAt(stopped.picture, x, 2) == PixelAt(full.picture, x, 2)) << "rows done are mapped";
        EXPECT_TRUE(PixelAt(stopped.picture, x, 5) == PixelAt(image, x, 5)) << "rows not reached keep the image";
    }
}

}  // namespace
}  // namespace nj4
