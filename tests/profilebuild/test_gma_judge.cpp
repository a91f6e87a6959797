// The gamut-mapping judge on the made-up printer: it sees what a record does
// to lightness, hue sweeps and the printer's solids.
#include "gamut_surface.h"
#include "gma_judge.h"
#include "ink_table_builder.h"
#include "primary_pull.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synthetic_model.h"

using namespace nj4::profilebuild;

TEST(GmaJudge, SeesLiftedMidTonesHueTwistsAndSolids) {
    const PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    const auto surface = sampleSurface(space, 12);
    const ChromaLimit limit(surface);
    const nj4::GamutGrid boundary = gamutBoundary(surface, limit.blackJ());
    const auto table =
        buildInkTable(space, limit, 0, {}, {}, PrimaryPull(displayPrimaries(), printerPrimaries(space), limit));
    const GmaJudge judge(space, limit, boundary, table);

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

    // The disabled record leaves the ink table to clip: the primaries print solids.
    nj4::GmaSettings off = linear;
    off.disabled = 1;
    EXPECT_GT(judge.judge(off).solidUse, 0.85);
}
