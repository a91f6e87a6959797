// The soft proof window: its widths and pages, the image adjustments and
// hue tuning editing the working record (the reset copy kept), the print
// modes and quick buttons, the proof's click, the thumbnail handed to the
// print callback, the GMA files, and Accept / Cancel through
// Choose_Plugin_Data 11.
#include <gtest/gtest.h>

#include "Drivers/Gamut/tools/make_gma_form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <cstring>
#include <vector>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/palette_preview.h"
#include "Drivers/plugin/gma_preview_choice.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/ui/eliding_label.h"
#include "Drivers/ui/preview_gma_form.h"
#include "Drivers/ui/settings_form.h"
#include "Drivers/ui/window_dialogs.h"
#include "platform/ini.h"
#include "settings_fixture.h"

namespace nj4 {
namespace {

using platform::Button;
using ui::TFPREVIEWGMA;

// What the print callback received. The first pixel is copied out during the call, so a test can
// look at it later without holding on to the bitmap.
struct Printed {
    std::int32_t kind, width, height, hdpi, vdpi;
    std::vector<std::uint8_t> firstPixel;
};

// Builds on the settings fixture, which supplies the driver, the host folder and the window
// environment. One file, Proof.icc, carries both the gamut and the GMA sections that become print
// modes. Tests open the form on a record and compare the working record, which the controls edit,
// with the reset copy, which keeps the loaded values.
class SoftProofWindow : public test::SettingsTest {
protected:
    std::filesystem::path profile;
    std::vector<Printed> printed;

    // The order matters: the gamut and the sections must be in the file, and the profile name set,
    // before PrepareGmaPreview is called to get the driver ready for the form.
    void SetUp() override {
        SettingsTest::SetUp();
        profile = host / "Profiles" / "Proof.icc";
        GamutGrid grid;
        ResetGamut(grid, 30);
        grid.blackJ = 20;
        SaveGamutToIni(profile, grid);
        // The sections are chosen for the lookups: a description that occurs twice, two sections
        // with intent 3, none with intent 1, and a gap in the numbering before GMA_5.
        writeMode("GMA_0", "Default", 0, 0.5);
        writeMode("GMA_1", "Vivid", 2, 0.8);
        writeMode("GMA_2", "Vivid", 3, 0.3);  // the same description again: the first one counts
        writeMode("GMA_5", "Soft", 3, 0.2);
        d.Data.ProfileName.set(profile.string());
        ASSERT_TRUE(PrepareGmaPreview(d));
        // Takes the place of the host's printing. It records each call in `printed`, so an empty
        // list means that nothing was sent.
        d.PreviewPrint = [this](std::int32_t kind, const nj4_bitmap* b, std::int32_t h, std::int32_t v) {
            const std::uint8_t* row = nj4_bitmap_row_const(b, 0);
            printed.push_back({kind, nj4_bitmap_width(b), nj4_bitmap_height(b), h, v, {row, row + 3}});
        };
    }
    // Starts from the default settings and changes three values, so the written modes differ only
    // in description, intent and saturation.
    void writeMode(const std::string& section, const std::string& description, int intent, double saturation) {
        GmaSettings g = DefaultGmaSettings();
        g.description.set(description);
        g.intent = intent;
        g.saturation = saturation;
        SaveGmaSection(g, section, profile);
    }
    // Finds the button by its text inside one page of the stack. Returns nullptr if that page has
    // none.
    static QPushButton* hideButton(TFPREVIEWGMA& form, int page) {
        for (QPushButton* b : form.pages->widget(page)->findChildren<QPushButton*>())
            if (b->text() == "Hide") return b;
        return nullptr;
    }
};

TEST_F(SoftProofWindow, OpensNarrowAndAPageWidensItHideNarrowsItAgain) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    EXPECT_EQ(form.windowTitle(), "Soft Proof Virtual Printout Window V1.0");
    EXPECT_EQ(form.width(), 445);
    // Button 3 stands for "no page": it is checked whenever the window is narrow, both on opening
    // and after Hide.
    EXPECT_TRUE(form.btnPage[3]->isChecked());
    const ui::PreviewPage pages[3] = {ui::PreviewPage::Hue, ui::PreviewPage::Image, ui::PreviewPage::Options};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(form.btnPage[i], Qt::LeftButton);
        EXPECT_EQ(form.width(), 766);
        EXPECT_EQ(form.CurrentPage(), pages[i]);
    }
    QTest::mouseClick(hideButton(form, 3), Qt::LeftButton);
    EXPECT_EQ(form.width(), 445);
    EXPECT_EQ(form.CurrentPage(), ui::PreviewPage::None);
    EXPECT_TRUE(form.btnPage[3]->isChecked());
    EXPECT_FALSE(form.btnAdd->isEnabled()) << "no GMA windows in this build";
    EXPECT_FALSE(form.btnAdd->toolTip().isEmpty());
    EXPECT_EQ(form.statusPanel[0]->text(), "Intent: 0 Default");
    EXPECT_EQ(form.statusPanel[1]->text(), "Profile: Proof.icc");
}

