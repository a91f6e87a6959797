// The gamut-mapping editor's window: loading a profile, the hue scroll bar,
// the parameter radios, F-keys and Edit menu, the sliders, dragging
// anchors, the memories, the section round trip through the profile file,
// the presets, the clipboard text, the smoothing limit, the RGB plane, the
// image preview, the swatches, "Set BP crt", "Edit Current" and the
// commands refused before a profile is loaded.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <cstring>
#include <fstream>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/tools/gma_editor_pictures.h"
#include "Drivers/Gamut/tools/make_gma_form.h"
#include "platform/ini.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

using platform::Button;

// A profile file holding only a gamut boundary: a sphere of radius 30 about
// J 50 with its black at J 20.
std::filesystem::path WriteProfile(const std::filesystem::path& folder) {
    // No GMA section is written, so a test that reads one back has to save it first.
    const auto file = folder / "Test.icc";
    GamutGrid grid;
    ResetGamut(grid, 30);
    grid.blackJ = 20;
    SaveGamutToIni(file, grid);
    return file;
}

// The order matters: w provides the home folder that the profile is written to, and the form keeps
// working on core, so core must be built before it and destroyed after it. A new Editor gives a
// test untouched settings.
struct Editor {
    test::WindowTest w;
    ColourCore core;
    Tfmakegma form{core};
    std::filesystem::path profile = WriteProfile(w.home.path());
};

// A picture of colour ramps: red across, green down, blue constant.
ColourPicture Ramps(int w, int h) {
    ColourPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* c = p.at(x, y);
            // The divisor is at least 1, so a picture one pixel wide does not divide by zero. At
            // width 100, column 80 gives 255 * 80 / 99 = 206.
            c[0] = std::uint8_t(255 * x / std::max(1, w - 1));
            c[1] = std::uint8_t(255 * y / std::max(1, h - 1));
            c[2] = 90;
        }
    return p;
}

// This overload and the next reduce both picture kinds to Rgb, so a pixel shown on the form can be
// compared with one from a computed picture.
Rgb PixelOf(const ColourPicture& p, int x, int y) {
    const std::uint8_t* c = p.at(x, y);
    return {c[0], c[1], c[2]};
}

Rgb PixelOf(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return {qRed(c), qGreen(c), qBlue(c)};
}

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
    // The tolerance allows for the value having passed through text in the profile file.
    EXPECT_NEAR(e.core.gamut.printer.blackJ, 20, 1e-4);

    // toImage makes a separate picture, so it can still be compared after the panel has been
    // redrawn.
    const QImage before = e.form.planePanel->pixmap().toImage();
    e.form.scrollHue->setValue(200);
    EXPECT_EQ(e.form.lblHue->text(), "200");
    EXPECT_EQ(e.form.Hue(), 200);
    EXPECT_NE(e.form.planePanel->pixmap().toImage(), before) << "the hue plane follows the scroll bar";

    // The radio buttons are indexed by parameter number. The selection is tried from the button
    // and then from code, which must check the matching button.
    QTest::mouseClick(e.form.radioParam[4], Qt::LeftButton);
    EXPECT_EQ(e.form.SelectedParameter(), kParamLightnessRange);
    e.form.SelectParameter(kParamTarget);
    EXPECT_TRUE(e.form.radioParam[kParamTarget]->isChecked());
}

