// The gamut-mapping editor's window: loading a profile, the hue scroll bar,
// the parameter radios and keys, dragging anchors, the memories, the
// section round trip through the profile file, the presets, the clipboard
// text and the smoothing limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/tools/make_gma_form.h"
#include "platform/ini.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

using platform::Button;

// A profile file holding only a gamut boundary: a sphere of radius 30 about
// J 50 with its black at J 20.
std::filesystem::path WriteProfile(const std::filesystem::path& folder) {
    const auto file = folder / "Test.icc";
    GamutGrid grid;
    ResetGamut(grid, 30);
    grid.blackJ = 20;
    SaveGamutToIni(file, grid);
    return file;
}

struct Editor {
    test::WindowTest w;
    ColourCore core;
    Tfmakegma form{core};
    std::filesystem::path profile = WriteProfile(w.home.path());
};

TEST(GmaEditor, LoadsAProfileFollowsTheHueAndSelectsParameters) {
    Editor e;
    EXPECT_EQ(e.form.windowTitle(), "Gamut Mapping Editor V1.0");
    EXPECT_EQ(e.form.size(), QSize(868, 738));
    EXPECT_EQ(e.form.lblProfile->text(), "Click to Load Profile");
    EXPECT_EQ(e.form.huePanel->pixmap().size(), QSize(360, 150));
    EXPECT_EQ(e.form.planePanel->pixmap().size(), QSize(400, 200));

    e.w.ui->pushText(e.profile.string());  // the file dialog's answer
    QTest::mouseClick(e.form.lblProfile, Qt::LeftButton);
    EXPECT_EQ(e.form.lblProfile->text().toStdString(), e.profile.string());
    EXPECT_NEAR(e.core.gamut.printer.blackJ, 20, 1e-4);

    const QImage before = e.form.planePanel->pixmap().toImage();
    e.form.scrollHue->setValue(200);
    EXPECT_EQ(e.form.lblHue->text(), "200");
    EXPECT_EQ(e.form.Hue(), 200);
    EXPECT_NE(e.form.planePanel->pixmap().toImage(), before) << "the hue plane follows the scroll bar";

    QTest::mouseClick(e.form.radioParam[4], Qt::LeftButton);
    EXPECT_EQ(e.form.SelectedParameter(), kParamLightnessRange);
    e.form.SelectParameter(kParamTarget);
    EXPECT_TRUE(e.form.radioParam[kParamTarget]->isChecked());
}

TEST(GmaEditor, DraggingAnAnchorSetsItsValueClampedAndCtrlSetsEveryAnchor) {
    struct Case {
        int toY;
        bool ctrl;
        double value;
    };
    for (const Case& c : {Case{30, false, 0.6}, Case{-50, false, 1.0}, Case{400, false, -1.0}, Case{0, true, 1.0}}) {
        Editor e;
        const int anchor = 4;
        const int x = int(std::lround(e.core.gma.working.anchors[anchor].hue / kRadiansPerDegree));
        e.form.HuePanelPress(x, 75, false);
        e.form.HuePanelMove(x, c.toY, c.ctrl);
        e.form.HuePanelRelease();
        const auto& anchors = e.core.gma.working.anchors;
        EXPECT_DOUBLE_EQ(anchors[anchor].params[kParamHueShift], c.value) << c.toY;
        EXPECT_DOUBLE_EQ(anchors[anchor + 3].params[kParamHueShift], c.ctrl ? c.value : 0.0) << c.toY;
        EXPECT_EQ(e.form.Hue(), x) << "the current hue follows the dragged anchor";
    }
    Editor e;
    e.core.gma.working.anchors[2].params[kParamHueShift] = 0.5;
    QTest::mouseClick(e.form.btnClr, Qt::LeftButton);
    for (const auto& a : e.core.gma.working.anchors) EXPECT_EQ(a.params[kParamHueShift], 0);
}