TEST_F(SoftProofWindow, ImageAdjustmentsEditTheWorkingRecordKeepTheResetCopyAndRedrawTheProof) {
    TFPREVIEWGMA form(d);
    // The two values are set to known numbers that differ from 0.70, so moving the slider to 70 is
    // a real change for both.
    GmaSettings record = d.Data.Gma;
    record.contrast = 0.3;
    record.saturation = 0.5;
    form.LoadRecord(record);
    for (Adjustment a : kAdjustments) {
        const int i = int(a);
        // QImage is a value, so `before` keeps the old picture when the form draws a new one.
        const QImage before = form.SoftProof();
        form.sliderAdjust[i]->setValue(70);
        // A slider position is a percentage of the stored value: 70 / 100 = 0.70.
        EXPECT_DOUBLE_EQ(AdjustmentValue(form.Working(), a), 0.70) << i;
        EXPECT_EQ(form.lblAdjust[i]->text().toStdString(), AdjustmentLabel(a, 70)) << i;
        // If the reset copy followed the slider, the Reset click below would have nothing to go
        // back to.
        EXPECT_DOUBLE_EQ(AdjustmentValue(form.ResetCopy(), a), AdjustmentValue(record, a)) << i;
        if (a == Adjustment::Saturation || a == Adjustment::Contrast) {
            EXPECT_NE(form.SoftProof(), before) << "the proof follows slider " << i;
        }
        QTest::mouseClick(form.btnAdjustReset[i], Qt::LeftButton);
        EXPECT_DOUBLE_EQ(AdjustmentValue(form.Working(), a), AdjustmentValue(record, a)) << i;
    }
    EXPECT_EQ(form.lblAdjust[4]->text(),
              QString::fromStdString(AdjustmentLabel(Adjustment::Gamma, form.sliderAdjust[4]->value())));

    // "More" on contrast at 98 with the nudge at 4 stops at 100 and beeps.
    form.sliderAdjust[1]->setValue(98);
    const int beeps = w.ui->beeps();
    QTest::mouseClick(form.btnMore[1], Qt::LeftButton);
    EXPECT_EQ(form.sliderAdjust[1]->value(), 100);
    EXPECT_DOUBLE_EQ(form.Working().contrast, 1.0);
    EXPECT_EQ(w.ui->beeps(), beeps + 1);
    // The nudge sets the step of More and Less. Saturation is back at 0.5 after its reset, so Less
    // takes the slider from 50 to 43, and a full step gives no beep.
    form.spinNudge->setValue(7);
    EXPECT_EQ(form.lblNudge->text(), "7 %");
    QTest::mouseClick(form.btnLess[2], Qt::LeftButton);
    EXPECT_EQ(form.sliderAdjust[2]->value(), 43);
    EXPECT_EQ(w.ui->beeps(), beeps + 1);
}