// The zero line is at y 75, and 75 pixels stand for 1.0. Dragging to 30 gives (75 - 30) / 75 =
// 0.6, while -50 and 400 would give 1.67 and -4.33 and are clamped to 1 and -1. The result goes to
// the selected parameter, hue shift at the start.
TEST(GmaEditor, DraggingAnAnchorSetsItsValueClampedAndCtrlSetsEveryAnchor) {
    struct Case {
        int toY;
        bool ctrl;
        double value;
    };
    for (const Case& c : {Case{30, false, 0.6}, Case{-50, false, 1.0}, Case{400, false, -1.0}, Case{0, true, 1.0}}) {
        Editor e;
        const int anchor = 4;
        // The panel is 360 pixels wide, one for each degree, so an anchor's hue in degrees is also
        // its column.
        const int x = int(std::lround(e.core.gma.working.anchors[anchor].hue / kRadiansPerDegree));
        e.form.HuePanelPress(x, 75, false);
        e.form.HuePanelMove(x, c.toY, c.ctrl);
        e.form.HuePanelRelease();
        const auto& anchors = e.core.gma.working.anchors;
        EXPECT_DOUBLE_EQ(anchors[anchor].params[kParamHueShift], c.value) << c.toY;
        // An anchor three further on serves as a witness: it stays at zero in a plain drag and
        // takes the same value with Ctrl.
        EXPECT_DOUBLE_EQ(anchors[anchor + 3].params[kParamHueShift], c.ctrl ? c.value : 0.0) << c.toY;
        EXPECT_EQ(e.form.Hue(), x) << "the current hue follows the dragged anchor";
    }
    Editor e;
    // Raises one anchor so that the curve is not flat. Otherwise the value shown at hue 40 and at
    // hue 90 could be the same and the pictures could not differ.
    e.core.gma.working.anchors[2].params[kParamHueShift] = 0.5;
    // No press comes before this move, so it only updates the value shown at the pointer.
    e.form.HuePanelMove(40, 20, false);
    const QImage hoverAt40 = e.form.huePanel->pixmap().toImage();
    e.form.HuePanelMove(90, 20, false);
    EXPECT_NE(e.form.huePanel->pixmap().toImage(), hoverAt40) << "the value at the pointer's hue follows it";
    EXPECT_EQ(e.core.gma.working.anchors[2].params[kParamHueShift], 0.5) << "moving without a button edits nothing";
    QTest::mouseClick(e.form.btnClr, Qt::LeftButton);
    for (const auto& a : e.core.gma.working.anchors) EXPECT_EQ(a.params[kParamHueShift], 0);
}

TEST(GmaEditor, MemoriesStoreWithTheRightButtonAndLoadWithAny) {
    Editor e;
    // The sliders count in hundredths, so 20 is a gamma of 0.20.
    e.form.sliderGamma->setValue(20);
    EXPECT_DOUBLE_EQ(e.core.gma.working.gamma, 0.20);
    QTest::mouseClick(e.form.btnMemory[0], Qt::RightButton);
    e.form.sliderGamma->setValue(70);
    QTest::mouseClick(e.form.btnMemory[1], Qt::RightButton);
    // Loads the first memory after the second has been filled, which shows that the two do not
    // overwrite each other.
    QTest::mouseClick(e.form.btnMemory[0], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(e.core.gma.working.gamma, 0.20);
    EXPECT_EQ(e.form.sliderGamma->value(), 20);
    QTest::mouseClick(e.form.btnMemory[1], Qt::LeftButton);
    EXPECT_EQ(e.form.sliderGamma->value(), 70);

    QTest::mouseClick(e.form.btnStore, Qt::LeftButton);
    // Moves the slider away from the stored 70, so that Recall has something to bring back.
    e.form.sliderGamma->setValue(5);
    QTest::mouseClick(e.form.btnRecall, Qt::LeftButton);
    EXPECT_EQ(e.form.sliderGamma->value(), 70);
    // One beep for each command: two stores and two loads on the memory buttons, then Store and
    // Recall.
    EXPECT_EQ(e.w.ui->beeps(), 6);
}

TEST(GmaEditor, WritingAndReadingASectionRoundTripThroughTheProfile) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    e.form.comboSection->setCurrentText("GMA_4");
    e.form.editDescription->setText("Trial");
    e.form.comboIntent->setCurrentIndex(4);
    e.form.sliderContrast->setValue(33);
    // Set directly in the record, not through the panel, to show that anchor values also pass
    // through the file.
    e.core.gma.working.anchors[7].params[kParamChromaRange] = -0.25;

    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    e.w.ui->pushAnswer(Button::No);
    QTest::mouseClick(e.form.btnWrite, Qt::LeftButton);
    // Opens the file afresh, so the check is on what is on disk and not on what the form holds.
    EXPECT_FALSE(platform::IniFile(e.profile).sectionExists("GMA_4")) << "No writes nothing";
    e.w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(e.form.btnWrite, Qt::LeftButton);
    EXPECT_EQ(e.w.ui->questions().back().text, "Write GMA to Profile?");
    // Only the write that took place beeps. The one refused with No is silent.
    EXPECT_EQ(e.w.ui->beeps(), 1);

    QTest::mouseClick(e.form.btnCopy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), gmaClipboardText(e.core.gma.working));

    // Empties the working record, so the values checked after the read can only have come from the
    // profile.
    QTest::mouseClick(e.form.btnReset, Qt::LeftButton);
    EXPECT_EQ(e.form.editDescription->text(), "UNTITLED");
    EXPECT_EQ(e.core.gma.working.anchors[7].params[kParamChromaRange], 0);
    QTest::mouseClick(e.form.btnRead, Qt::LeftButton);
    EXPECT_EQ(e.form.editDescription->text(), "Trial");
    EXPECT_EQ(e.form.comboIntent->currentIndex(), 4);
    EXPECT_EQ(e.form.sliderContrast->value(), 33);
    EXPECT_DOUBLE_EQ(e.core.gma.working.anchors[7].params[kParamChromaRange], -0.25);
}

