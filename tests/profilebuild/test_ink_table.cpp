#include "black_generation_curves.h"
#include "gamut_surface.h"
#include "ink_table_builder.h"
#include "printer_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Drivers/Gamut/ink_table.h"
#include "synthetic_model.h"

using namespace nj4::profilebuild;

namespace {

double jabDistance(const nj4::Jab& a, const nj4::Jab& b) {
    return std::sqrt((a.J - b.J) * (a.J - b.J) + (a.ac - b.ac) * (a.ac - b.ac) + (a.bc - b.bc) * (a.bc - b.bc));
}

std::size_t entryOffset(int i, int j, int k) { return nj4::kInkHeaderBytes + ((std::size_t(i) * 65 + j) * 65 + k) * 8; }

}  // namespace

TEST(PrinterSpace, InkLimitScalesColourInksAndNeverBlack) {
    const PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    struct Case {
        Control control;
        Cmyk expected;
    };
    const std::vector<Case> cases = {
        {{0.5, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}},
        {{1, 1, 1, 0}, {1, 1, 1, 0}},
        {{1, 1, 1, 1}, {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}},
        {{1, 1, 0, 1}, {1, 1, 0, 1}},
        {{1, 0.5, 1, 0.5}, {2.5 * 1 / 2.5, 2.5 * 0.5 / 2.5, 2.5 * 1 / 2.5, 0.5}},
        {{1, 1, 0.5, 1}, {0.8, 0.8, 0.4, 1}},
    };
    for (const auto& c : cases) {
        Cmyk got = space.inksAt(c.control);
        EXPECT_NEAR(got.c, c.expected.c, 1e-12);
        EXPECT_NEAR(got.m, c.expected.m, 1e-12);
        EXPECT_NEAR(got.y, c.expected.y, 1e-12);
        EXPECT_NEAR(got.k, c.expected.k, 1e-12);
    }
    // Paper is white in the driver's space.
    nj4::Jab paper = space.jabAt({0, 0, 0, 0});
    EXPECT_NEAR(paper.J, 100.0, 0.3);
    EXPECT_NEAR(std::hypot(paper.ac, paper.bc), 0.0, 0.5);
}

TEST(PrinterSpace, InversionFindsPrintableColoursAndPrefersNoBlackInLightTones) {
    const PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    const std::vector<Control> mixes = {
        {0.3, 0.1, 0.0, 0.0}, {0.7, 0.9, 0.2, 0.1}, {0.0, 1.0, 1.0, 0.4}, {0.4, 0.4, 0.4, 0.8}, {0.05, 0.0, 0.6, 0.0}};
    for (const auto& mix : mixes) {
        const nj4::Jab target = space.jabAt(mix);
        Control p{0.5, 0.5, 0.5, 0.5};
        space.invert(target, p);
        EXPECT_LT(jabDistance(space.jabAt(p), target), 0.2) << mix[0] << " " << mix[1] << " " << mix[2];
        if (target.J > 70.0) {
            EXPECT_LT(space.inksAt(p).k, 0.01);
        }
    }
}

TEST(InkTable, EntriesAreSensibleSmoothAndIndependentOfThreads) {
    const PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    const auto surface = sampleSurface(space, 12);
    const ChromaLimit limit(surface);
    const SliceRange middle{31, 33};  // u around 0: the grey axis runs through slice 32
    const auto one = buildInkTable(space, limit, 1, {}, middle);
    const auto three = buildInkTable(space, limit, 3, {}, middle);
    ASSERT_EQ(one.size(), std::size_t(nj4::kInkHeaderBytes) + nj4::kInkTableEntriesBytes);
    EXPECT_EQ(one, three);
    EXPECT_EQ(one[0] | one[1] << 8, 567);

    // White (w = 1) is bare paper; the grey axis ends in full black and,
    // above the darkest tones where the ink limit decides the mix, darkens
    // monotonically with more black.
    for (int b = 0; b < 6; ++b) EXPECT_EQ(one[entryOffset(32, 32, 64) + b], 0);
    EXPECT_EQ(one[entryOffset(32, 32, 0)], 255);
    constexpr int kAboveInkLimitTones = 16;  // w index of J 25
    for (int k = kAboveInkLimitTones + 1; k < 65; ++k) {
        const std::uint8_t* darker = &one[entryOffset(32, 32, k - 1)];
        const std::uint8_t* lighter = &one[entryOffset(32, 32, k)];
        EXPECT_GE(darker[0], lighter[0]) << "black at w index " << k;
        EXPECT_GE(darker[1] + darker[2] + darker[3] + 3 * darker[0] + 3,
                  lighter[1] + lighter[2] + lighter[3] + 3 * lighter[0])
            << k;
    }
    // No jumps between neighbours among the printable colours above the
    // darkest tones.
    const ChromaLimit& gamut = limit;
    int worst = 0;
    for (int i = 31; i <= 33; ++i)
        for (int j = 0; j < 65; ++j)
            for (int k = kAboveInkLimitTones + 1; k < 65; ++k) {
                auto jab = [&](int kk) {
                    return nj4::CXYZ_To_JAB({(i - 32) / 32.0, (j - 32) / 32.0, (kk - 32) / 32.0});
                };
                if (!gamut.wellInside(jab(k)) || !gamut.wellInside(jab(k - 1))) continue;
                for (int b = 0; b < 4; ++b)
                    worst = std::max(worst,
                                     std::abs(int(one[entryOffset(i, j, k) + b]) - one[entryOffset(i, j, k - 1) + b]));
            }
    EXPECT_LT(worst, 40);
}