TEST_F(SoftProofWindow, ARecordWithGammaZeroOpensWithTheGammaSliderAtFifty) {
    TFPREVIEWGMA form(d);
    GmaSettings record = d.Data.Gma;
    // Zero is a value the slider does not show as its own position. It opens at 50, and the record
    // must stay 0 until the user moves the slider; otherwise just opening and accepting would
    // change it.
    record.gamma = 0;
    form.LoadRecord(record);
    EXPECT_EQ(form.sliderAdjust[4]->value(), 50);
    EXPECT_EQ(form.Working().gamma, 0) << "opening does not change the record";
    // This label runs against the slider: position 0 reads 100 % and position 10 reads 40 %.
    form.sliderAdjust[4]->setValue(0);
    EXPECT_EQ(form.lblAdjust[4]->text(), "100 %");
    form.sliderAdjust[4]->setValue(10);
    EXPECT_EQ(form.lblAdjust[4]->text(), "40 %");
}

TEST_F(SoftProofWindow, StatusPanelsCutWholeValuesOnTheNarrowWindow) {
    // A long profile name and the colour's last values give way, cut with an
    // ellipsis; the intent, the RGB and the hue are never cut, and no value
    // is shown in part.
    const auto longName = host / "Profiles" / "Generic CMYK Glossy Vinyl 720 dpi.icc";
    // A copy of the prepared profile, so the long name comes with the same gamut and print modes.
    std::filesystem::copy_file(profile, longName);
    d.Data.ProfileName.set(longName.string());
    ASSERT_TRUE(PrepareGmaPreview(d));
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    form.SelectColour({255, 255, 255});
    form.show();
    auto* profilePanel = dynamic_cast<ui::ElidingLabel*>(form.statusPanel[1]);
    auto* colourPanel = dynamic_cast<ui::ElidingLabel*>(form.statusPanel[2]);
    ASSERT_TRUE(profilePanel && colourPanel);
    const QString colour = colourPanel->text();
    // The values are separated by two blanks. The first two sections are the RGB and the hue, and
    // the second split drops what follows the hue's name in brackets, leaving the part that must
    // never be cut.
    const QString rgbAndHue = colour.section("  ", 0, 1).section(" (", 0, 0);
    ASSERT_TRUE(rgbAndHue.startsWith("RGB 255,255,255  Hue: ")) << colour.toStdString();
    // The narrow window is measured first, then the same form widened by opening a page.
    for (int page : {3, 0}) {
        if (page == 0) QTest::mouseClick(form.btnPage[0], Qt::LeftButton);
        // Lets the layout settle, since the panel widths and the cut texts depend on it.
        QCoreApplication::processEvents();
        SCOPED_TRACE(form.width());
        EXPECT_GE(form.statusPanel[0]->width(), form.statusPanel[0]->sizeHint().width());
        // Cut only where the whole text has a blank, after the hue.
        const QString shown = colourPanel->shownText();
        // Removes the blank and the ellipsis. The result matters only when the text was cut.
        const QString kept = shown.chopped(2);
        // Either the whole text is shown, or the kept part is a true beginning of it and the next
        // character in the full text is a blank. That last condition is what rules out half a
        // number.
        EXPECT_TRUE(shown == colour || (shown.endsWith(" …") && colour.startsWith(kept) &&
                                        colour.mid(kept.size(), 1) == " " && kept.startsWith(rgbAndHue)))
            << shown.toStdString();
        EXPECT_EQ(profilePanel->text(), "Profile: Generic CMYK Glossy Vinyl 720 dpi.icc");
        const QString name = profilePanel->shownText();
        // A file name may be cut at any character, so only the ellipsis is removed before
        // comparing.
        EXPECT_TRUE(name == profilePanel->text() ||
                    (name.endsWith("…") && profilePanel->text().startsWith(name.chopped(1))))
            << name.toStdString();
    }
}