// The left button stores a preset in its own section after a Yes, and the right button only reads
// that section back.
TEST(GmaEditor, PresetsWriteTheirSectionsAndTheOtherButtonReadsThem) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    struct Case {
        int button;
        const char* section;
        const char* description;
        int intent;
    };
    // Button order is not section order: the first three buttons use GMA_1 to GMA_3, and the
    // fourth uses GMA_0.
    for (const Case& c : {Case{0, "GMA_1", "Acurate", 1}, Case{1, "GMA_2", "Saturation", 2},
                          Case{2, "GMA_3", "Photo", 3}, Case{3, "GMA_0", "Default", 0}}) {
        e.w.ui->pushAnswer(Button::Yes);
        QTest::mouseClick(e.form.btnPreset[c.button], Qt::LeftButton);
        EXPECT_EQ(e.form.comboSection->currentText(), c.section);
        // Reads the section into a record of its own, so the check does not depend on what the
        // form shows.
        GmaSettings written = DefaultGmaSettings();
        LoadGmaSection(written, c.section, e.profile);
        EXPECT_EQ(written.description.str(), c.description);
        EXPECT_EQ(written.intent, c.intent);
    }
    // Moves to another section first, so that the change to GMA_2 must come from the right click.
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
    // Each reading of the clock is 61 seconds after the last, so the time limit is reached without
    // a real wait.
    e.form.smoothingClock = [&] { return now += std::chrono::seconds(61); };
    e.core.gamut.printer.blackJ = 10;  // poles off the sphere: the columns keep moving
    QTest::mouseClick(e.form.btnSmoothLa, Qt::LeftButton);
    ASSERT_FALSE(e.w.ui->questions().empty());
    EXPECT_EQ(e.w.ui->questions().back().text, "Assertion failure");

    e.w.ui->pushText("abc");
    QTest::mouseClick(e.form.btnMinAngle, Qt::LeftButton);
    // -45 is the starting angle, and the text "abc" must leave it in place. The next answer, -30,
    // shows that a number is taken.
    EXPECT_EQ(e.form.MinSmoothingAngle(), -45) << "a non-number changes nothing";
    e.w.ui->pushText("-30");
    QTest::mouseClick(e.form.btnMinAngle, Qt::LeftButton);
    EXPECT_EQ(e.form.MinSmoothingAngle(), -30);
}

TEST(GmaEditor, FKeysAndTheEditMenuSelectTheParameterTheDragEdits) {
    Editor e;
    e.form.show();
    e.form.activateWindow();
    // Function keys reach the menu's shortcuts only in the active window, so the test stops here
    // if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e.form));
    const int anchor = 6;
    const int x = int(std::lround(e.core.gma.working.anchors[anchor].hue / kRadiansPerDegree));
    // After F(k + 1) a drag from the zero line to y = 65 - 10 k sets
    // parameter k alone; the parameters dragged before keep their values.
    auto dragged = [](int k) { return (10.0 + 10 * k) / 75; };
    for (int k = 0; k < 6; ++k) {
        QTest::keyClick(&e.form, Qt::Key(Qt::Key_F1 + k));
        EXPECT_EQ(e.form.SelectedParameter(), k) << "F" << k + 1;
        EXPECT_TRUE(e.form.radioParam[k]->isChecked()) << "F" << k + 1;
        e.form.HuePanelPress(x, 75, false);
        e.form.HuePanelMove(x, 65 - 10 * k, false);
        e.form.HuePanelRelease();
        // Parameters up to k hold the values of their own drags and the later ones are still zero.
        // A key that selected the wrong parameter would show up in one of the two groups.
        for (int p = 0; p < kGmaAnchorParams; ++p)
            EXPECT_NEAR(e.core.gma.working.anchors[anchor].params[p], p <= k ? dragged(p) : 0, 1e-12)
                << "F" << k + 1 << " parameter " << p;
    }
    // The loop above ends on parameter 5, so 4 and then 1 are both real changes of selection.
    for (int k : {4, 1}) {
        e.form.actionParam[k]->trigger();
        EXPECT_EQ(e.form.SelectedParameter(), k) << e.form.actionParam[k]->text().toStdString();
    }
    QTest::mouseClick(e.form.radioParam[kParamPolarBlend], Qt::LeftButton);
    EXPECT_EQ(e.form.SelectedParameter(), kParamPolarBlend) << "the seventh has a radio only";
}

