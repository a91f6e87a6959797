// The gamut-mapping editor's anchor commands and presets on a printer gamut:
// an empty one (every segment at radius 5 about J 50) and the made-up
// printer's.
#include "gamut_surface.h"
#include "printer_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Drivers/Gamut/tools/gma_presets.h"
#include "synthetic_model.h"

namespace {

// The three indices are odd, and the hue-shift check below expects just the odd anchors to turn.
constexpr int kYellow = 3, kCyan = 7, kBlue = 9;

// The boundary and its black level come from one sampling of the surface, so the J range the tests
// compute from blackJ fits the segments they look up.
nj4::GamutGrid syntheticGamut() {
    const nj4::profilebuild::PrinterSpace space(nj4::test::syntheticModel(), 3.0);
    const auto surface = nj4::profilebuild::sampleSurface(space, 12);
    return nj4::profilebuild::gamutBoundary(surface, nj4::profilebuild::ChromaLimit(surface).blackJ());
}

}  // namespace

TEST(GmaPresets, AnchorCommandsOnAnEmptyGamutLeaveTheFocalPointAtTheMiddle) {
    nj4::GamutGrid empty;
    nj4::ResetGamut(empty, 5.0);
    nj4::GmaSettings g = nj4::DefaultGmaSettings();
    nj4::SetTargetsToCusp(g, empty);
    // A target stores J as (J - 50) / 50, so a cusp at J 50 gives 0. The tolerance of 0.1 allows
    // the cusp to be found 5 J units either way.
    for (const auto& a : g.anchors) EXPECT_NEAR(a.params[nj4::kParamTarget], 0.0, 0.1);
    EXPECT_NEAR(nj4::PrinterCusp(empty, 1.0).chroma, 5.0, 0.5);
}

TEST(GmaPresets, AnchorCommandsFollowThePrinterGamut) {
    const nj4::GamutGrid printer = syntheticGamut();
    // One record passes through all the commands in turn, so SetFocalRange must overwrite the
    // targets and spreads left by the two commands before it.
    nj4::GmaSettings g = nj4::DefaultGmaSettings();

    nj4::SetTargetsToCusp(g, printer);
    for (const auto& a : g.anchors)
        EXPECT_NEAR(a.params[nj4::kParamTarget], (nj4::PrinterCusp(printer, a.hue).J - 50) / 50, 1e-12);
    EXPECT_GT(g.anchors[kYellow].params[nj4::kParamTarget], g.anchors[kBlue].params[nj4::kParamTarget]);

    // The spread uses the same scale as the target: a cusp chroma of 60 at factor 0.5 gives 30,
    // stored as (30 - 50) / 50 = -0.4.
    nj4::SetSpreadFromCuspChroma(g, printer, 0.5);
    for (const auto& a : g.anchors)
        EXPECT_NEAR(a.params[nj4::kParamTargetSpread], (0.5 * nj4::PrinterCusp(printer, a.hue).chroma - 50) / 50,
                    1e-12);

    // "?": the band from 8 above the black to 80 % of the way to the cusp.
    nj4::SetFocalRange(g, printer);
    for (const auto& a : g.anchors) {
        const double Jp = printer.blackJ, Jc = nj4::PrinterCusp(printer, a.hue).J;
        // With black at 15 and the cusp at 60, lo is 23 and hi is 15 + 36 = 51: the target is (37
        // - 50) / 50 = -0.26 and the spread 0.28. A cusp less than 10 above black would put hi
        // below lo, so hi is held at lo and the spread is 0.
        const double lo = Jp + 8, hi = std::max(Jp + 0.8 * (Jc - Jp), lo);
        EXPECT_NEAR(a.params[nj4::kParamTarget], ((lo + hi) / 2 - 50) / 50, 1e-12);
        EXPECT_NEAR(a.params[nj4::kParamTargetSpread], (hi - lo) / 100, 1e-12);
    }

    // "H": only the six primaries' anchors turn, each onto the widest hue
    // between its neighbours.
    nj4::SetHueShiftsToPrinterPeaks(g, printer);
    for (int n = 0; n < nj4::kGmaAnchorCount; ++n) {
        const double shift = g.anchors[n].params[nj4::kParamHueShift];
        if (n % 2 == 0) {
            EXPECT_EQ(shift, 0.0) << n;
            continue;
        }
        const double turned = g.anchors[n].hue + shift * nj4::kHueShiftRange;
        EXPECT_GE(turned, g.anchors[n - 1].hue - 1e-9) << n;
        // An odd n has an anchor before it, but the last one has none after it, so a full turn is
        // its upper bound.
        EXPECT_LE(turned, (n + 1 < nj4::kGmaAnchorCount ? g.anchors[n + 1].hue : 2 * M_PI) + 1e-9) << n;
        EXPECT_GE(nj4::MaxChromaAtHue(printer, turned) + 1e-9, nj4::MaxChromaAtHue(printer, g.anchors[n].hue)) << n;
    }
}