TEST_F(SoftProofWindow, HueTuningMovesTheNearestAnchorsShiftAndBlend) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    form.SelectColour({255, 0, 0});
    // Kept in a variable because selecting another colour changes Selected(), while the checks go
    // on looking at Red's anchor.
    const int red = form.Selected().anchor;
    EXPECT_EQ(form.Working().anchors[red].name.str(), "Red");
    EXPECT_EQ(form.lblSelectedHue->text(), "Selected Hue: Red");
    EXPECT_TRUE(form.statusPanel[2]->text().startsWith("RGB 255,0,0  Hue: "))
        << form.statusPanel[2]->text().toStdString();

    // The slider runs in hundredths, so 40 stores 0.40. The marker shows degrees, here 20 for
    // 0.40.
    form.sliderHue->setValue(40);
    EXPECT_DOUBLE_EQ(form.Working().anchors[red].params[kParamHueShift], 0.4);
    EXPECT_EQ(form.lblHueValue->text(), "0.40");
    EXPECT_EQ(form.lblHueMarker->text(), "20 Deg.");
    // One click moves the hue slider by 5, to 45. From 98 the same step would give 103 and is held
    // at 100.
    QTest::mouseClick(form.btnHueMore, Qt::LeftButton);
    EXPECT_EQ(form.sliderHue->value(), 45);
    EXPECT_DOUBLE_EQ(form.Working().anchors[red].params[kParamHueShift], 0.45);
    form.sliderHue->setValue(98);
    QTest::mouseClick(form.btnHueMore, Qt::LeftButton);
    EXPECT_EQ(form.sliderHue->value(), 100) << "clamped";
    // The second slider also takes negative values and is stored in hundredths too, in a different
    // parameter of the same anchor.
    form.sliderDarkness->setValue(-30);
    EXPECT_DOUBLE_EQ(form.Working().anchors[red].params[kParamPolarBlend], -0.3);
    EXPECT_EQ(form.lblDarknessValue->text(), "-0.30");
    EXPECT_EQ(form.ResetCopy().anchors[red].params[kParamHueShift], 0) << "the reset copy stays as loaded";

    // Another anchor shows its own values; coming back shows Red's again.
    form.SelectColour({0, 0, 255});
    // Red's shift of 100 must not carry over. Each selection loads the sliders from its own
    // anchor, and loading them must not write back.
    EXPECT_EQ(form.sliderHue->value(), 0);
    form.SelectColour({255, 0, 0});
    EXPECT_EQ(form.sliderHue->value(), 100);
    EXPECT_EQ(form.sliderDarkness->value(), -30);

    // One button resets both parameters of the selected anchor.
    QTest::mouseClick(form.btnHueReset, Qt::LeftButton);
    EXPECT_EQ(form.Working().anchors[red].params[kParamHueShift], 0);
    EXPECT_EQ(form.Working().anchors[red].params[kParamPolarBlend], 0);
}