TEST(GmaEditor, SlidersSetTheRecordsGlobalValuesAndShowThem) {
    Editor e;
    e.form.checkLcMap->setChecked(true);  // the net shows the adjustments
    EXPECT_TRUE(e.core.gma.lcMap);
    struct Case {
        QSlider* slider;
        // A pointer to member pairs a slider with its field in the record, so one loop can check
        // all five.
        double GmaSettings::*field;
    };
    const Case cases[] = {{e.form.sliderClipping, &GmaSettings::clipping},
                          {e.form.sliderContrast, &GmaSettings::contrast},
                          {e.form.sliderSaturation, &GmaSettings::saturation},
                          {e.form.sliderBrightness, &GmaSettings::brightness},
                          {e.form.sliderGamma, &GmaSettings::gamma}};
    for (int i = 0; i < 5; ++i) {
        const QImage before = e.form.planePanel->pixmap().toImage();
        // The settings are 7, 18, 29, 40 and 51. As they all differ, a slider joined to the wrong
        // field or label would be noticed.
        cases[i].slider->setValue(7 + 11 * i);
        EXPECT_DOUBLE_EQ(e.core.gma.working.*cases[i].field, (7 + 11 * i) / 100.0) << i;
        EXPECT_EQ(e.form.sliderValue[i]->text(), QString::number((7 + 11 * i) / 100.0, 'f', 2)) << i;
        // The clipping slider is left out here: no claim is made that it changes the drawn net.
        if (i != 0) {
            EXPECT_NE(e.form.planePanel->pixmap().toImage(), before) << "the net follows slider " << i;
        }
    }
    e.form.comboMethod->setCurrentIndex(1);
    EXPECT_EQ(e.core.gma.working.method, kMethodKneeClip);
}

TEST(GmaEditor, OpenedOnAProfileItStartsOnItsFirstSectionAndLoadingKeepsTheRecord) {
    Editor e;
    GmaSettings factory = DefaultGmaSettings();
    factory.description.set("Factory");
    factory.gamma = 0.61;
    // The file now holds gamma 0.61 in its first section, against the 0.12 set on the form below.
    // The value seen later tells whether the section was read.
    SaveGmaSection(factory, "GMA_0", e.profile);

    e.form.sliderGamma->setValue(12);
    // Loading a profile brings in its gamut but does not read a GMA section. OpenOnProfile,
    // further down, does both.
    e.form.LoadProfileFile(e.profile);
    EXPECT_DOUBLE_EQ(e.core.gma.working.gamma, 0.12) << "loading keeps the record being edited";
    EXPECT_FALSE(e.core.gma.lcMap);
    EXPECT_TRUE(e.form.btnMakeGamut->isEnabled());

    Editor opened;
    // Selects another section first, so that GMA_0 afterwards is the work of OpenOnProfile.
    opened.form.comboSection->setCurrentIndex(5);
    opened.form.OpenOnProfile(e.profile);
    EXPECT_EQ(opened.form.ProfileFile(), e.profile);
    EXPECT_EQ(opened.form.comboSection->currentText(), "GMA_0");
    EXPECT_EQ(opened.form.editDescription->text(), "Factory");
    EXPECT_EQ(opened.form.sliderGamma->value(), 61);
    EXPECT_TRUE(opened.form.checkLcMap->isChecked()) << "as the driver has it after loading the profile";
}

