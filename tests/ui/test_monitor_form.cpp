// The monitor calibration form: the controls loaded from the monitor
// settings, the bars and the gamma match, Apply / Cancel / Reset, the stored
// monitors of Monitors.ini.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <cmath>
#include <fstream>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/ui/crtset_form.h"
#include "platform/ini.h"
#include "platform/system.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

using platform::Button;

// Each test gets its own host folder and its own driver. The folder is where Monitors.ini is
// looked for, so a test controls the stored monitors by writing that file or leaving it out. The
// usual path is to build a form on `d`, change controls, press a button, and then compare three
// places: the fields, the settings and display model in `d`, and the file on disk.
class MonitorFormTest : public ::testing::Test {
protected:
    // Declared before `d` so that the window environment behind `d.UiOverride` outlives the
    // driver; members are destroyed in reverse order.
    test::WindowTest w;
    test::TempDir host{"nj4-host-"};
    Driver d;
    // The folder has to be set before LoadMonitorAtStart, which would otherwise not look in this
    // test's folder. With no Monitors.ini there yet, `d.Monitor` starts with the default settings,
    // and one test later compares against exactly that.
    void SetUp() override {
        platform::setHostProgramFolder(host.path());
        d.UiOverride = w.ui;  // showing a window installs the Qt provider
        LoadMonitorAtStart(d);
    }
    // The host folder is set through a free function and so outlives the fixture; it is emptied
    // here so that the next test does not inherit a deleted folder.
    void TearDown() override { platform::setHostProgramFolder({}); }

    std::filesystem::path file() const { return host / "Monitors.ini"; }
    // Opens the file again on each call, so a test sees what is on disk at that moment and not an
    // earlier copy.
    platform::IniFile stored() const { return platform::IniFile(file()); }
    void writeFile(const std::string& text) const { std::ofstream(file()) << text; }
    // Stands in for typing a value and leaving the field. QLineEdit::setText does not emit
    // editingFinished, so the signal is raised by hand; without it the handlers that tidy up or
    // take over the value would not run.
    static void type(QLineEdit* e, const char* value) {
        e->setText(QString::fromUtf8(value));
        emit e->editingFinished();
    }
    // Reads the text of a line edit or a label. Whatever is not a QLineEdit is cast to QLabel
    // unchecked, so pass only these two kinds.
    static std::string shown(const QWidget* w) {
        if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
        return static_cast<const QLabel*>(w)->text().toStdString();
    }
};

