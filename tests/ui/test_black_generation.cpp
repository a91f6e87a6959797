// Black generation: presets and their comparison, the editor's rules, its
// window, and the curve pictures at chosen pixels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "Drivers/Gamut/profile/black_gen_presets.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/tools/black_gen_edit.h"
#include "Drivers/Gamut/tools/black_gen_form.h"
#include "Drivers/Gamut/tools/black_gen_graph.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

// qRgb sets alpha to 255, so these constants compare equal to what QImage::pixel returns for an
// opaque picture.
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kCyan = qRgb(0, 128, 255);

// SameBlackGeneration leaves MaxInk out, so it is compared separately here to cover the whole
// block.
bool Same(const UcrSettings& a, const UcrSettings& b) { return SameBlackGeneration(a, b) && a.MaxInk == b.MaxInk; }

TEST(BlackGeneration, PresetsComparisonAndTheWorkingBlockAtLoad) {
    const char* names[] = {"Standard Mode", "No BG ( K only)", "Light BG (small CMY)", "Heavy BG (more CMY)",
                           "Total BG (all CMY, no K)"};
    // The loop runs over the presets, so names needs an entry for each of them, in the same order.
    for (std::size_t i = 0; i < kBlackGenPresets.size(); ++i) {
        EXPECT_STREQ(kBlackGenPresets[i].name, names[i]);
        EXPECT_EQ(kBlackGenPresets[i].ucr.MaxInk, 1020);
        EXPECT_EQ(kBlackGenPresets[i].ucr.Mode, 1);
    }
    EXPECT_TRUE(Same(ProfileState{}.ucr, UcrSettings{0.0, 0.5, 1.0, 1.0, 1020, 1}));

    // Equal to the Standard preset but for MaxInk, 900 against 1020, which the comparison must
    // ignore.
    UcrSettings a{0.4, 0.5, 0.7, 1.0, 900, 1};
    EXPECT_TRUE(SameBlackGeneration(a, kBlackGenPresets[kPresetStandard].ucr)) << "MaxInk is not compared";
    // Changes one field on a copy of a, so each check below shows that this field alone makes the
    // blocks differ.
    const auto differs = [&](auto change) {
        UcrSettings b = a;
        change(b);
        return !SameBlackGeneration(a, b);
    };
    EXPECT_TRUE(differs([](UcrSettings& u) { u.X1 = 0.45; }));
    EXPECT_TRUE(differs([](UcrSettings& u) { u.Y1 = 0.45; }));
    EXPECT_TRUE(differs([](UcrSettings& u) { u.X2 = 0.75; }));
    EXPECT_TRUE(differs([](UcrSettings& u) { u.Y2 = 0.9; }));
    EXPECT_TRUE(differs([](UcrSettings& u) { u.Mode = 0; }));
}

TEST(BlackGeneration, EditorKeepsTheInkLimitAndResetRestoresTheOpeningBlock) {
    UcrSettings working{0.1, 0.2, 0.3, 0.4, 765, 0};
    const UcrSettings opened = working;
    BlackGenEdit edit(working);
    // Item 0 of the list is the current settings, so a preset's item number is its index plus one.
    edit.ChoosePreset(1 + kPresetLight);
    EXPECT_TRUE(SameBlackGeneration(working, kBlackGenPresets[kPresetLight].ucr));
    EXPECT_EQ(working.MaxInk, 765);
    edit.SetValues(0.2, 0.5, 0.9, 1.0, 300);
    EXPECT_EQ(working.MaxInk, 765) << "300 % is 765";
    // 250 * 2.55 is 637.5, which rounds up to 638. The 300 above gives exactly 765 and would not
    // show the rounding.
    edit.SetValues(0.2, 0.5, 0.9, 1.0, 250);
    EXPECT_EQ(working.MaxInk, 638) << "round(250 * 2.55)";
    // Choosing the current settings brings back the opening curve but not the opening ink limit.
    // Only Reset restores both, as the checks after it show.
    edit.ChoosePreset(kBlackGenCurrentItem);
    EXPECT_TRUE(SameBlackGeneration(working, opened));
    EXPECT_EQ(working.MaxInk, 638) << "the current settings keep the current ink limit too";
    edit.Reset();
    EXPECT_TRUE(Same(working, opened));
    EXPECT_EQ(CoveragePercent(1020), 400);
    // 900 / 2.55 is 352.9, so the percentage is cut down, not rounded. Writing it back therefore
    // need not give the same limit.
    EXPECT_EQ(CoveragePercent(900), 352);
}

