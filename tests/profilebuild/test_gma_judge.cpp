// The gamut-mapping judge on the made-up printer: it sees what a record does
// to lightness, hue sweeps and the printer's solids.
#include "gamut_surface.h"
#include "gma_judge.h"
#include "gma_tuning.h"
#include "ink_table_builder.h"
#include "primary_pull.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synthetic_model.h"

#include "Drivers/Gamut/tools/gma_presets.h"

using namespace nj4::profilebuild;

namespace {

// The made-up printer, its boundary and ink table, and a judge on them.
struct JudgedPrinter {
    PrinterSpace space{nj4::test::syntheticModel(), 3.0};
    std::vector<SurfaceSample> surface = sampleSurface(space, 12);
    ChromaLimit limit{surface};
    nj4::GamutGrid boundary = gamutBoundary(surface, limit.blackJ());
    std::vector<std::uint8_t> table =
        buildInkTable(space, limit, 0, {}, {}, PrimaryPull(displayPrimaries(), printerPrimaries(space), limit));
    GmaJudge judge{space, limit, boundary, table};
};

}  // namespace

TEST(GmaJudge, SeesLiftedMidTonesHueTwistsAndSolids) {
    const JudgedPrinter printer;
    const GmaJudge& judge = printer.judge;

    // Lightness mapped linearly from the display's black onto the printer's.
    nj4::GmaSettings linear = nj4::DefaultGmaSettings();
    linear.gamma = 0.5;
    linear.contrast = 0.4;
    nj4::GmaSettings lifted = linear, twisted = linear;
    lifted.gamma = 0.2;                             // exponent 0.55: mid-tones much lighter
    for (int n = 0; n < nj4::kGmaAnchorCount; ++n)  // every other anchor turned 40 degrees
        twisted.anchors[n].params[nj4::kParamHueShift] = n % 2 ? 0.8 : 0.0;

    const GmaFigures base = judge.judge(linear), up = judge.judge(lifted), turned = judge.judge(twisted);
    EXPECT_LT(std::fabs(base.lightnessShift), 2.0);
    EXPECT_GT(up.lightnessShift, base.lightnessShift + 3.0);
    EXPECT_GT(up.printableMean, base.printableMean);
    EXPECT_GT(turned.sweepHueError, base.sweepHueError + 5.0);
    EXPECT_GT(turned.largestHueGain, 1.5);
    EXPECT_LT(turned.smallestHueGain, 0.5);
    for (const GmaFigures* f : {&up, &turned}) EXPECT_GT(f->score, base.score);
    EXPECT_GT(base.solidUse, 0.3);
    EXPECT_LE(base.solidUse, 1.0);
    EXPECT_EQ(base.greyReversals, 0);
    // Lifted mid-tones show in the grey ramp too; hues turned back and forth
    // draw lines of lightness or chroma along the sweeps.
    EXPECT_GT(up.greyMean, base.greyMean + 1.0);
    EXPECT_GT(turned.ridges, base.ridges);
    // A record that gives up chroma lands the unprintable colours further off.
    nj4::GmaSettings dull = linear;
    dull.saturation = 0.25;
    EXPECT_GT(judge.judge(dull).unprintableMean, base.unprintableMean + 1.0);

    // The disabled record leaves the ink table to clip: the primaries print solids.
    nj4::GmaSettings off = linear;
    off.disabled = 1;
    EXPECT_GT(judge.judge(off).solidUse, 0.85);
}

// A focal band kept well above black lies above the printer's blue cusp:
// blue would be compressed towards a lighter grey and print pale. The
// builder's records lower such bands onto the cusp, and display blue then
// prints nearer to itself.
TEST(GmaTuning, FocalBandsStayAtOrBelowThePrintersCusps) {
    const JudgedPrinter printer;
    GmaRecipe recipe;
    recipe.cuspShare = 0.3;
    recipe.aboveBlack = 40.0;
    const PrimaryPair primaries{displayPrimaryHues(nj4::ColorState()), printerPrimaryHues(printer.space)};
    const nj4::GmaSettings lowered = gmaFromRecipe(0, recipe, printer.boundary, primaries);
    nj4::GmaSettings raised = lowered;
    nj4::SetFocalRange(raised, printer.boundary, recipe.cuspShare, recipe.aboveBlack);

    int above = 0;
    for (int n = 0; n < nj4::kGmaAnchorCount; ++n) {
        const double cusp = nj4::PrinterCusp(printer.boundary, lowered.anchors[n].hue).J;
        const auto low = [&](const nj4::GmaSettings& g) {
            return 50.0 * (1.0 + g.anchors[n].params[nj4::kParamTarget] - g.anchors[n].params[nj4::kParamTargetSpread]);
        };
        EXPECT_LE(low(lowered), cusp + 1e-9) << "anchor " << n;
        if (low(raised) > cusp) ++above;
    }
    ASSERT_GT(above, 0) << "the band lies above no cusp: the case is not tried";

    const std::uint8_t blue[3] = {0, 0, 255};
    const Vec3 source = srgbToLab(blue);
    const Vec3 deep = printer.judge.printed(lowered, blue), pale = printer.judge.printed(raised, blue);
    EXPECT_LT(deep[0], pale[0]);
    EXPECT_LT(deltaE2000(source, deep), deltaE2000(source, pale));
}
