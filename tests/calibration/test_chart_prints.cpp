// Charts printed through the driver's job path into an in-memory queue and
// decoded back: dots per patch follow the patch amounts through the ink
// curves, separators print where the charts put them.
#include <cmath>

#include "Drivers/calibration/chart_commands.h"
#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"
#include "Drivers/calibration/profile_sheets.h"
#include "Drivers/calibration/ramp_chart.h"
#include "Drivers/calibration/swatch_pages.h"
#include "print_fixture.h"

namespace nj4::calibration {
namespace {

using platform::Button;

constexpr int K = 0, C = 1, M = 2, Y = 3;
constexpr double kTolerance = 0.03;  // error diffusion over a patch's inner 96 x 96 dots

// Coverage a channel amount gives through a gamma curve on the channel bytes.
double ThroughGamma(int amount, double gamma) {
    const double byte = std::nearbyint(std::pow((255 - amount) / 255.0, gamma) * 255.0);
    return 1.0 - byte / 255.0;
}

TEST_F(PrintTest, SixCubePatchesPrintTheirAmounts) {
    ui->pushText(std::nullopt);  // no profile file
    ui->pushText("1");           // gamma 1: linear curves
    ui->pushText("A");           // C, M, Y
    ASSERT_EQ(printColorPatches(session, PatchLayout::Cube6), CommandResult::Printed);
    EXPECT_EQ(asked(), (std::vector<std::string>{"Select Profile File", "Enter Gamma: Enter the Gamma Value",
                                                 kReadyQuestion, "Enter Ink Combination: Enter the Ink Combo (A->F)"}));
    const PrintedDots dots = decoded();
    const ChartUnit g(6);
    EXPECT_EQ(dots.info.rasterWidth, 793 * 3);
    EXPECT_EQ(dots.info.rasterHeight, 1080 * 3);
    const std::vector<std::string> header(9, " ");  // the sheet's nine header lines
    const auto places = patchPlaces(headerCellHeight(g.patch()) * 9, 6, 14, PatchLayout::Cube6);
    ASSERT_EQ(places.size(), 216u);
    for (const PatchPlace& p : places) {
        const int a[3] = {p.amounts.a0, p.amounts.a1, p.amounts.a2};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(dots.coverage(C + i, p.x, p.y, p.size, p.size + 1), a[i] / 255.0, kTolerance)
                << "patch " << p.row << "," << p.column << " channel " << C + i;
        EXPECT_EQ(dots.coverage(K, p.x, p.y, p.size, p.size + 1), 0.0);
        // The separator after it carries no ink.
        EXPECT_EQ(dots.coverage(C, p.x + p.size, p.y, g.u, p.size + 1, 3), 0.0);
    }
}

TEST_F(PrintTest, CubeWithDarkEndHasABlackSeparatorAfterTheFirstColumn) {
    ui->pushText(std::nullopt);
    ui->pushText("1");
    ui->pushText("B");  // K, C, M
    ASSERT_EQ(printColorPatches(session, PatchLayout::Cube4), CommandResult::Printed);
    const PrintedDots dots = decoded();
    const ChartUnit g(6);
    const auto places = patchPlaces(headerCellHeight(g.patch()) * 9, 6, 7, PatchLayout::Cube4);
    for (const PatchPlace& p : places) {
        const int a[3] = {p.amounts.a0, p.amounts.a1, p.amounts.a2};
        for (int i = 0; i < 3; ++i)  // code 7: K, C, M take a0, a1, a2
            EXPECT_NEAR(dots.coverage(K + i, p.x, p.y, p.size, p.size + 1), a[i] / 255.0, kTolerance)
                << "patch " << p.row << "," << p.column;
        if (p.column > 1) continue;
        const double separator = dots.coverage(K, p.x + p.size, p.y, g.u + 1, p.size + 1, 3);
        EXPECT_EQ(separator, p.column == 0 ? 1.0 : 0.0) << "row " << p.row << " column " << p.column;
    }
}

TEST_F(PrintTest, TestPageRampsFollowTheGammaCurve) {
    ASSERT_EQ(printTestPage(session), CommandResult::Printed);
    EXPECT_EQ(asked(), std::vector<std::string>{"Print test page?"});
    const PrintedDots dots = decoded();
    EXPECT_EQ(dots.info.rasterWidth, 711);  // 237 x 192 source pixels at 300 dpi
    EXPECT_EQ(dots.info.rasterHeight, 576);
    const ChartUnit g(2);
    const std::int32_t s = g.patch(), band = 2 * (s + 1) + g.u;
    std::int32_t top = 3 * headerCellHeight(s);
    for (int b = 0; b < 3; ++b) {  // the fourth band is cut off with the picture
        top += b == 0 ? s / 2 : s;
        const int channel = b == 0 ? K : b;  // black, then cyan, magenta
        for (int j = 0; j < 32; ++j) {
            const std::int32_t y = top + (j < 16 ? 0 : s + 1 + g.u);
            const double expected = ThroughGamma(255 - rampValue(j), 0.45);
            EXPECT_NEAR(dots.coverage(channel, g.patchX(j % 16), y, s, s + 1, 4), expected, 0.05)
                << "band " << b << " patch " << j;
        }
        // Black separators after the six lightest patches only (j >= 26).
        const std::int32_t strip2 = top + s + 1 + g.u;
        if (b > 0) {
            EXPECT_EQ(dots.coverage(K, g.patchX(9) + s, strip2, g.u, s + 1, 2), 0.0) << "band " << b;
        }
        EXPECT_EQ(dots.coverage(K, g.patchX(10) + s, strip2, g.u, s + 1, 2), 1.0) << "band " << b;
        EXPECT_EQ(dots.coverage(K, g.patchX(15) + s, strip2, g.u, s + 1, 2), 1.0) << "band " << b;
        top += band;
    }
}

TEST_F(PrintTest, ProfileSheetPrintsTheSwatchesOfBothPictures) {
    {
        ProfileRequest r;
        r.set(RequestField::BusinessName, "Harbour Signs");
        r.set(RequestField::Email, "ann@harbour.example");
        session.wizard = [r](const ProfileRequest&) { return r; };
    }
    ASSERT_EQ(printProfileSheet(session), CommandResult::Printed);
    const PrintedDots dots = decoded();
    EXPECT_EQ(dots.info.rasterWidth, 2400);
    EXPECT_EQ(dots.info.rasterHeight, 3300);
    struct Swatch {
        int index, channel;
        double coverage;
    };
    // Mid-ramp squares of the first rows: K, C, M from the first picture,
    // Y from the second.
    for (const Swatch& w : {Swatch{9, K, 0x7F / 255.0}, Swatch{17, K, 1.0}, Swatch{18 + 9, C, 0x7F / 255.0},
                            Swatch{36 + 17, M, 1.0}, Swatch{54 + 9, Y, 0x7F / 255.0}, Swatch{0, K, 0.0}}) {
        const SwatchSquare at = swatchPlace(w.index);
        EXPECT_NEAR(dots.coverage(w.channel, at.x, at.y, kSwatchSize, kSwatchSize), w.coverage, kTolerance)
            << "swatch " << w.index;
    }
}

TEST_F(PrintTest, AnsweringNoPrintsNothing) {
    ui->pushAnswer(Button::No);
    EXPECT_EQ(printTestPage(session), CommandResult::Cancelled);
    ui->pushAnswer(Button::No);
    EXPECT_EQ(printSingleRamp(session), CommandResult::Cancelled);
    EXPECT_TRUE(sink->bytes.empty());
    EXPECT_EQ(asked(), (std::vector<std::string>{"Print test page?", "Print Single Gray Ramp?"}));
}

TEST_F(PrintTest, ProfileNameIsReplacedForThePatchJobOnly) {
    d.Data.ProfileName.set("kept.icc");
    ui->pushText(std::string("/nowhere/picked.icc"));
    ui->pushText("A");
    // The picked profile cannot be loaded; the job still runs with its name
    // and the old name comes back.
    printColorPatches(session, PatchLayout::Cube5);
    EXPECT_EQ(d.Data.ProfileName.str(), "kept.icc");
    EXPECT_EQ(session.lastPickedProfile, "/nowhere/picked.icc");
    // Cancelling the picker clears the picked name: the next job prints
    // without a profile, with a gamma curve.
    ui->clear();
    ui->pushText(std::nullopt);
    ui->pushText("1");
    ui->pushText("A");
    printColorPatches(session, PatchLayout::Cube5);
    EXPECT_EQ(session.lastPickedProfile, "");
    EXPECT_EQ(d.Data.ProfileName.str(), "kept.icc");
}

}  // namespace
}  // namespace nj4::calibration