TEST(GmaEditor, CommandsOnTheProfileFileRefuseBeforeOneIsLoaded) {
    Editor e;
    // In the temporary home, so that a file named after the label would show.
    struct InFolder {
        // Member initialisers run before the constructor's body, so this holds the folder from
        // before the change. The destructor goes back to it even when an ASSERT leaves the test
        // early, and before the home folder is removed.
        std::filesystem::path previous = std::filesystem::current_path();
        explicit InFolder(const std::filesystem::path& p) { std::filesystem::current_path(p); }
        ~InFolder() { std::filesystem::current_path(previous); }
    } inHome(e.w.home.path());
    // Supplies an editor that would start, so only the missing profile can keep Edit Current from
    // running one.
    e.form.textEditorLookup = [](const std::string& f) { return std::vector<std::string>{"/bin/true", f}; };
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {{"Write to Profile", [&] { QTest::mouseClick(e.form.btnWrite, Qt::LeftButton); }},
                          {"Read from Profile", [&] { QTest::mouseClick(e.form.btnRead, Qt::LeftButton); }},
                          {"Save GBD", [&] { QTest::mouseClick(e.form.btnSaveGbd, Qt::LeftButton); }},
                          {"Load", [&] { QTest::mouseClick(e.form.btnLoad, Qt::LeftButton); }},
                          {"Edit Current", [&] { e.form.actionEditCurrent->trigger(); }},
                          {"Ac", [&] { QTest::mouseClick(e.form.btnPreset[0], Qt::LeftButton); }}};
    for (const Case& c : cases) {
        e.w.ui->clear();
        // A Yes is waiting, so a command that asked its question without first checking for a
        // profile would go on and act.
        e.w.ui->pushAnswer(Button::Yes);
        c.run();
        ASSERT_FALSE(e.w.ui->questions().empty()) << c.name;
        EXPECT_EQ(e.w.ui->questions().back().text, kNoProfileMessage) << c.name;
        EXPECT_FALSE(e.form.TextEditorRunning()) << c.name;
    }
    // Relative names resolve in the temporary home here, so a file written under the label's text
    // would be found.
    EXPECT_FALSE(std::filesystem::exists(kNoProfileCaption)) << "no file is named after the label";
}

TEST(GmaEditor, EditCurrentOpensTheProfileAndReadsTheSectionBackWhenTheEditorEnds) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    e.form.comboSection->setCurrentText("GMA_2");
    e.form.editDescription->setText("Before");
    // The section must be in the file with DESC=Before, because the script below changes only that
    // line.
    e.w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(e.form.btnWrite, Qt::LeftButton);
    // Differs from both the saved and the edited text, so the final check proves that the form was
    // filled again from the file.
    e.form.editDescription->setText("Unsaved");

    // A stand-in editor that changes the section's description.
    const auto script = e.w.home.path() / "standin-editor";
    // The form passes the profile as the script's first argument, and sed rewrites it in place.
    std::ofstream(script) << "#!/bin/sh\nsed -i 's/^DESC=Before/DESC=After the edit/' \"$1\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::vector<std::string> asked;
    // Records the file it is asked about, which shows that the lookup ran once and for the loaded
    // profile.
    e.form.textEditorLookup = [&](const std::string& f) {
        asked.push_back(f);
        return std::vector<std::string>{script.string(), f};
    };
    e.form.actionEditCurrent->trigger();
    EXPECT_EQ(asked, (std::vector<std::string>{e.profile.string()}));
    // PollTextEditor has to be called to notice that the editor has ended and to read the section
    // back. The loop allows about four seconds.
    for (int i = 0; i < 400 && e.form.TextEditorRunning(); ++i) {
        QTest::qWait(10);
        e.form.PollTextEditor();
    }
    EXPECT_FALSE(e.form.TextEditorRunning());
    EXPECT_EQ(e.form.editDescription->text(), "After the edit");

    e.w.ui->clear();
    // An empty command means that no editor was found, which must give one message and start
    // nothing.
    e.form.textEditorLookup = [](const std::string&) { return std::vector<std::string>{}; };
    e.form.actionEditCurrent->trigger();
    ASSERT_EQ(e.w.ui->questions().size(), 1u);
    EXPECT_EQ(e.w.ui->questions()[0].text, kNoTextEditorMessage);
}