TEST_F(MonitorFormTest, ControlsShowTheSettingsTheSumsAndTheBarPositions) {
    // The expected bar positions can be worked out. Gamma: 255 * 0.5^(1/gamma), so 2.2 gives 186.1
    // -> 186, 1.8 gives 173.5 -> 174 and 0.5 gives 63.75 -> 64. Brightness: 10 * ln(value), so 80
    // gives 43.8 -> 44; zero, which has no logarithm, sits at 1, and 30000 (103.1) is held at 99.
    // Flare: the ratio times 1000, so 0.01 gives 10.
    const struct {
        double gamma, brightness, flare;
        int gammaBar, brightnessBar, flareBar;
        const char* brightnessText;
    } cases[] = {{2.2, 80, 0.01, 186, 44, 10, "80.00000"},
                 {1.8, 0, 0.02, 174, 1, 20, "0.00000"},
                 {0.5, 30000, 0, 64, 99, 0, "30000.00000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gamma);
        d.Monitor.redGamma = c.gamma;
        d.Monitor.fieldBrightness = c.brightness;
        d.Monitor.flareRatio = c.flare;
        // Built after the settings are changed, because the constructor is what loads the controls
        // here; the form is never shown in this test.
        TFCRTSET form(d);
        EXPECT_EQ(shown(form.Field("RX")), "0.41240");
        EXPECT_EQ(shown(form.Field("WZ")), "1.08900");
        // The sums add the three primaries per X, Y and Z. With the default settings they come out
        // equal to the reference white, which is why the Z sum matches the WZ field.
        EXPECT_EQ(shown(form.sums[0]), "0.95050");
        EXPECT_EQ(shown(form.sums[1]), "1.00000");
        EXPECT_EQ(shown(form.sums[2]), "1.08900");
        EXPECT_EQ(form.gammaBars[0]->value(), c.gammaBar);
        EXPECT_EQ(shown(form.gammaLevels[0]), std::to_string(c.gammaBar)) << "the match patch follows its bar";
        // Green keeps its default gamma of 2.2 in all three rows, so a bar wired to the wrong
        // channel would show up here.
        EXPECT_EQ(form.gammaBars[1]->value(), 186);
        EXPECT_EQ(form.tbBrightness->value(), c.brightnessBar);
        EXPECT_EQ(form.tbFlare->value(), c.flareBar);
        EXPECT_EQ(shown(form.Field("FB")), c.brightnessText) << "the stored value, not the bar's rounding";
        EXPECT_EQ(shown(form.Field("PALETTELEVEL")), "1500");
        EXPECT_EQ(form.statusBar->currentMessage().toStdString(), file().string());
    }
}

TEST_F(MonitorFormTest, BarsWriteTheirEditsAndLettingGoOfAGammaBarSetsTheGamma) {
    TFCRTSET form(d);
    form.show();
    // The form opens with this bar already at 44, and QSlider emits valueChanged only on a real
    // change. Moving to 43 first makes the following 44 count as an edit.
    form.tbBrightness->setValue(43);
    form.tbBrightness->setValue(44);
    // The bar turns back into a brightness as round(exp(44 / 10)) = round(81.45) = 81. The field
    // held 80 before, so touching the bar replaces the exact value with the bar's rounded one.
    EXPECT_EQ(shown(form.Field("FB")), "81");
    form.tbFlare->setValue(12);
    EXPECT_EQ(shown(form.Field("FR")), "0.01200");

    // The red bar moved by a key: the gamma follows once the move has ended.
    QSlider* red = form.gammaBars[0];
    red->setFocus();
    // One key step takes the bar from 186 to 185. The patch level follows at once, while the gamma
    // field waits for the event loop.
    QTest::keyClick(red, Qt::Key_Left);
    EXPECT_EQ(shown(form.gammaLevels[0]), "185");
    EXPECT_EQ(shown(form.Field("RG")), "2.20000") << "not before the move has ended";
    // Runs the pending end-of-move work. The new gamma is ln(0.5) / ln(185 / 255) = 2.15996.
    QApplication::processEvents();
    EXPECT_EQ(shown(form.Field("RG")), "2.15996");
    // A value set from code has no key or mouse release to end the move, so GammaBarEndScroll is
    // called directly. The result is 2.19686 and not 2.2, because 186 is itself a rounded
    // position.
    red->setValue(186);
    form.GammaBarEndScroll(0);
    EXPECT_EQ(shown(form.Field("RG")), "2.19686");
    EXPECT_EQ(d.Colour->colour.calibrated.gamma.x, 2.2) << "the display model changes with Preview only";
}

TEST_F(MonitorFormTest, StepButtonsMoveByTwoAndPreviewExceptNearTheEnds) {
    // A step is two positions and is dropped as a whole when it would come too near an end: 1 - 2
    // falls below the scale, and 97 + 2 = 99 is refused while 96 + 2 = 98 is still taken. The bar
    // is not moved part of the way.
    const struct {
        int from;
        bool more;
        int to;
    } cases[] = {{44, false, 42}, {44, true, 46}, {1, false, 1}, {96, true, 98}, {97, true, 97}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        TFCRTSET form(d);
        // Cleared after the form is built so that the beep count covers only the click. The driver
        // is shared by the rows and keeps the brightness previewed by the row before, hence the
        // explicit start position.
        w.ui->clear();
        form.tbBrightness->setValue(c.from);
        QTest::mouseClick(c.more ? form.btnBrightnessMore : form.btnBrightnessLess, Qt::LeftButton);
        EXPECT_EQ(form.tbBrightness->value(), c.to);
        const bool moved = c.to != c.from;
        EXPECT_EQ(w.ui->beeps(), moved ? 1 : 0);
        if (moved) {
            // The step previews without a press of the Preview button. For example, 44 -> 42
            // stores round(exp(4.2)) = round(66.69) = 67.
            EXPECT_NEAR(d.Monitor.fieldBrightness, std::round(std::exp(c.to / 10.0)), 1e-9) << "previewed";
        }
    }
}

TEST_F(MonitorFormTest, ApplyAsksThenWritesMonitorsIniAndAppliesTheSettings) {
    SetPluginPreview(d, ColourPicture(4, 4));
    // No has to come first: it checks that the file does not exist, and the Yes pass creates it.
    for (const Button answer : {Button::No, Button::Yes}) {
        SCOPED_TRACE(platform::buttonName(answer));
        TFCRTSET form(d);
        form.show();
        type(form.Field("RG"), "1.8");
        // 2500 lies above the allowed range and is cut to 2000 when editing finishes, so Apply
        // later stores the corrected number.
        type(form.Field("PALETTELEVEL"), "2500");
        EXPECT_EQ(shown(form.Field("PALETTELEVEL")), "2000") << "brought into 500..2000";
        w.ui->clear();
        // Answers are queued ahead of the click, because the question is asked and answered while
        // the click is being handled.
        w.ui->pushAnswer(answer);
        QTest::mouseClick(form.btnApply, Qt::LeftButton);
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_EQ(w.ui->questions()[0].text, "Record changes to Settings?");
        if (answer == Button::No) {
            EXPECT_TRUE(form.isVisible()) << "No leaves the form open";
            EXPECT_FALSE(std::filesystem::exists(file()));
            continue;
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.Applied());
        const platform::IniFile ini = stored();
        EXPECT_EQ(ini.readString("MON_0", "DESC", ""), "Current");
        EXPECT_EQ(ini.readString("MON_0", "RG", ""), "1.8");
        EXPECT_EQ(ini.readString("MON_0", "PALETTELEVEL", ""), "2000");
        // The file holds the plain number, unlike the field, which pads a loaded value to
        // "80.00000".
        EXPECT_EQ(ini.readString("MON_0", "FB", ""), "80");
        EXPECT_EQ(d.Colour->colour.calibrated.gamma.x, 1.8);
        EXPECT_EQ(d.Preview.PaletteSize, 2000);
        // Reading the file into a fresh record and comparing it with the live settings covers the
        // keys not checked one by one above. An empty string from LoadMonitorSettings means
        // success.
        MonitorSettings reloaded;
        EXPECT_EQ(LoadMonitorSettings(file(), reloaded), "");
        EXPECT_EQ(reloaded, d.Monitor);
    }
}

TEST_F(MonitorFormTest, CancelAndResetPutBackTheSettingsTheFormWasOpenedWith) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Reset");
        // Copied before the form exists, since Preview writes into `d.Monitor`. Both passes end
        // with these settings restored, so the second starts from the same state as the first.
        const MonitorSettings opened = d.Monitor;
        TFCRTSET form(d);
        form.show();
        type(form.Field("GG"), "1.5");
        type(form.Field("FR"), "0.03");
        // Preview is pressed first so that there is something to undo: the settings and the
        // display model have already changed by the time Cancel or Reset is clicked.
        QTest::mouseClick(form.btnPreview, Qt::LeftButton);
        EXPECT_EQ(d.Colour->colour.calibrated.gamma.y, 1.5) << "Preview applies";
        QTest::mouseClick(cancel ? form.btnCancel : form.btnReset, Qt::LeftButton);
        EXPECT_EQ(d.Monitor, opened);
        EXPECT_EQ(d.Colour->colour.calibrated.gamma.y, 2.2) << "and the display model is back";
        EXPECT_EQ(shown(form.Field("GG")), "2.20000");
        EXPECT_EQ(shown(form.Field("FR")), "0.01000");
        EXPECT_EQ(form.isVisible(), !cancel);
        EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is written";
    }
}