TEST_F(SoftProofWindow, PrintModesLoadTheFirstSectionWithTheDescriptionAndTakeTheResetCopy) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    // Four sections plus item 0, which shows the description of the record being worked on. The
    // sections start at item 1, so item 3 is GMA_2.
    ASSERT_EQ(form.comboPrintMode->count(), 5);
    EXPECT_EQ(form.comboPrintMode->itemText(3), "Vivid");
    form.ChoosePrintMode(3);  // the second "Vivid" entry
    // The choice goes by description and not by position: item 3 stands for GMA_2 with 0.3, but
    // the first "Vivid" is GMA_1 with 0.8.
    EXPECT_DOUBLE_EQ(form.Working().saturation, 0.8) << "GMA_1, the lower-numbered section";
    // A loaded mode becomes the new starting point, so a later Reset returns to the mode and not
    // to the record the form was opened with.
    EXPECT_DOUBLE_EQ(form.ResetCopy().saturation, 0.8);
    EXPECT_EQ(form.comboPrintMode->itemText(0), "Vivid");
    EXPECT_EQ(form.lblDescription->text(), "Vivid");
    EXPECT_EQ(form.sliderAdjust[2]->value(), 80);
    EXPECT_EQ(form.statusPanel[0]->text(), "Intent: 2 Saturation");

    // Each quick button stands for the intent with its number and is enabled only if a section has
    // that intent.
    EXPECT_TRUE(form.btnQuick[0]->isEnabled());
    EXPECT_FALSE(form.btnQuick[1]->isEnabled()) << "no Accurate section";
    EXPECT_TRUE(form.btnQuick[2]->isEnabled());
    EXPECT_TRUE(form.btnQuick[3]->isEnabled());
    QTest::mouseClick(form.btnQuick[3], Qt::LeftButton);
    // Here the lookup goes by intent. GMA_2 (0.3) and GMA_5 (0.2) both have intent 3 and the lower
    // number wins; a lookup by the description "Vivid" would have given 0.8.
    EXPECT_DOUBLE_EQ(form.Working().saturation, 0.3) << "the first section with intent 3";
    QTest::mouseClick(form.btnQuick[0], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.Working().saturation, 0.5);
}

TEST_F(SoftProofWindow, ClickingTheProofSelectsTheSourceColourUnderThePointer) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    ASSERT_EQ(form.SoftProof().size(), QSize(80, 320)) << "the test picture";
    // Column 1, row 2 of the test picture: red 85, green 0, blue 170.
    QTest::mouseClick(form.imgProof, Qt::LeftButton, {}, form.ProofOffset() + QPoint(30, 50));
    // The colour of the source picture and not the mapped colour on screen, so tuning starts from
    // what the image holds.
    EXPECT_EQ(form.Selected().rgb, (Rgb{85, 0, 170}));
    const Rgb kept = form.Selected().rgb;
    // Three pixels left of the picture but meant for the same widget. The earlier selection has to
    // survive.
    QTest::mouseClick(form.imgProof, Qt::LeftButton, {}, form.ProofOffset() + QPoint(-3, 50));
    EXPECT_EQ(form.Selected().rgb, kept) << "beside the picture nothing is selected";
}

TEST_F(SoftProofWindow, TheThumbnailReachesTheCallbackAsLabAtFiftyMillimetresWide) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    // Declining must leave the callback uncalled; the Yes pass then has to produce exactly one
    // call.
    w.ui->pushAnswer(Button::No);
    QTest::mouseClick(form.btnThumbnail, Qt::LeftButton);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(w.ui->questions().back().text, "Print Preview Thumbnail?");

    w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(form.btnThumbnail, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].kind, kPreviewPrintBitmap);
    EXPECT_EQ(printed[0].width, 80);
    EXPECT_EQ(printed[0].height, 320);
    // The resolution follows from the fixed width: 80 pixels / 50 mm * 25.4 mm per inch = 40.64,
    // rounded to 41. The same number is used vertically, which keeps the pixels square.
    EXPECT_EQ(printed[0].hdpi, 41) << "80 pixels over 50 mm";
    EXPECT_EQ(printed[0].vdpi, 41);
    GmaSettings g = form.Working();
    // The expected pixel is rendered separately from the working record, so the thumbnail must
    // match the current adjustments.
    const auto lab = RenderMappedLab(d.Preview, *d.Colour, g);
    ASSERT_TRUE(lab);
    EXPECT_EQ(printed[0].firstPixel, std::vector<std::uint8_t>(lab->at(0, 0), lab->at(0, 0) + 3))
        << "L, a, b in memory order";
}