TEST(BlackGeneration, MovingBlackIntoColourInksKeepsTheGrey) {
    const auto& model = nj4::test::syntheticModel();
    const auto curves = blackGenerationCurves(model);
    const PrinterSpace space(model, 4.0);
    // The driver's mixing with identity colour curves on zero colour inks:
    // cl = kl, then C = 255 − L_TO_CR[255 − cl].
    for (int K : {64, 128, 192}) {
        const int kl = 255 - curves[0][255 - K];
        const int C = 255 - curves[3][255 - kl], M = 255 - curves[5][255 - kl], Y = 255 - curves[7][255 - kl];
        const nj4::Jab black = space.jabOfInks({0, 0, 0, K / 255.0});
        const nj4::Jab mixed = space.jabOfInks({C / 255.0, M / 255.0, Y / 255.0, 0});
        EXPECT_LT(jabDistance(black, mixed), 4.0) << "K " << K << " → " << C << " " << M << " " << Y;
    }
    // Without black, a colour ink goes there and back nearly unchanged.
    for (int slot : {2, 4, 6})
        for (int a = 0; a < 256; ++a) {
            const int dark = 255 - curves[slot][255 - a];
            const int back = 255 - curves[slot + 1][255 - dark];
            EXPECT_NEAR(back, a, 3) << nj4::profilebuild::kBlackGenerationKeys[slot] << " " << a;
        }
    // Curves go the right way: more ink, more darkness.
    for (int slot = 0; slot < 8; ++slot)
        for (int i = 1; i < 256; ++i) EXPECT_GE(curves[slot][i], curves[slot][i - 1]) << slot << " " << i;
}

TEST(GamutBoundary, FilledFromTheModelledSurfaceAndAgreesWithTheChromaLimit) {
    const PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    const auto surface = sampleSurface(space, 12);
    const ChromaLimit limit(surface);
    const nj4::GamutGrid grid = gamutBoundary(surface, limit.blackJ());
    EXPECT_DOUBLE_EQ(grid.blackJ, limit.blackJ());
    // Under the ink limit the darkest mix need not be all four inks scaled.
    EXPECT_LE(limit.blackJ(), space.black().J);
    EXPECT_DOUBLE_EQ(limit.black().J, limit.blackJ());
    for (const auto& s : grid.segments) EXPECT_GT(s.count, 0);
    for (double degrees : {20.0, 100.0, 160.0, 240.0, 320.0}) {
        const double hue = degrees * 3.14159265358979 / 180.0;
        double widest = 0.0;
        for (double J = 0.0; J <= 100.0; J += 0.5) widest = std::max(widest, limit.maxChroma(J, hue));
        EXPECT_NEAR(nj4::MaxChromaAtHue(grid, hue), widest, 0.1 * widest) << degrees;
    }
}

TEST(ChromaLimit, ClipKeepsPrintableColoursAndTakesTheNearestBoundaryColourAtTheHue) {
    const PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    const ChromaLimit limit(sampleSurface(space, 12));
    const nj4::Jab inside = space.jabAt({0.3, 0.2, 0.4, 0.1});
    const nj4::Jab kept = limit.clip(inside);
    EXPECT_DOUBLE_EQ(jabDistance(kept, inside), 0.0);
    EXPECT_DOUBLE_EQ(limit.distanceOutside(inside), 0.0);

    // Solid yellow pushed far beyond its cusp, lighter and more chromatic:
    // the clip lands within a few units of the solid, at the same hue.
    const nj4::Jab yellow = space.jabAt({0, 0, 1, 0});
    const nj4::Jab beyond{std::min(99.0, yellow.J + 6), yellow.ac * 1.6, yellow.bc * 1.6};
    const nj4::Jab clipped = limit.clip(beyond);
    EXPECT_LT(jabDistance(clipped, yellow), 8.0);
    EXPECT_NEAR(std::atan2(clipped.bc, clipped.ac), std::atan2(beyond.bc, beyond.ac), 1e-9);
    EXPECT_GT(limit.distanceOutside(beyond), 10.0);

    // The display's primaries pulled onto the printer's: the pull moves a
    // display primary onto the printer's and leaves printable colours alone.
    const auto display = displayPrimaries(), printer = printerPrimaries(space);
    const PrimaryPull pull(display, printer, limit);
    ASSERT_TRUE(pull.active());
    for (int i = 0; i < 6; ++i) EXPECT_LT(jabDistance(pull.apply(display[i], limit), printer[i]), 0.5) << i;
    EXPECT_DOUBLE_EQ(jabDistance(pull.apply(inside, limit), inside), 0.0);
}