TEST(GmaEditor, TheRgbPlaneFillsTheHuePlaneWithItsColours) {
    Editor e;
    e.form.SetHue(120);
    const QImage plain = e.form.planePanel->pixmap().toImage();
    e.form.checkDrawRgb->setChecked(true);
    const QImage drawn = e.form.planePanel->pixmap().toImage();
    const ColourPicture plane = RgbPlane(e.core, 120 * kRadiansPerDegree, false);
    int same = 0;
    // Every seventh pixel is enough: 29 rows of 58 columns, 1682 samples, of which more than 1261
    // must match.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 400; x += 7) same += PixelOf(drawn, x, y) == PixelOf(plane, x, y);
    EXPECT_GT(same, 29 * 58 * 3 / 4) << "the lines over it leave most of the plane to see";
    EXPECT_NE(drawn, plain);
    e.form.btnShowMapped->setChecked(true);
    EXPECT_NE(e.form.planePanel->pixmap().toImage(), drawn) << "the show-mapped button shows the mapped colours";
}

TEST(GmaEditor, TheImagePreviewMapsTheWorkingImageAsTheBoxesSay) {
    Editor e;
    e.form.LoadProfileFile(e.profile);
    // 640 x 200 is halved to 320 x 100, which keeps the proportions.
    e.form.SetWorkingImage(Ramps(640, 200));
    ASSERT_EQ(e.form.WorkingImage().width, 320) << "fitted into 320 x 320";
    ASSERT_EQ(e.form.WorkingImage().height, 100);
    ASSERT_TRUE(e.form.Preview().hasPicture());
    EXPECT_LE(e.form.Preview().palette.size(), std::size_t(kWorkingImageColours + 2));
    EXPECT_EQ(PixelOf(e.form.ShownImage(), 10, 10), PixelOf(e.form.WorkingImage(), 10, 10)) << "unmapped at first";

    e.form.checkDrawPreview->setChecked(true);
    // The two flags follow the GM and MON boxes. Ticking only the preview box gives the first flag
    // alone, so GM is already ticked when the window opens.
    const ColourPicture gamutMapped = MapImagePreview(e.core, e.form.WorkingImage(), {true, false}).picture;
    EXPECT_EQ(e.form.ShownImage().pixels, gamutMapped.pixels);
    e.form.checkMon->setChecked(true);
    EXPECT_EQ(e.form.ShownImage().pixels, MapImagePreview(e.core, e.form.WorkingImage(), {true, true}).picture.pixels);
    e.form.checkGm->setChecked(false);
    e.form.checkMon->setChecked(false);
    EXPECT_EQ(e.form.ShownImage().pixels, MapImagePreview(e.core, e.form.WorkingImage(), {}).picture.pixels);

    e.form.checkQuickMap->setChecked(true);
    // A copy of the form's palette state, remapped here, so the expected picture is made apart
    // from the one shown.
    PreviewState palette = e.form.Preview();
    RemapPreviewPalette(palette, e.core);
    EXPECT_EQ(e.form.ShownImage().pixels, RenderPreview(palette, 0, 0)->pixels) << "Quick map: the palette preview";
    e.form.checkQuickMap->setChecked(false);
    // Quick map is off again, and the menu command must still bring up the palette picture.
    e.form.actionGetPreviewBm->trigger();
    EXPECT_EQ(e.form.ShownImage().pixels, RenderPreview(palette, 0, 0)->pixels);

    // Given values other than zero first, so that the command has something to clear.
    e.core.colour.blackOffset = {0.01, 0.02, 0};
    e.form.actionClearBlackLocus->trigger();
    EXPECT_EQ(e.core.colour.blackOffset.x, 0);
    EXPECT_EQ(e.core.colour.blackOffset.y, 0);
}