TEST_F(SoftProofWindow, GmaFilesRoundTripAndAFileOfAnotherProfileStillLoads) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    form.sliderAdjust[1]->setValue(61);
    const auto file = host / "Mine.gmw";
    // The queued text answers the request for a file name. Saving also takes the description from
    // that name, without folder and extension.
    w.ui->pushText(file.string());
    QTest::mouseClick(form.btnSaveGma, Qt::LeftButton);
    EXPECT_EQ(form.Working().description.str(), "Mine");
    // Only the file name of the profile is stored, so the later comparison does not depend on the
    // folder.
    EXPECT_EQ(platform::IniFile(file).readString("GMA WINDOWS", "PROFILENAME", ""), "Proof.icc");

    // Moved away from 61 so that the value read back can only come from the file.
    form.sliderAdjust[1]->setValue(10);
    w.ui->pushText(file.string());
    QTest::mouseClick(form.btnOpenGma, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.Working().contrast, 0.61);
    EXPECT_DOUBLE_EQ(form.ResetCopy().contrast, 0.61);

    platform::IniFile other(file);
    // Turns the saved file into one made for another profile. The difference leads to a message
    // only, and the data is loaded all the same.
    other.writeString("GMA WINDOWS", "PROFILENAME", "Other.icc");
    other.save();
    form.sliderAdjust[1]->setValue(10);
    w.ui->pushText(file.string());
    QTest::mouseClick(form.btnOpenGma, Qt::LeftButton);
    EXPECT_EQ(w.ui->questions().back().text,
              "This GMA file was created for a different profile!\r\rOther.icc\rProof.icc");
    EXPECT_DOUBLE_EQ(form.Working().contrast, 0.61) << "loaded after the message";

    platform::IniFile empty(host / "Empty.gmw");
    // A count of zero is enough to make the file empty. The working record keeps its 0.61, which
    // the Make Default check at the end relies on.
    empty.writeString("GMA WINDOWS", "COUNT", "0");
    empty.save();
    w.ui->pushText((host / "Empty.gmw").string());
    QTest::mouseClick(form.btnOpenGma, Qt::LeftButton);
    EXPECT_EQ(w.ui->questions().back().text, "This GMA file does not contain any GMA Data");

    w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(form.btnMakeDefault, Qt::LeftButton);
    // Filled with defaults first, then loaded from the section, so the 0.61 must come from the
    // profile file.
    GmaSettings stored = DefaultGmaSettings();
    LoadGmaSection(stored, "GMA_0", profile);
    EXPECT_DOUBLE_EQ(stored.contrast, 0.61) << "Make Default writes the working record as GMA_0";
}