TEST(GmaPresets, PresetsSetTheirSectionValuesAndDefaultOnlyRenames) {
    const nj4::GamutGrid printer = syntheticGamut();
    nj4::GmaSettings current = nj4::DefaultGmaSettings();
    // These values differ from the ones the other presets set, so the Default case shows that they
    // came from the current record.
    current.gamma = 0.61;
    current.method = 1;
    current.anchors[2].params[4] = 0.3;
    struct Case {
        nj4::GmaPresetKind kind;
        const char *description, *section;
        int intent, method;
        double gamma, contrast, saturation, cyanShift, blueShift;
    };
    // In the Default row, gamma 0.61 and method 1 come from the edits above, and the contrast and
    // saturation from DefaultGmaSettings, which current started as.
    const Case cases[] = {
        {nj4::GmaPresetKind::Accurate, "Acurate", "GMA_1", 1, 0, 0.37, 0.45, 0.45, 0, 0},
        {nj4::GmaPresetKind::Saturation, "Saturation", "GMA_2", 2, 1, 0.37, 0.45, 0.5, 0.4, -0.45},
        {nj4::GmaPresetKind::Photo, "Photo", "GMA_3", 3, 0, 0.37, 0.45, 0.45, 0.37, -0.44},
        {nj4::GmaPresetKind::Default, "Default", "GMA_0", 0, 1, 0.61, 0.44, 0.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const nj4::GmaPreset p = nj4::MakeGmaPreset(c.kind, current, printer);
        EXPECT_EQ(p.settings.description.str(), c.description);
        EXPECT_EQ(p.section, c.section);
        EXPECT_EQ(p.settings.intent, c.intent);
        EXPECT_EQ(p.settings.method, c.method);
        EXPECT_DOUBLE_EQ(p.settings.gamma, c.gamma);
        EXPECT_DOUBLE_EQ(p.settings.contrast, c.contrast);
        EXPECT_DOUBLE_EQ(p.settings.saturation, c.saturation);
        EXPECT_DOUBLE_EQ(p.settings.clipping, 0.85);
        EXPECT_DOUBLE_EQ(p.settings.anchors[kCyan].params[nj4::kParamHueShift], c.cyanShift);
        EXPECT_DOUBLE_EQ(p.settings.anchors[kBlue].params[nj4::kParamHueShift], c.blueShift);
    }
    // "Df" keeps every value of the current record.
    nj4::GmaSettings renamed = nj4::MakeGmaPreset(nj4::GmaPresetKind::Default, current, printer).settings;
    // Description and intent are the two fields the preset may change. With them put back, the
    // byte comparison catches a change anywhere else, such as the 0.3 in anchor 2.
    renamed.description = current.description;
    renamed.intent = current.intent;
    EXPECT_EQ(std::memcmp(&renamed, &current, sizeof current), 0);
}