TEST_F(MonitorFormTest, EditMonitorSettingsSaysWhetherTheSettingsChanged) {
    const struct {
        const char* gamma;
        // A pointer to member, because the form is created inside EditMonitorSettings and no
        // button exists yet when the table is built.
        QPushButton* TFCRTSET::*button;
        bool changed;
    } cases[] = {{"1.9", &TFCRTSET::btnCancel, false}, {"2.2", &TFCRTSET::btnApply, true}};
    for (const auto& c : cases) {
        int repaints = 0;
        w.ui->pushAnswer(Button::Yes);
        // Arranged before the call below, which blocks until the dialog closes. The callback runs
        // while the form is open and has to close it, or the call would not return.
        test::WhenModalShown([&](QWidget* modal) {
            auto* form = qobject_cast<TFCRTSET*>(modal);
            ASSERT_NE(form, nullptr);
            type(form->Field("BG"), c.gamma);
            QTest::mouseClick(form->btnPreview, Qt::LeftButton);
            QTest::mouseClick(form->*c.button, Qt::LeftButton);
        });
        // The return value goes with the closing button: Cancel gives false although 1.9 was
        // previewed, and Apply gives true.
        EXPECT_EQ(EditMonitorSettings(d, nullptr, [&] { ++repaints; }), c.changed);
        EXPECT_EQ(repaints, 2) << "the caller repaints after Preview and after the closing button's Preview";
    }
}