TEST_F(SoftProofWindow, TheOptionsPageOpensCalibrationTheBlackGenerationEditorAndTheGmaEditor) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    form.ShowPage(ui::PreviewPage::Options);
    QString shown;
    // Arms a handler for the next modal window, so it must be called before the click that opens
    // one. `accept` is captured by value because the handler runs after this lambda has returned.
    auto closeWith = [&shown](bool accept) {
        test::WhenModalShown([&shown, accept](QWidget* w) {
            shown = w->windowTitle();
            auto* dialog = qobject_cast<QDialog*>(w);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    ASSERT_TRUE(form.btnCalibration->isEnabled());
    closeWith(false);
    QTest::mouseClick(form.btnCalibration, Qt::LeftButton);
    EXPECT_EQ(shown, "Monitor Calibration Tool");

    // The black-generation editor works on the working group; accepted, the
    // group keeps what it holds.
    d.Profile.ucr.X1 = 0.125;
    closeWith(true);
    QTest::mouseClick(form.btnUcrGcr, Qt::LeftButton);
    EXPECT_EQ(shown, "Black Generation Options");
    EXPECT_EQ(d.Profile.ucr.X1, 0.125);

    // "Advanced" warns first; Yes cancels, No opens the GMA editor, and the
    // print modes are read again afterwards (the working record kept).
    shown.clear();
    w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(form.btnAdvanced, Qt::LeftButton);
    EXPECT_TRUE(shown.isEmpty());
    // rfind with position 0 can match only at the beginning, so this is a "starts with" check.
    EXPECT_EQ(w.ui->questions().back().text.rfind("This feature is an advanced configuration option", 0), 0u);
    // Two changes made before the editor opens: an unsaved contrast, which must survive the
    // re-reading of the modes, and a new section, which must appear because of it.
    form.sliderAdjust[1]->setValue(33);
    writeMode("GMA_7", "Added", 1, 0.4);
    w.ui->pushAnswer(Button::No);
    // The editor opens on the previewed picture and the record tuned here.
    double editorContrast = -1;
    int editorImageWidth = 0;
    // The editor exists only while it is open, so its values are copied out before it is rejected.
    test::WhenModalShown([&](QWidget* w) {
        shown = w->windowTitle();
        if (auto* editor = qobject_cast<Tfmakegma*>(w)) {
            editorImageWidth = editor->WorkingImage().width;
            editorContrast = editor->sliderContrast->value();
        }
        qobject_cast<QDialog*>(w)->reject();
    });
    QTest::mouseClick(form.btnAdvanced, Qt::LeftButton);
    EXPECT_EQ(shown, "Gamut Mapping Editor V1.0");
    EXPECT_EQ(editorImageWidth, d.Preview.width);
    EXPECT_EQ(editorContrast, 33);
    // The five items plus GMA_7. Its intent of 1 also enables the quick button that had no section
    // before.
    EXPECT_EQ(form.comboPrintMode->count(), 6);
    EXPECT_TRUE(form.btnQuick[1]->isEnabled());
    EXPECT_DOUBLE_EQ(form.Working().contrast, 0.33);
}

TEST_F(SoftProofWindow, AcceptThroughTheEntryPointHandsTheRecordBackCancelLeavesItUnchanged) {
    d.Dialogs = ui::MakeWindowDialogs();
    ClearPreview(d.Preview);  // the entry point gives the test picture again
    // The record as it was before the dialog. The comparison after Cancel goes over all its bytes,
    // so a change in a field this test does not name would be noticed too.
    const PluginDataRecord before = d.Data;
    test::WhenModalShown([](QWidget* shown) {
        auto* form = qobject_cast<TFPREVIEWGMA*>(shown);
        ASSERT_TRUE(form);
        form->sliderAdjust[1]->setValue(90);
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    // The entry point returns 0 for Cancel and 1 for Accept. The slider had already changed the
    // form's working record, which is separate from the driver's.
    EXPECT_EQ(ChooseData(d, kChooseGmaPreview), 0);
    EXPECT_EQ(std::memcmp(&before, &d.Data, sizeof before), 0);

    // Handlers serve one window each, so the second opening needs its own.
    test::WhenModalShown([](QWidget* shown) {
        auto* form = qobject_cast<TFPREVIEWGMA*>(shown);
        ASSERT_TRUE(form);
        form->sliderAdjust[1]->setValue(90);
        QTest::mouseClick(form->btnAccept, Qt::LeftButton);
    });
    EXPECT_EQ(ChooseData(d, kChooseGmaPreview), 1);
    EXPECT_DOUBLE_EQ(d.Data.Gma.contrast, 0.9);
}

TEST_F(SoftProofWindow, TheSettingsDialogsEditGmaWindowOpensItOnTheRecord) {
    d.Dialogs = ui::MakeWindowDialogs();
    Tfsettings settings(d);
    settings.ShowSettings();
    // Set before the menu action is triggered, because trigger() returns only when the window it
    // opens has been closed.
    test::WhenModalShown([](QWidget* shown) {
        auto* form = qobject_cast<TFPREVIEWGMA*>(shown);
        ASSERT_TRUE(form);
        form->sliderAdjust[2]->setValue(12);
        QTest::mouseClick(form->btnAccept, Qt::LeftButton);
    });
    settings.mnuEditGmaWindow->trigger();
    // Slider 2 is saturation, and 12 is stored as 0.12. Accept has to reach the driver's record
    // through the settings dialog as well as through the entry point.
    EXPECT_DOUBLE_EQ(d.Data.Gma.saturation, 0.12);
}

}  // namespace
}  // namespace nj4