TEST(GmaEditor, MemoriesStoreWithTheRightButtonAndLoadWithAny) {
    Editor e;
    e.form.sliderGamma->setValue(20);
    EXPECT_DOUBLE_EQ(e.core.gma.working.gamma, 0.20);
    QTest::mouseClick(e.form.btnMemory[0], Qt::RightButton);
    e.form.sliderGamma->setValue(70);
    QTest::mouseClick(e.form.btnMemory[1], Qt::RightButton);
    QTest::mouseClick(e.form.btnMemory[0], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(e.core.gma.working.gamma, 0.20);
    EXPECT_EQ(e.form.sliderGamma->value(), 20);
    QTest::mouseClick(e.form.btnMemory[1], Qt::LeftButton);
    EXPECT_EQ(e.form.sliderGamma->value(), 70);

    QTest::mouseClick(e.form.btnStore, Qt::LeftButton);
    e.form.sliderGamma->setValue(5);
    QTest::mouseClick(e.form.btnRecall, Qt::LeftButton);
    EXPECT_EQ(e.form.sliderGamma->value(), 70);
    EXPECT_EQ(e.w.ui->beeps(), 6);
}

TEST(GmaEditor, WritingAndReadingASectionRoundTripThroughTheProfile) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    e.form.comboSection->setCurrentText("GMA_4");
    e.form.editDescription->setText("Trial");
    e.form.comboIntent->setCurrentIndex(4);
    e.form.sliderContrast->setValue(33);
    e.core.gma.working.anchors[7].params[kParamChromaRange] = -0.25;

    e.w.ui->pushAnswer(Button::No);
    QTest::mouseClick(e.form.btnWrite, Qt::LeftButton);
    EXPECT_FALSE(platform::IniFile(e.profile).sectionExists("GMA_4")) << "No writes nothing";
    e.w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(e.form.btnWrite, Qt::LeftButton);
    EXPECT_EQ(e.w.ui->questions().back().text, "Write GMA to Profile?");
    EXPECT_EQ(e.w.ui->beeps(), 1);

    QTest::mouseClick(e.form.btnCopy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gmaClipboardText(e.core.gma.working));

    QTest::mouseClick(e.form.btnReset, Qt::LeftButton);
    EXPECT_EQ(e.form.editDescription->text(), "UNTITLED");
    EXPECT_EQ(e.core.gma.working.anchors[7].params[kParamChromaRange], 0);
    QTest::mouseClick(e.form.btnRead, Qt::LeftButton);
    EXPECT_EQ(e.form.editDescription->text(), "Trial");
    EXPECT_EQ(e.form.comboIntent->currentIndex(), 4);
    EXPECT_EQ(e.form.sliderContrast->value(), 33);
    EXPECT_DOUBLE_EQ(e.core.gma.working.anchors[7].params[kParamChromaRange], -0.25);
}

TEST(GmaEditor, PresetsWriteTheirSectionsAndTheOtherButtonReadsThem) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    struct Case {
        int button;
        const char* section;
        const char* description;
        int intent;
    };
    for (const Case& c : {Case{0, "GMA_1", "Acurate", 1}, Case{1, "GMA_2", "Saturation", 2},
                          Case{2, "GMA_3", "Photo", 3}, Case{3, "GMA_0", "Default", 0}}) {
        e.w.ui->pushAnswer(Button::Yes);
        QTest::mouseClick(e.form.btnPreset[c.button], Qt::LeftButton);
        EXPECT_EQ(e.form.comboSection->currentText(), c.section);
        GmaSettings written = DefaultGmaSettings();
        LoadGmaSection(written, c.section, e.profile);
        EXPECT_EQ(written.description.str(), c.description);
        EXPECT_EQ(written.intent, c.intent);
    }
    e.form.comboSection->setCurrentText("GMA_7");
    QTest::mouseClick(e.form.btnPreset[1], Qt::RightButton);
    EXPECT_EQ(e.form.comboSection->currentText(), "GMA_2");
    EXPECT_EQ(e.form.editDescription->text(), "Saturation");
    EXPECT_EQ(e.core.gma.working.method, kMethodKneeClip);
}

TEST(GmaEditor, SmoothingStopsAtTheLimitWithItsMessage) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    std::chrono::steady_clock::time_point now{};
    e.form.smoothingClock = [&] { return now += std::chrono::seconds(61); };
    e.core.gamut.printer.blackJ = 10;  // poles off the sphere: the columns keep moving
    QTest::mouseClick(e.form.btnSmoothLa, Qt::LeftButton);
    ASSERT_FALSE(e.w.ui->questions().empty());
    EXPECT_EQ(e.w.ui->questions().back().text, "Assertion failure");

    e.w.ui->pushText("abc");
    QTest::mouseClick(e.form.btnMinAngle, Qt::LeftButton);
    EXPECT_EQ(e.form.MinSmoothingAngle(), -45) << "a non-number changes nothing";
    e.w.ui->pushText("-30");
    QTest::mouseClick(e.form.btnMinAngle, Qt::LeftButton);
    EXPECT_EQ(e.form.MinSmoothingAngle(), -30);
}

}  // namespace
}  // namespace nj4
