// Pictures of the GMA tools printed through the preview's print callback
// into an in-memory queue and decoded back: the sample sheet's tiles print
// where the layout put them with nothing between them, and the colour chart's
// 320 patches print in order.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "Drivers/Gamut/tools/colour_chart.h"
#include "Drivers/Gamut/tools/colour_chart_form.h"
#include "Drivers/Gamut/tools/lab_image_print.h"
#include "Drivers/Gamut/tools/print_wizard_form.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"
#include "Drivers/plugin/preview_print.h"
#include "Drivers/plugin/profile_calls.h"
#include "Drivers/ui/mm_num_edit.h"
#include "tests/calibration/print_fixture.h"
#include "tests/separation/profile_fixture.h"
#include "tests/support/qt_window_test.h"

namespace nj4 {
namespace {

constexpr int K = 0, C = 1;
// The resolution that prints the pictures at the fixture's three dots a pixel.
constexpr int kPicturePpi = 100;

class GmaPrint : public calibration::PrintTest {
protected:
    std::filesystem::path profile;
    ColourCore core;  // the windows' own colour core over the same profile

    void SetUp() override {
        PrintTest::SetUp();
        test::TestApplication();
        // Inks grow with the distance from the cell of Lab white: black along
        // the lightness axis (w), cyan along the two chroma axes (u, v); white
        // itself and its neighbours print nothing.
        test::TestProfile p;
        profile = test::WriteTestProfile(home.path(), "Samples.icc", p);
        LoadProfileGma(core, profile);
        const Cxyz white = JAB_To_CXYZ(LAB_To_JAB(core.colour, {100, 0, 0}));
        const auto cell = [](double c) { return int(std::lround((c + 1) * 32)); };
        const int wi = cell(white.u), wj = cell(white.v), wk = cell(white.w);
        test::WriteInkTable(home.path() / p.tableName, [=](int i, int j, int k) {
            const auto amount = [](int d) { return std::uint8_t(std::min(255, d <= 2 ? 0 : d * 12)); };
            return std::array<std::uint8_t, 6>{
                amount(std::abs(k - wk)), amount(std::abs(i - wi) + std::abs(j - wj)), 0, 0, 0, 0};
        });
        d.Data.ProfileName.set(profile.string());
        PluginLoadProfile(d);
    }
    void print(const QImage& lab) { ASSERT_TRUE(PrintLabImage(MakePreviewPrintCallback(d), lab, kPicturePpi)); }
    double ink(const calibration::PrintedDots& dots, int x, int y, int w, int h) const {
        return std::max(dots.coverage(K, x, y, w, h, 2), dots.coverage(C, x, y, w, h, 2));
    }
};

TEST_F(GmaPrint, TheSampleSheetPrintsEachTileWhereTheLayoutPutIt) {
    PreviewState preview;
    ColourPicture dark(40, 30);
    for (std::size_t i = 0; i < dark.pixels.size(); i += 3)
        dark.pixels[i] = dark.pixels[i + 1] = dark.pixels[i + 2] = 60;
    SetPreviewImage(preview, core.colour, dark, 320, 320);
    SoftProofSource source(core, preview);
    std::vector<GmaSettings> records(3, DefaultGmaSettings());
    const PreviewPrintCallback callback = MakePreviewPrintCallback(d);
    Tfprintwiz wizard(source, records, home.path() / "GMW0001.GMW", callback, home.path());
    // A tile 240 pixels wide printed 2.4 inches wide: 100 pixels an inch.
    wizard.edTile->SetValue(240 * 25.4 / kPicturePpi);
    wizard.edGap->SetValue(60 * 25.4 / kPicturePpi);  // 60 pixels: two tiles a row on a letter page
    wizard.Recompute();
    wizard.Print();
    ASSERT_FALSE(sink->bytes.empty()) << "the sheet was printed";
    const SampleLayout& l = wizard.layout();
    ASSERT_EQ(l.tiles, (std::vector<SampleTile>{{0, 40}, {300, 40}, {0, 40 + 70 + 60}}));
    const calibration::PrintedDots dots = decoded();
    EXPECT_EQ(dots.info.rasterWidth, l.sheetWidth * 3);
    EXPECT_EQ(dots.info.rasterHeight, l.sheetHeight * 3);
    for (std::size_t i = 0; i < l.tiles.size(); ++i) {
        const SampleTile t = l.tiles[i];
        const int proofX = t.x + (l.tileWidth - 40) / 2;
        EXPECT_GT(ink(dots, proofX, t.y, 40, 30), 0.2) << "the proof of tile " << i;
        EXPECT_EQ(ink(dots, t.x, t.y, proofX - t.x, 30), 0.0) << "left of the proof " << i;
        EXPECT_EQ(ink(dots, t.x + 150, t.y + 30, 90, 40), 0.0) << "the label's white " << i;
    }
    // Nothing between the tiles: the gap right of the first, the gap below the first row.
    EXPECT_EQ(ink(dots, l.tileWidth, 40, l.gap, 70), 0.0);
    EXPECT_EQ(ink(dots, 0, 40 + 70, l.sheetWidth, l.gap), 0.0);
    // The title label at the top: black text on white, nothing else above the tiles.
    EXPECT_GT(dots.coverage(K, 0, 0, 240, 30, 0), 0.0);
    EXPECT_EQ(ink(dots, 240, 0, l.sheetWidth - 240, 40), 0.0);
}

TEST_F(GmaPrint, TheColourChartPrintsItsPatchesInOrder) {
    const double hue = 200 * kRadiansPerDegree;
    const double cusp = ChartCusp(core.gamut.printer, hue);
    const QImage chart = BuildColorChart(kPrintChartWidth, kPrintChartHeight, "test", true, core.colour, cusp, hue);
    print(chart);
    const calibration::PrintedDots dots = decoded();
    EXPECT_EQ(dots.info.rasterWidth, kPrintChartWidth * 3);
    const ChartLayout layout(kPrintChartWidth);
    std::vector<std::vector<double>> black(kChartRows, std::vector<double>(kChartColumns)), cyan = black;
    for (int r = 0; r < kChartRows; ++r)
        for (int c = 0; c < kChartColumns; ++c) {
            const int x = layout.patchX(c), y = layout.patchY(r);
            black[r][c] = dots.coverage(K, x, y, layout.patch, layout.patch, 3);
            cyan[r][c] = dots.coverage(C, x, y, layout.patch, layout.patch, 3);
            // The white between patches carries no ink.
            EXPECT_EQ(ink(dots, x + layout.patch, y, layout.pitch - layout.patch, layout.patch), 0.0) << r << "," << c;
        }
    // Lightness grows down the rows: black falls; chroma grows along a row: cyan rises.
    for (int r = 1; r < kChartRows; ++r)
        for (int c = 0; c < kChartColumns; ++c)
            EXPECT_LE(black[r][c], black[r - 1][c] + 0.02) << "row " << char('A' + r) << " column " << c + 1;
    for (int r = 0; r < kChartRows; ++r)
        for (int c = 1; c < kChartColumns; ++c)
            EXPECT_GE(cyan[r][c], cyan[r][c - 1] - 0.02) << "row " << char('A' + r) << " column " << c + 1;
    EXPECT_GT(black[0][0], black[kChartRows - 1][0] + 0.3) << "A1 darker than T1";
    EXPECT_GT(cyan[10][kChartColumns - 1], cyan[10][0] + 0.1) << "K16 more chroma than K1";
}

}  // namespace
}  // namespace nj4