TEST(GmaEditor, TheImageBoxPicksWithTheLeftButtonAndPastesWithTheRight) {
    Editor e;
    e.form.SetWorkingImage(Ramps(100, 50));
    // The added 1 steps over the box's border, so the click lands on picture pixel (80, 10).
    QTest::mouseClick(e.form.imageBox, Qt::LeftButton, {}, QPoint(1 + 80, 1 + 10));
    const Rgb picked = PixelOf(e.form.WorkingImage(), 80, 10);
    EXPECT_EQ(e.form.PickedColour(), picked);
    const Jab jab = RGB_To_JAB(e.core.colour, picked.r, picked.g, picked.b);
    // atan2 gives -180 to 180 degrees, and adding 360 before fmod makes it 0 up to 360. Rounding
    // can still produce 360, as for 359.6, and the remainder in the check below turns that into 0.
    const double hue = std::fmod(std::atan2(jab.bc, jab.ac) / kRadiansPerDegree + 360, 360);
    EXPECT_EQ(e.form.Hue(), int(std::lround(hue)) % 360) << "the hue jumps to the picked colour's";
    Jab mapped = jab;
    double J = jab.J, C = std::hypot(jab.ac, jab.bc);
    // Lightness and chroma are adjusted first at a fixed hue, then the colour is compressed into
    // the gamut. The second step works on the result of the first, so the order counts.
    AdjustLightnessChroma(e.core.gma, e.core.gamut, J, C, std::atan2(jab.bc, jab.ac));
    mapped = {J, C * std::cos(std::atan2(jab.bc, jab.ac)), C * std::sin(std::atan2(jab.bc, jab.ac))};
    CompressToGamut(e.core.gma, e.core.gamut, mapped);
    EXPECT_EQ(e.form.MappedColour(), JAB_To_RGB(e.core.colour, mapped)) << "the second swatch: the mapped colour";

    // Smaller than the 320 x 320 limit and stored in a format with alpha. It must keep its size
    // and lose only the alpha.
    QImage clip(40, 30, QImage::Format_ARGB32);
    clip.fill(qRgb(20, 140, 220));
    QApplication::clipboard()->setImage(clip);
    QTest::mouseClick(e.form.imageBox, Qt::RightButton);
    ASSERT_EQ(e.form.WorkingImage().width, 40);
    EXPECT_EQ(PixelOf(e.form.WorkingImage(), 5, 5), (Rgb{20, 140, 220}));
    EXPECT_TRUE(e.form.Preview().hasPicture());

    QApplication::clipboard()->setText("no picture");
    QTest::mouseClick(e.form.imageBox, Qt::RightButton);
    ASSERT_FALSE(e.w.ui->questions().empty());
    EXPECT_EQ(e.w.ui->questions().back().text, "The clipboard holds no picture to paste.");
    EXPECT_EQ(e.form.WorkingImage().width, 40) << "the working image stays";
}

// Presses Escape on the form the first time the window handles messages.
class EscapeUi : public platform::ScriptedUi {
public:
    QWidget* form = nullptr;
    void processMessages() override {
        if (form && !pressed_) QTest::keyClick(form, Qt::Key_Escape);
        // Set on the first call whether or not a form was given, so form must be assigned before
        // this object is installed. Later calls send no second Escape.
        pressed_ = true;
    }

private:
    bool pressed_ = false;
};

TEST(GmaEditor, EscapeStopsThePixelByPixelPreviewWithABeep) {
    Editor e;
    e.form.SetWorkingImage(Ramps(60, 30));
    auto escape = std::make_shared<EscapeUi>();
    escape->form = &e.form;
    bool rejected = false;
    // Escape closes a QDialog by default, so this flag shows whether the key went past the preview
    // to the window.
    QObject::connect(&e.form, &QDialog::rejected, [&] { rejected = true; });
    // The preview handles messages through the installed interface, so the swap must come before
    // the box is ticked. It is undone straight afterwards, so the rest uses the window test's own.
    platform::setUi(escape);
    e.form.checkDrawPreview->setChecked(true);
    platform::setUi(e.w.ui);
    EXPECT_EQ(escape->beeps(), 1);
    EXPECT_FALSE(rejected) << "Escape stopped the preview, not the window";
    const ColourPicture mapped = MapImagePreview(e.core, e.form.WorkingImage(), {true, false}).picture;
    // Row 1 must be mapped already and row 20 must not be, so the key has to take effect somewhere
    // between them.
    EXPECT_EQ(PixelOf(e.form.ShownImage(), 30, 1), PixelOf(mapped, 30, 1)) << "rows done are drawn";
    EXPECT_EQ(PixelOf(e.form.ShownImage(), 30, 20), PixelOf(e.form.WorkingImage(), 30, 20)) << "the rest is not";
}