TEST_F(MonitorFormTest, SettingsTheDisplayModelCannotUseAreRefusedWithAMessage) {
    TFCRTSET form(d);
    // One row for each way the settings can be unusable: a gamma of zero, text that is not a
    // number, and primaries that are not independent. `says` is only a part of the expected
    // message.
    const struct {
        const char* key;
        const char* value;
        const char* says;
    } cases[] = {{"RG", "0", "red gamma"}, {"WY", "junk", "reference white"}, {"GX", "0.4124", "primaries"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // One form serves all rows, so the fields are loaded again from the settings to remove the
        // bad value of the row before.
        form.LoadControls();
        type(form.Field(c.key), c.value);
        // Green gets red's X, Y and Z, 0.4124, 0.2126 and 0.0193. Two equal columns make the
        // primaries matrix singular, so it cannot be inverted.
        if (std::string(c.key) == "GX") {  // green made the same colour as red
            type(form.Field("GY"), "0.2126");
            type(form.Field("GZ"), "0.0193");
        }
        w.ui->clear();
        EXPECT_FALSE(form.btnPreviewClick());
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_NE(w.ui->questions()[0].text.find(c.says), std::string::npos) << w.ui->questions()[0].text;
        EXPECT_EQ(d.Monitor, MonitorSettings{}) << "the settings in use are kept";
    }
}

TEST_F(MonitorFormTest, AddCurrentToListProposesANameAndStoresOverOnlyTheSelectedEntry) {
    // No file: the first entry is "Untitled1" in MON_0, which Apply later renames.
    {
        TFCRTSET form(d);
        form.show();
        EXPECT_EQ(form.cbMonitors->count(), 0);
        QTest::mouseClick(form.btnAddToList, Qt::LeftButton);  // the proposed name taken as offered
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_EQ(w.ui->questions()[0].text, "Add Settings to List: Please enter a Description for this Monitor");
        EXPECT_EQ(stored().readString("MON_0", "DESC", ""), "Untitled1");
        EXPECT_EQ(form.cbMonitors->currentText().toStdString(), "Untitled1");
        w.ui->pushAnswer(Button::Yes);
        QTest::mouseClick(form.btnApply, Qt::LeftButton);
        EXPECT_EQ(stored().readString("MON_0", "DESC", ""), "Current");
    }
    // `typed` null: the proposed name taken as offered; `cancelled`: the prompt cancelled.
    const struct {
        int selected;
        const char* typed;
        bool cancelled;
        const char* proposed;
        const char* storedAs;  // section written, nullptr: none
        int items;
    } cases[] = {
        {0, nullptr, false, "Untitled4", "MON_3", 4},  // the first item is never replaced
        {1, nullptr, false, "Office", "MON_1", 3},     // the selected entry stored over
        {1, "Home", false, "Office", "MON_3", 4},      // a new name: a new entry
        {2, "", false, "Lab", nullptr, 3},             // an emptied name stores nothing
        {2, nullptr, true, "Lab", nullptr, 3},         // nor does a cancelled prompt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        // Written anew for each row, as the row before may have added or changed a section. No
        // section has a BG key, so a BG found later can only come from the add.
        writeFile("[MON_0]\nDESC=Current\nRG=2.2\n[MON_1]\nDESC=Office\nRG=1.8\n[MON_2]\nDESC=Lab\nRG=2.4\n");
        TFCRTSET form(d);
        form.show();
        ASSERT_EQ(form.cbMonitors->count(), 3);
        form.cbMonitors->setCurrentIndex(c.selected);
        type(form.Field("BG"), "1.7");
        w.ui->clear();
        // A queued nullopt cancels the prompt and a queued empty string confirms it with no name.
        // With nothing queued, the prompt returns the proposed name.
        if (c.cancelled) w.ui->pushText(std::nullopt);
        if (c.typed) w.ui->pushText(std::string(c.typed));
        QTest::mouseClick(form.btnAddToList, Qt::LeftButton);
        const platform::IniFile ini = stored();
        EXPECT_EQ(form.cbMonitors->count(), c.items);
        if (c.storedAs) {
            EXPECT_EQ(ini.readString(c.storedAs, "DESC", ""), c.typed ? c.typed : c.proposed);
            EXPECT_EQ(ini.readString(c.storedAs, "BG", ""), "1.7");
        } else {
            // The two places where an unwanted entry could have landed are a new section and the
            // selected one.
            EXPECT_FALSE(ini.sectionExists("MON_3"));
            EXPECT_EQ(ini.readString("MON_2", "BG", ""), "");
        }
        EXPECT_EQ(ini.readString("MON_0", "DESC", ""), "Current") << "MON_0 is never overwritten by adding";
    }
}

TEST_F(MonitorFormTest, ChoosingAStoredMonitorLoadsAndAppliesIt) {
    writeFile("[MON_0]\nDESC=Current\n[MON_1]\nDESC=Office\nRG=1.8\nPALETTELEVEL=700\n");
    TFCRTSET form(d);
    form.show();
    // Calls the handler directly with the item's index. Everything below follows from that one
    // call, including the display model and the palette size, with no press of Preview.
    form.cbMonitorsChange(1);
    EXPECT_EQ(d.Monitor.description, "Office");
    EXPECT_EQ(shown(form.Field("RG")), "1.80000");
    EXPECT_EQ(form.gammaBars[0]->value(), 174);
    EXPECT_EQ(d.Colour->colour.calibrated.gamma.x, 1.8);
    EXPECT_EQ(d.Preview.PaletteSize, 700);
}

TEST_F(MonitorFormTest, OnlyTheFirstTwentyOneSectionsAreListed) {
    std::string text;
    // Writes 22 sections, MON_0 to MON_21, one more than the list takes. The last item is
    // therefore M20 at index 20.
    for (int i = 0; i <= 21; ++i) text += "[MON_" + std::to_string(i) + "]\nDESC=M" + std::to_string(i) + "\n";
    writeFile(text);
    TFCRTSET form(d);
    EXPECT_EQ(form.cbMonitors->count(), 21);
    EXPECT_EQ(form.cbMonitors->itemText(20).toStdString(), "M20");
}

TEST_F(MonitorFormTest, GammaToggleHidesTheMatchPanel) {
    TFCRTSET form(d);
    // isVisible() is true only when the parents are shown too, so the panel checks below need the
    // form on screen.
    form.show();
    EXPECT_EQ(form.height(), 600);
    QTest::mouseClick(form.btnGamma, Qt::LeftButton);
    EXPECT_FALSE(form.pnlGamma->isVisible());
    EXPECT_EQ(form.height(), 385);
    QTest::mouseClick(form.btnGamma, Qt::LeftButton);
    EXPECT_TRUE(form.pnlGamma->isVisible());
    EXPECT_EQ(form.height(), 600);
}

TEST_F(MonitorFormTest, PaletteChoicesFillTheEdit) {
    TFCRTSET form(d);
    // In the order of the combo box. The first choice, 1200, stands outside the rising order of
    // the others, so the index cannot be turned into a level by arithmetic.
    const int levels[] = {1200, 500, 1000, 1500, 2000};
    for (int i = 0; i < 5; ++i) {
        form.cbPaletteChange(i);
        EXPECT_EQ(shown(form.Field("PALETTELEVEL")), std::to_string(levels[i]));
    }
    EXPECT_EQ(d.Preview.PaletteSize, 1500) << "takes effect with Preview";
}

}  // namespace
}  // namespace nj4
