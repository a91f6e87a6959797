// The dither page's preview is the engine's halftoning, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "Drivers/halftone/halftone_rows.h"
#include "Drivers/printengine/print_engine_generic.h"
#include "Drivers/ui/dither_preview.h"

namespace nj4 {
namespace {

using status::Rgb;

// The same rows halftoned directly: each channel's phase advanced by its
// row step, then the engine's halftone routine over the row in place.
RgbPicture HalftonedDirectly(HalftoneState& h, const RgbPicture& picture, const DitherPreviewSettings& s) {
    // Sets up h from the same settings as the preview, so both runs begin from equal tables and an
    // equal random seed.
    PrepareDitherHalftoning(h, s);
    // Method 0 is error diffusion and the other methods are screens. The flag also tells
    // AllocChannelRows which kind of rows to prepare.
    const bool diffusion = s.method == 0;
    TPrintEngine_Generic engine(h);
    engine.HalftoneRoutineFn = diffusion ? &ErrorDiffuseRow : &ScreenRow;
    engine.AllocChannelRows(4, 1, diffusion, picture.width());
    engine.SetScreenAngles(s.angles);
    ChannelRows& rows = *engine.ChannelRowsPtr;
    RgbPicture out(picture.width(), picture.height(), {});
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb in = picture.at(x, y);
            // 255 means no ink. In single-channel mode channel 0 takes the picture's blue value
            // and the others stay blank. Otherwise channel 0 is blank and channels 1 to 3 take
            // red, green and blue.
            const std::uint8_t values[4] = {
                s.singleChannel ? in.b : std::uint8_t(255), s.singleChannel ? std::uint8_t(255) : in.r,
                s.singleChannel ? std::uint8_t(255) : in.g, s.singleChannel ? std::uint8_t(255) : in.b};
            for (int c = 0; c < 4; ++c) rows.Rows[c][x] = values[c];
        }
        // Rows are processed in alternating directions, so the sign must change once per row and
        // before the first channel is done.
        rows.Direction = -rows.Direction;
        rows.RowNumber = y;
        // The channels share h, with its phases and random seed, so running them in another order
        // could change the dots.
        for (int c = 0; c < 4; ++c) {
            auto& sc = rows.Screens[c];
            // The phase is meant to wrap at 32 bits. Signed overflow is undefined in C++, so the
            // sum is made unsigned and converted back.
            sc.AccX = std::int32_t(std::uint32_t(sc.AccX) + std::uint32_t(sc.StepSin));
            sc.AccY = std::int32_t(std::uint32_t(sc.AccY) + std::uint32_t(sc.StepCos));
            h.PhaseX = std::uint32_t(sc.AccX);
            h.PhaseY = std::uint32_t(sc.AccY);
            engine.HalftoneRoutineFn(h, rows.Rows[c], rows.ErrorRows[c], rows.Width, sc.StepSin, sc.StepCos,
                                     rows.Direction);
        }
        for (int x = 0; x < picture.width(); ++x) {
            // The routine works in place. A value other than zero is now a dot, shown as 0, and
            // zero is bare paper, shown as 255.
            const auto shown = [&](int c) { return std::uint8_t(rows.Rows[c][x] ? 0 : 255); };
            out.set(x, y, s.singleChannel ? Rgb{shown(0), shown(0), shown(0)} : Rgb{shown(1), shown(2), shown(3)});
        }
    }
    return out;
}

TEST(DitherPreview, EqualsTheEngineRowsPixelForPixel) {
    const RgbPicture sample = DitherSamplePicture();
    ASSERT_EQ(sample.width(), kDitherSampleSize);
    ASSERT_EQ(sample.height(), kDitherSampleSize);
    const struct {
        int method;
        int noise;
        bool single;
    } cases[] = {{0, 5, false}, {0, 16, true}, {1, 0, false}, {2, 8, false}, {3, 4, true}, {4, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " noise " << c.noise << " single " << c.single);
        DitherPreviewSettings s;
        s.method = c.method;
        s.noise = c.noise;
        s.singleChannel = c.single;
        s.angles = {45, 15, 75, 90, 15, 45, 55, 75};
        // Separate states, because a run moves the seed and phases on. With a shared state the
        // second run would not start where the first did.
        HalftoneState a, b;
        const RgbPicture preview = DitherPreview(a, sample, s);
        const RgbPicture direct = HalftonedDirectly(b, sample, s);
        int dots = 0, differing = 0;
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x) {
                // Differences are counted and checked once, so a mismatch gives one failure
                // instead of one for each pixel.
                differing += !(preview.at(x, y) == direct.at(x, y));
                // Guards against a false pass in which both pictures are equal only because they
                // are blank.
                dots += preview.at(x, y).r == 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(dots, 1000) << "the sample prints";
        EXPECT_EQ(preview.at(30, 124), (Rgb{255, 255, 255})) << "the white disc prints nothing";
        EXPECT_EQ(a.Seed, b.Seed) << "the same random draws";
    }
}

TEST(DitherPreview, GradientRows) {
    const RgbPicture g = GradientPicture(155, 155);
    EXPECT_EQ(g.at(10, 0), (Rgb{0, 0, 0}));
    // Row 100 of 155 gives 100 * 255 / 155 = 164.5, cut to 164. The last row, 154, gives 253, so
    // white is not reached.
    EXPECT_EQ(g.at(10, 100), (Rgb{164, 164, 164}));
    EXPECT_EQ(g.at(150, 154), (Rgb{253, 253, 253}));
}

}  // namespace
}  // namespace nj4
