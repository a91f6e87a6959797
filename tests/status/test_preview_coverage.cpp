/*
 * Checks the status window's preview and ink figures without a window. Planes hold 255 for no ink
 * and 0 for full ink; StatusModel turns each drawn row into composite pixels, coverage sums,
 * gauges, labels and graph segments, and can show one ink as a separation. The model is opened
 * with a preview first, and rows are then drawn from that preview. The small 3 x 2 picture keeps
 * the expected numbers easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "composite_preview.h"
#include "coverage_report.h"
#include "separation_view.h"
#include "status_model.h"

namespace nj4::status {
namespace {

TEST(CompositePreview, MixesInksWithBlack) {
    struct Case {
        int c, m, y, k;
        Rgb rgb;
    };
    const Case cases[] = {
        {255, 255, 255, 255, {255, 255, 255}},  // no ink: white
        {0, 255, 255, 255, {0, 255, 255}},      // full cyan
        {10, 20, 30, 0, {0, 0, 0}},             // full black hides the rest
        {128, 255, 0, 128, {64, 128, 0}},       // 128 + round(127 x 127 / 255) - 127 = 64
        {200, 100, 50, 200, {157, 78, 39}},
    };
    // A channel is v + round((255 - v) x (255 - k) / 255) - (255 - k). For v 200 and k 200 that is
    // 200 + 12 - 55 = 157.
    for (const Case& t : cases) EXPECT_EQ(compositePixel(t.c, t.m, t.y, t.k), t.rgb) << t.c << "," << t.k;
    EXPECT_EQ(mulDivRound(1, 128, 255), 1);  // 0.502
    EXPECT_EQ(mulDivRound(1, 127, 255), 0);  // 0.498
}

TEST(SeparationView, InkColoursAndGrayscale) {
    struct Case {
        int ink, v;
        bool gray;
        Rgb rgb;
    };
    const Case cases[] = {
        {kInkCyan, 100, false, {100, 255, 255}},   {kInkMagenta, 100, false, {255, 100, 255}},
        {kInkYellow, 100, false, {255, 255, 100}}, {kInkBlack, 100, false, {100, 100, 100}},
        {kInkOrange, 0, false, {255, 128, 64}},    {kInkOrange, 101, false, {255, 178, 139}},
        {kInkOrange, 255, false, {255, 255, 255}}, {kInkGreen, 7, false, {7, 255, 7}},
        {kInkRed, 7, false, {255, 7, 7}},          {kInkBlue, 7, false, {7, 7, 255}},
        {kInkMagenta, 9, true, {9, 9, 9}},
    };
    // A plane value runs from the ink's full colour at 0 to white at 255. Orange at 101 has green
    // 128 + 101 x 127 / 255 = 178 and blue 64 + 101 x 191 / 255 = 139, with fractions cut.
    for (const Case& t : cases) EXPECT_EQ(separationColour(t.ink, t.v, t.gray), t.rgb) << t.ink << "/" << t.v;
}

TEST(SeparationView, InkBeyondTheJobsInksShowsBlack) {
    EXPECT_EQ(shownInk(kInkOrange, 4), kInkBlack);
    EXPECT_EQ(shownInk(kInkOrange, 6), kInkOrange);
    EXPECT_EQ(shownInk(kInkRed, 6), kInkBlack);
    EXPECT_EQ(shownInk(kInkCyan, 4), kInkCyan);
}

// A 3 x 2 preview of four inks.
struct SmallPreview {
    std::vector<std::uint8_t> k{255, 0, 255, 255, 255, 255};
    std::vector<std::uint8_t> c{0, 255, 128, 255, 255, 255};
    std::vector<std::uint8_t> m{255, 255, 255, 255, 255, 255};
    std::vector<std::uint8_t> y{255, 255, 64, 255, 255, 255};
    // The view holds pointers into the vectors, so this object must outlive it. Black comes first,
    // in the order of the ink numbers.
    PreviewView view() const {
        PreviewView v;
        v.width = 3;
        v.height = 2;
        v.separationInks = 4;
        v.planes = {k.data(), c.data(), m.data(), y.data()};
        return v;
    }
};

class PreviewRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.setGraphSize(100, 52);
        StatusInputs in;
        in.xResolution = in.yResolution = 300;
        model.OpenStatusWindow(in, preview, 0);
    }
    void fillRow(int row) {
        // The preview's own row has to be moved along with the drawn row, because the coverage
        // figures depend on it.
        preview.previewRow = row;
        model.DrawPreviewRow(preview, row);
    }
    SmallPreview planes;
    PreviewView preview = planes.view();
    StatusModel model;
};

// Rows let window messages run at most every 20 ms; opening and refreshing
// always do.
TEST(PreviewRowMessages, RunAtMostEveryTwentyMilliseconds) {
    struct PumpCount : StatusView {
        int pumps = 0;
        void processMessages(StatusModel&) override { ++pumps; }
    } view;
    std::uint32_t now = 1000;
    StatusModel model;
    // The clock reads now by reference, so the test moves time by assigning to it.
    model.setTicks([&now] { return now; });
    model.setView(&view);
    SmallPreview planes;
    PreviewView preview = planes.view();
    StatusInputs in;
    in.xResolution = in.yResolution = 300;
    model.OpenStatusWindow(in, preview, now);
    EXPECT_EQ(view.pumps, 1);
    for (const std::uint32_t t : {1000u, 1005u, 1019u}) {
        now = t;
        model.DrawPreviewRow(preview, 0);
    }
    EXPECT_EQ(view.pumps, 1) << "rows within 20 ms of the last processing wait";
    // 1020 is exactly 20 ms after the opening, and that is already enough.
    now = 1020;
    model.DrawPreviewRow(preview, 1);
    EXPECT_EQ(view.pumps, 2) << "the row and its coverage update process once";
    now = 1030;
    // Just 10 ms have passed since the last processing, which would hold back a row.
    EXPECT_TRUE(model.RefreshStatus(in, 1300));
    EXPECT_EQ(view.pumps, 3) << "a refresh always processes";
}

TEST_F(PreviewRowsTest, DrawsCompositeRowsAndIgnoresRowsOutside) {
    fillRow(0);
    const RgbPicture& p = model.compositePicture();
    EXPECT_EQ(p.at(0, 0), (Rgb{0, 255, 255}));
    EXPECT_EQ(p.at(1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.at(2, 0), (Rgb{128, 255, 64}));
    EXPECT_EQ(p.at(0, 1), kPreviewBackground);

    // A copy is needed here; a reference would compare the sums with themselves.
    const auto sums = model.coverage().sums();
    fillRow(2);  // outside the picture
    EXPECT_EQ(model.coverage().sums(), sums);
    model.ClearStatusPreview();
    EXPECT_EQ(model.compositePicture().at(1, 0), kPreviewBackground);
}

TEST_F(PreviewRowsTest, CoverageSumsGaugesLabelsAndGraph) {
    fillRow(0);  // N = 0: one byte per plane counted, N taken as 1
    const CoverageView& cov = model.coverage();
    // A sum adds 255 - byte, so cyan's first byte 0 counts as 255 and the others as nothing.
    EXPECT_EQ(cov.sums(), (std::array<std::int64_t, 8>{0, 255, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cov.gauges()[kInkCyan], 99);             // 25500 / 256
    EXPECT_EQ(cov.percentLabels()[kInkCyan], "99 %");  // 25500 / 256
    EXPECT_EQ(cov.coverageLabel(), "33 %");            // black row 0: 255 x 100 / 766
    ASSERT_EQ(cov.graph().size(), 8u);
    EXPECT_EQ(cov.graph()[kInkCyan], (GraphSegment{kInkCyan, -33, 51, 16, 2, {0, 128, 255}}));

    fillRow(1);  // N = 3: the first four bytes
    EXPECT_EQ(cov.previousSums()[kInkCyan], 255);
    // Cyan's bytes 0, 255, 128, 255 give 255 + 127 = 382. The gauges divide by the sum for all
    // inks plus one, 255 + 382 + 191 + 1 = 829, while the labels divide by 3 x 255 + 1 = 766.
    EXPECT_EQ(cov.sums(), (std::array<std::int64_t, 8>{255, 382, 0, 191, 0, 0, 0, 0}));
    EXPECT_EQ(cov.gauges()[kInkBlack], 30);  // T = 829
    EXPECT_EQ(cov.gauges()[kInkCyan], 46);
    EXPECT_EQ(cov.gauges()[kInkYellow], 23);
    EXPECT_EQ(cov.percentLabels()[kInkCyan], "49 %");  // 38200 / 766
    ASSERT_EQ(cov.graph().size(), 16u);
    // Each row adds eight segments, one per ink. Heights fit 51 - sum x 50 / T: the new sum gives
    // 51 - 23 = 28, and the previous 255 is scaled by the new T too, giving 51 - 15 = 36.
    EXPECT_EQ(cov.graph()[8 + kInkCyan], (GraphSegment{kInkCyan, 0, 36, 50, 28, {0, 128, 255}}));

    model.setIncludePaper(true);
    model.selectInk(kInkCyan, preview);
    // With paper included the gauge measures ink against the full area, 38200 / 765, instead of
    // against the other inks.
    EXPECT_EQ(cov.gauges()[kInkCyan], 49);  // T = 3 x 255
    EXPECT_EQ(coverageReport(cov, 4),
              "Ink Coverage\n  Cyan     49 %\n  Magenta  0 %\n  Yellow   24 %\n  Black    33 %\n");
}

TEST_F(PreviewRowsTest, SeparationPictureShowsTheChosenPlaneUpToTheLastRow) {
    fillRow(0);
    model.selectInk(kInkCyan, preview);
    // The reference is kept across the changes below, so picture() must go on returning the same
    // object.
    const RgbPicture& sep = model.coverage().picture();
    EXPECT_EQ(sep.at(0, 0), (Rgb{0, 255, 255}));
    EXPECT_EQ(sep.at(2, 0), (Rgb{128, 255, 255}));
    EXPECT_EQ(sep.at(0, 1), kSeparationUndrawn);

    model.setGrayscale(true, preview);
    EXPECT_EQ(sep.at(2, 0), (Rgb{128, 128, 128}));

    model.setGrayscale(false, preview);
    // The job has four inks, so black's plane is shown and the label gives black's coverage, 25500
    // / 766.
    model.selectInk(kInkOrange, preview);  // not an ink of this job: black plane
    EXPECT_EQ(sep.at(1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(model.coverage().coverageLabel(), "33 %");
}

}  // namespace
}  // namespace nj4::status