TEST(GmaEditor, SetPreviewAsksForColoursAndDitherLevel) {
    Editor e;
    e.form.actionSetPreview->trigger();
    // With no image loaded the command stops at this one message and does not ask for colours.
    ASSERT_EQ(e.w.ui->questions().size(), 1u);
    EXPECT_EQ(e.w.ui->questions()[0].text, kNoImageMessage);

    e.form.SetWorkingImage(Ramps(64, 64));
    struct Case {
        const char* colours;
        const char* dither;
        // The limit is the requested number plus two, so 40 allows 42 entries and 12 allows 14.
        // The last row expects the new palette even though its dither level is refused.
        std::size_t paletteAtMost;  // 0: unchanged
        const char* message;        // "" none
    };
    for (const Case& c :
         {Case{"40", "0", 42, ""}, Case{"abc", "0", 0, "'abc' is not a valid integer value"},
          Case{"-3", "0", 0, "Colors= takes 0 (500 colours) to 262144, not -3"},
          Case{"12", "2", 14,
               "The preview is indexed with error diffusion, dither level 0; level 2 is not available."}}) {
        e.w.ui->clear();
        // Each row inherits the palette left by the row before, so "unchanged" is measured from
        // here.
        const std::size_t before = e.form.Preview().palette.size();
        e.w.ui->pushText(c.colours);
        e.w.ui->pushText(c.dither);
        e.form.actionSetPreview->trigger();
        if (c.paletteAtMost)
            EXPECT_LE(e.form.Preview().palette.size(), c.paletteAtMost) << c.colours;
        else
            EXPECT_EQ(e.form.Preview().palette.size(), before) << c.colours;
        const auto& q = e.w.ui->questions();
        ASSERT_GE(q.size(), 1u);
        EXPECT_EQ(q[0].text, "Set Preview: Colors=") << c.colours;
        if (*c.message) {
            EXPECT_EQ(q.back().text, c.message) << c.colours;
        }
    }
}

TEST(GmaEditor, SwatchesShowTheColourUnderThePointerAndTheChosenColour) {
    Editor e;
    e.form.SetHue(60);
    const double hue = 60 * kRadiansPerDegree;
    for (const bool ctrl : {false, true}) {
        // The plane is 400 x 200 with two pixels to a unit and lightness rising upwards, so x 120
        // is C 60 and y 80 is (200 - 80) / 2 = J 60.
        e.form.PlanePanelMove(120, 80, ctrl);  // C 60, J 60
        Jab c{60, 60 * std::cos(hue), 60 * std::sin(hue)};
        // With Ctrl the swatch shows the colour after compression into the gamut, without it the
        // colour as it stands.
        if (ctrl) CompressToGamut(e.core.gma, e.core.gamut, c);
        EXPECT_EQ(e.form.PointerColour(), JAB_To_RGB(e.core.colour, c)) << ctrl;
    }
    // Takes the place of the colour dialog. It also checks that the dialog would open on middle
    // grey, the colour held before a choice is made.
    e.form.chooseColour = [](const QColor& initial) -> std::optional<QColor> {
        EXPECT_EQ(initial, QColor(128, 128, 128));
        return QColor(200, 30, 60);
    };
    QTest::mouseClick(e.form.swatchInspect, Qt::LeftButton);
    EXPECT_EQ(e.form.PickedColour(), (Rgb{200, 30, 60}));
    e.form.chooseColour = [](const QColor&) { return std::optional<QColor>{}; };
    QTest::mouseClick(e.form.swatchInspect, Qt::LeftButton);
    EXPECT_EQ(e.form.PickedColour(), (Rgb{200, 30, 60})) << "a cancelled dialog changes nothing";
}

TEST(GmaEditor, SetBpCrtReplacesTheSourceBlackAndAdjustsTheSourceGamut) {
    Editor e;
    // Switches the lightness and chroma mapping on before the black point is changed.
    e.core.gma.lcMap = true;
    const double black = e.core.gamut.source.blackJ;
    e.w.ui->pushText("x1");
    e.form.actionSetBpCrt->trigger();
    EXPECT_EQ(e.core.gamut.source.blackJ, black);
    EXPECT_EQ(e.w.ui->questions().back().text, "'x1' is not a valid floating point value");
    EXPECT_EQ(e.w.ui->questions()[0].text, "BLACKPOINT CRT: ENTER BLACKPOINT RGB");

    // auto makes a copy here, which is what allows the comparison afterwards. The memcmp below
    // covers all the elements only while segments is held by value as an array, because it uses
    // sizeof.
    const auto before = e.core.gamut.adjusted.segments;
    e.w.ui->pushText("12.5");
    e.form.actionSetBpCrt->trigger();
    EXPECT_EQ(e.core.gamut.source.blackJ, 12.5);
    EXPECT_NE(std::memcmp(before.data(), e.core.gamut.adjusted.segments.data(), sizeof before), 0)
        << "the adjusted source gamut follows";
}

}  // namespace
}  // namespace nj4