TEST(BlackGeneration, WindowPresetsSpinsMouseTextAndCancel) {
    test::WindowTest w;
    ProfileCurves curves;  // no profile: black mixing changes nothing
    UcrSettings working{0.0, 0.5, 1.0, 1.0, 900, 1};
    const UcrSettings opened = working;
    {
        Tfblackgen form(working, curves);
        EXPECT_EQ(form.windowTitle(), "Black Generation Options");
        EXPECT_EQ(form.comboPreset->itemText(0), "Current Settings");
        EXPECT_EQ(form.spinMaxInk->value(), 352);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
        // emitted by hand.
        emit form.comboPreset->activated(1 + kPresetHeavy);
        EXPECT_DOUBLE_EQ(form.spinX1->value(), 0.15);
        EXPECT_DOUBLE_EQ(form.spinY1->value(), 0.7);
        EXPECT_EQ(form.spinMaxInk->value(), 352) << "a preset keeps the ink coverage";
        EXPECT_EQ(working.MaxInk, 900);

        // One changed spin box writes the whole block back, ink included. The limit of 900 is
        // shown as 352 %, and 352 * 2.55 = 897.6 returns as 898, although only Y2 was edited.
        form.spinY2->setValue(0.8);
        EXPECT_DOUBLE_EQ(working.Y2, 0.8);
        EXPECT_EQ(form.comboPreset->currentIndex(), -1) << "an edit leaves no preset chosen";
        EXPECT_EQ(working.MaxInk, 898) << "the spin's 352 % is written back as round(352 * 2.55)";

        QTest::mouseClick(form.btnReset, Qt::LeftButton);
        EXPECT_TRUE(Same(working, opened)) << "Reset puts the opening block back";
        EXPECT_DOUBLE_EQ(form.spinY2->value(), 1.0);
        form.spinY2->setValue(0.8);

        // The bottom left corner of the graph is full black on the horizontal scale and no ink on
        // the vertical one.
        form.graphMouseMove(0, 255);
        EXPECT_EQ(form.statusBar->currentMessage(), "Black Channel Value: 100.00%  Ink Value: 0.00%");

        // Has to be arranged before exec, which does not return until the dialog is closed.
        test::WhenModalShown([&](QWidget*) { QTest::mouseClick(form.btnCancel, Qt::LeftButton); });
        EXPECT_EQ(form.exec(), QDialog::Rejected);
    }
    // EditBlackGeneration puts the block back when not accepted.
    UcrSettings edited = opened;
    test::WhenModalShown([&](QWidget* dialog) {
        auto* form = qobject_cast<Tfblackgen*>(dialog);
        ASSERT_TRUE(form);
        emit form->comboPreset->activated(1 + kPresetTotal);
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(EditBlackGeneration(edited, curves));
    EXPECT_TRUE(Same(edited, opened));
    test::WhenModalShown([&](QWidget* dialog) {
        auto* form = qobject_cast<Tfblackgen*>(dialog);
        emit form->comboPreset->activated(1 + kPresetTotal);
        QTest::mouseClick(form->btnAccept, Qt::LeftButton);
    });
    EXPECT_TRUE(EditBlackGeneration(edited, curves));
    EXPECT_TRUE(SameBlackGeneration(edited, kBlackGenPresets[kPresetTotal].ucr));
    // Still 900 and not 898: a preset leaves the limit alone, and no spin box was edited to write
    // 352 % back.
    EXPECT_EQ(edited.MaxInk, 900);
}

TEST(BlackGenerationGraph, WindowGraphPixels) {
    ProfileCurves curves;
    // No black generation: GcrAmount 0 everywhere, the black curve is the
    // diagonal and the colour curves lie on the bottom row.
    const QImage none = BlackGenWindowGraph(kBlackGenPresets[kPresetNoBlackGen].ucr, curves);
    ASSERT_EQ(none.size(), QSize(255, 256));
    EXPECT_EQ(none.format(), QImage::Format_RGB888);
    // The black curve passes through column x at row x and covers the next column as well.
    for (int x : {20, 100, 200}) {
        EXPECT_EQ(none.pixel(x, x), kBlack) << x;
        EXPECT_EQ(none.pixel(x + 1, x), kBlack) << "two pixels wide at " << x;
    }
    // The colour curves all lie on this row and hide one another, so the pixel also fixes their
    // drawing order.
    EXPECT_EQ(none.pixel(100, 255), kCyan) << "the last curve drawn on the bottom row before black";
    EXPECT_EQ(none.pixel(130, 40), qRgb(230, 255, 255)) << "left of X1 = 1.0 is tinted";
    // Row 51 is 255 * 2 / 10, so this point is where a vertical and a horizontal grid line cross.
    // It lies off the black diagonal.
    EXPECT_EQ(none.pixel(102, 51), qRgb(192, 192, 192)) << "grid line at 255 * 4 / 10";

    // Total black generation: GcrAmount 1 everywhere (X2 = 0); the grey curve
    // lies on the top row and the region beyond X2, Y2 is tinted.
    const QImage total = BlackGenWindowGraph(kBlackGenPresets[kPresetTotal].ucr, curves);
    EXPECT_EQ(total.pixel(60, 0), qRgb(128, 128, 128));
    EXPECT_EQ(total.pixel(130, 40), qRgb(255, 255, 230));
    EXPECT_EQ(total.pixel(0, 2), kBlack) << "dotted line at X1 = X2 = 0";
    EXPECT_NE(total.pixel(0, 1), kBlack) << "dotted";
}

// The small picture has its own frame, background and grid greys. With a width of 154 the first
// tenth falls on column 15 and the middle on column 77.
TEST(BlackGenerationGraph, SettingsPicturePixels) {
    ProfileCurves curves;
    const QImage p = BlackGenGraph(154, 155, kBlackGenPresets[kPresetNoBlackGen].ucr, curves);
    ASSERT_EQ(p.size(), QSize(154, 155));
    EXPECT_EQ(p.pixel(0, 70), kBlack) << "frame";
    EXPECT_EQ(p.pixel(153, 70), kBlack);
    EXPECT_EQ(p.pixel(36, 20), qRgb(192, 192, 192)) << "background";
    EXPECT_EQ(p.pixel(15, 20), qRgb(175, 175, 175)) << "grid at a tenth";
    EXPECT_EQ(p.pixel(77, 20), qRgb(164, 164, 164)) << "the middle grid line";
    // Black curve K - d - e + 255 with K = e and d = k * 255 / w: the value
    // 255 - d, drawn at y = h - h * value / 255.
    for (int k : {30, 77, 120}) {
        // For k = 30, 30 * 255 / 154 is 49.7 and rounds to 50, so the value is 205. Then 155 * 205
        // / 255 is cut to 124 and the pixel is at row 31. The two steps round differently, and the
        // test must follow both.
        const int value = 255 - int(std::nearbyint(k * 255.0 / 154));
        EXPECT_EQ(p.pixel(k, 155 - 155 * value / 255), kBlack) << k;
    }
    const QImage strip = BlackGenRampStrip(255, 4);
    // Column x of the 255 wide strip has grey level x, so the last column is 254 and white is not
    // reached.
    EXPECT_EQ(strip.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(strip.pixel(128, 3), qRgb(128, 128, 128));
    EXPECT_EQ(strip.pixel(254, 0), qRgb(254, 254, 254));
}

}  // namespace
}  // namespace nj4
