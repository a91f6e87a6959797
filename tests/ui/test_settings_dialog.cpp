// The printer settings dialog, driven through its controls: profile check,
// presets, print modes, the dither, GCR and media pages, the Advanced menu
// and the bottom buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>
#include <iterator>

#include "Drivers/Gamut/profile/black_gen_presets.h"
#include "Drivers/Gamut/tools/black_gen_form.h"
#include "Drivers/plugin/registry_keys.h"
#include "Drivers/ui/getprofile_form.h"
#include "Drivers/ui/media_form.h"
#include "Drivers/ui/mm_num_edit.h"
#include "Drivers/ui/settings_form.h"
#include "Drivers/ui/window_dialogs.h"
#include "cupsd_fixture.h"
#include "settings_fixture.h"

namespace nj4 {
namespace {

using platform::Button;
using platform::MessageKind;

// Adds one check to the shared settings fixture: whether the record has reached the store. Many
// dialog controls change d.Data at once, so the tests need to tell a change in memory from a saved
// one.
class SettingsDialogTest : public test::SettingsTest {
protected:
    // Loads into a throwaway record, so asking does not disturb the settings in d.Data.
    bool RecordSaved() const {
        PluginDataRecord r;
        return LoadSettings(r, store);
    }
};

TEST_F(SettingsDialogTest, PagesButtonsAndHeader) {
    Tfsettings form(d);
    form.ShowSettings();
    EXPECT_TRUE(form.windowTitle().startsWith("Printer Settings"));
    EXPECT_EQ(form.size(), QSize(400, 464));
    QStringList tabs;
    for (int i = 0; i < form.PageControl->count(); ++i) tabs << form.PageControl->tabText(i);
    // The order matters beyond the captions: other tests here reach the General page as tab 0 and
    // the Dither page as page 3.
    EXPECT_EQ(tabs, QStringList({"General", "Output", "Profiles", "Dither", "GCR", "Page Size", "Properties"}));
    EXPECT_EQ(form.lblHeader->text(), "Encad Novajet 4 Series Driver V2.0");
    // 2248 is also the length in bytes of a stored preset, which the preset test checks.
    EXPECT_EQ(form.lblDriverInfo->text(), "Novajet_4 Size: 2248");
    EXPECT_TRUE(form.btnOK->isDefault());
    EXPECT_TRUE(form.btnTestPage->isEnabled());  // the calibration prints are wired
}

TEST_F(SettingsDialogTest, CheckProfileRules) {
    // Fields not named in a case keep the fixture's defaults. Against a current resolution of 300,
    // a profile of 310 still fits and 311 does not, so the tolerance is 10 dpi. The case with
    // category BAD is also 150 dpi, yet its message is the one for an incorrect profile: that
    // check wins over the resolution.
    const struct {
        const char* name;
        test::ProfileFixture profile;
        bool problem;
        const char* message;
    } cases[] = {
        {"ok.icc", {.resolution = 300}, false, "Custom Profile"},
        {"generic.icc", {.resolution = 300, .generic = 1}, false, "Generic Profile"},
        {"310.icc", {.resolution = 310}, false, "Custom Profile"},
        {"311.icc", {.resolution = 311}, true, "Profile Resolution (311x311) does not match current: 300x300."},
        {"inks.icc",
         {.inkSetName = "CMYK_OrGr", .inkSet = 1},
         true,
         "Profile is designed for a different Ink Set (CMYK_OrGr), not CMYK"},
        {"last.icc", {.resolution = 150, .category = "BAD"}, true, "Incorrect/Missing Profile"},
        {"", {}, true, "Incorrect/Missing Profile"},
    };
    Tfsettings form(d);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in every round, so the 310 and 311 limits are measured from 300 whatever the
        // round before left in the record.
        d.Data.XResolution = d.Data.YResolution = 300;
        // An empty name stands for no profile at all; no file is written for it.
        d.Data.ProfileName.set(*c.name ? WriteProfile(c.name, c.profile).string() : "");
        form.ShowSettings();
        EXPECT_EQ(form.ProfileProblem(), c.problem);
        EXPECT_EQ(form.lblStatus->text().toStdString(), c.message);
        EXPECT_EQ(form.imgProfileWarning->toolTip().toStdString(), c.message);
        // isHidden reads the widget's own flag. isVisible would also be false whenever a parent is
        // not on screen, and so could not tell the two cases apart.
        EXPECT_EQ(!form.imgGeneralWarning->isHidden(), c.problem);
        EXPECT_EQ(form.PageControl->tabIcon(0).isNull(), !c.problem);
    }
    // From here the form still shows the last case of the table, the empty profile name, which is
    // why the profile line reads 1 x 1 dpi.
    EXPECT_EQ(form.lblCurrentLine->text(), "Current 300 x 300 dpi.");
    EXPECT_EQ(form.lblProfileLine->text(), "Profile CUSTOM (1 x 1 dpi.)");
    EXPECT_FALSE(form.rbDraft->isChecked() || form.rbNormal->isChecked() || form.rbHiRes->isChecked())
        << "no profile, no print mode";

    d.Data.ProfileName.set(WriteProfile("draft.icc", {.resolution = 150, .output = "DRAFT"}).string());
    d.Data.XResolution = d.Data.YResolution = 150;
    // The controls follow changes made directly in d.Data only when ShowSettings fills them again.
    form.ShowSettings();
    EXPECT_TRUE(form.rbDraft->isChecked());
    EXPECT_EQ(form.lblProfileLine->text(), "Profile DRAFT (150 x 150 dpi.)");
    EXPECT_EQ(form.lblInksetLine->text(), "Inkset P: 0  C: 0");
}

TEST_F(SettingsDialogTest, PresetsStoreOverwriteEmptyRemoveAndShortValues) {
    Tfsettings form(d);
    form.ShowSettings();
    // Reads the raw value from the store, so the checks don't depend on what the combo box claims
    // to hold.
    const auto stored = [&](const char* name) { return store.readBinary(kPresetKey, name); };

    // The name box opens while the click is being handled, so its answer has to be waiting.
    w.ui->pushText(std::string("Glossy"));
    // The record is changed without touching the spin box. A preset is taken from the record, as
    // the 12 read back after the second store shows.
    d.Data.Noise = 11;
    QTest::mouseClick(form.btnStorePreset, Qt::LeftButton);
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].what, "input");
    EXPECT_EQ(form.comboPreset->currentText(), "Glossy");
    ASSERT_TRUE(stored("Glossy"));
    EXPECT_EQ(stored("Glossy")->size(), 2248u);
    // The beep confirms a stored preset; the refused names below must give none.
    EXPECT_EQ(w.ui->beeps(), 1);

    // The same name again: overwritten without a question.
    d.Data.Noise = 12;
    w.ui->clear();
    w.ui->pushText(std::string("Glossy"));
    QTest::mouseClick(form.btnStorePreset, Qt::LeftButton);
    EXPECT_EQ(w.ui->questions().size(), 1u) << "only the name was asked";
    // The combo box must not gain a second entry when a name is used again.
    EXPECT_EQ(form.comboPreset->count(), 1);
    PluginDataRecord read;
    ASSERT_TRUE(LoadPreset(read, "Glossy", store));
    EXPECT_EQ(read.Noise, 12);

    // An empty name or a cancelled box stores nothing.
    for (std::optional<std::string> answer : {std::optional<std::string>(""), std::optional<std::string>()}) {
        // Clearing also sets the beep count back, so the zero below speaks for this round alone.
        w.ui->clear();
        w.ui->pushText(answer);
        QTest::mouseClick(form.btnStorePreset, Qt::LeftButton);
        EXPECT_EQ(form.comboPreset->count(), 1);
        EXPECT_EQ(w.ui->beeps(), 0);
    }

    // Selecting a preset reads it; a value that is not 2248 bytes leaves the record.
    store.writeBinary(kPresetKey, "Short", std::vector<std::uint8_t>(100, 0));
    // The value went straight into the store, past the form, so its entry is added by hand. It
    // lands at index 1, behind Glossy.
    form.comboPreset->addItem("Short");
    // 3 differs from the stored 12, so a change to 12 proves that the preset was read, and a 3
    // that stays proves that it was refused.
    d.Data.Noise = 3;
    form.comboPreset->setCurrentIndex(0);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it.
    emit form.comboPreset->activated(0);
    EXPECT_EQ(d.Data.Noise, 12);
    EXPECT_EQ(form.spNoise->value(), 12) << "the dialog shows the preset";
    d.Data.Noise = 3;
    form.comboPreset->setCurrentIndex(1);
    emit form.comboPreset->activated(1);
    EXPECT_EQ(d.Data.Noise, 3);
    // The short value is 100 zero bytes. An intact driver name next to the unchanged Noise shows
    // that neither field was overwritten by a partial copy.
    EXPECT_EQ(d.Data.DriverId.str(), "Novajet_4");

    // Remove asks; No keeps it, Yes deletes it and beeps.
    form.comboPreset->setCurrentIndex(0);
    // No has to come first: after Yes there is no Glossy left to ask about.
    const struct {
        Button answer;
        bool kept;
    } removes[] = {{Button::No, true}, {Button::Yes, false}};
    for (const auto& r : removes) {
        w.ui->clear();
        w.ui->pushAnswer(r.answer);
        QTest::mouseClick(form.btnRemovePreset, Qt::LeftButton);
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_EQ(w.ui->questions()[0].text, "Delete Preset setting for Glossy");
        EXPECT_EQ(w.ui->questions()[0].kind, MessageKind::Confirmation);
        EXPECT_EQ(stored("Glossy").has_value(), r.kept);
        // Store and combo box have to agree, whether the preset was kept or deleted.
        EXPECT_EQ(form.comboPreset->findText("Glossy") >= 0, r.kept);
        EXPECT_EQ(w.ui->beeps(), r.kept ? 0 : 1);
    }
    EXPECT_FALSE(RecordSaved()) << "presets never save the record itself";
}

TEST_F(SettingsDialogTest, PrintModeRadiosAndFindClosest) {
    Tfsettings form(d);
    form.ShowSettings();
    // Nothing to find: the warning.
    QTest::mouseClick(form.btnFindClosest, Qt::LeftButton);
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].text, "No matching profile found!");
    EXPECT_EQ(w.ui->questions()[0].kind, MessageKind::Warning);
    EXPECT_EQ(w.ui->beeps(), 1);

    // Written while the form is already open. The search looks at the folder when it runs, so the
    // new profile is found without reopening the dialog.
    const auto draft = WriteProfile("draft.icc", {.resolution = 150, .output = "DRAFT"});
    w.ui->clear();
    // One click sets the resolution, the passes and the profile together, and the single beep
    // covers all of it.
    QTest::mouseClick(form.rbDraft, Qt::LeftButton);
    EXPECT_EQ(w.ui->beeps(), 1);
    EXPECT_EQ(d.Data.XResolution, 150);
    EXPECT_EQ(d.Data.Passes, 2);
    EXPECT_EQ(d.Data.ProfileName.str(), draft.string()) << "the closest profile follows the mode";
    EXPECT_TRUE(form.rbDraft->isChecked());
    EXPECT_FALSE(form.ProfileProblem());
    // The mode change asks nothing when a matching profile exists, unlike the failed search above,
    // which warned.
    EXPECT_TRUE(w.ui->questions().empty());

    w.ui->clear();
    QTest::mouseClick(form.btnFindClosest, Qt::LeftButton);
    EXPECT_TRUE(w.ui->questions().empty()) << "a profile was found";
    EXPECT_EQ(form.edProfile->text().toStdString(), draft.string());
}

TEST_F(SettingsDialogTest, DitherRadiosNoiseAndScreenAngles) {
    Tfsettings form(d);
    form.ShowSettings();
    form.show();
    // Page 3 is Dither. The window is really shown here, because qWaitForWindowExposed would
    // otherwise run into its timeout.
    form.PageControl->setCurrentIndex(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const char* titles[] = {"Error Diffusion",      "Ordered Dither", "Fine Dispersed Dot Screen",
                            "Clustered Dot Screen", "Custom Screen",  "Multi-Custom Screen"};
    // Counting down makes error diffusion, method 0, the last click. Another radio is checked by
    // then, so this click is a real change as well.
    for (int m = 5; m >= 0; --m) {
        SCOPED_TRACE(m);
        // The position of a radio in rbDither is the value stored as DitherMethod.
        form.rbDither[m]->click();
        EXPECT_EQ(d.Data.DitherMethod, m);
        EXPECT_EQ(form.lblDitherTitle->text(), titles[m]);
        EXPECT_EQ(form.pnlAngles->isHidden(), m == 0) << "the angle panel is hidden for error diffusion only";
        EXPECT_EQ(form.pnlNoise->isHidden(), m != 0);
    }
    // Text that is empty or no number counts as 0; it does not keep the value from before. After
    // 12, both "" and "x7" therefore give 0.
    const std::pair<const char*, int> noise[] = {{"12", 12}, {"", 0}, {"x7", 0}, {"40", 40}};
    for (const auto& [text, value] : noise) {
        // The text goes straight to the handler because the spin box itself would not let "x7" be
        // typed.
        form.spNoiseChange(text);
        EXPECT_EQ(d.Data.Noise, value) << text;
    }

    // The loop ended on error diffusion, where the angle panel is hidden, so a screening method is
    // chosen before the angles are tested.
    form.rbDither[2]->click();
    EXPECT_FALSE(form.spAngle->isEnabled()) << "no channel chosen";
    // A disabled spin box still accepts setValue from code. With no channel chosen, the new value
    // must not end up in the first channel.
    form.spAngle->setValue(30);
    EXPECT_EQ(d.Data.ScreenAngles[0], 0);
    form.comboChannel->setCurrentIndex(2);
    // The signal is emitted by hand because setCurrentIndex does not send activated. The index of
    // the combo box is also the index into ScreenAngles.
    emit form.comboChannel->activated(2);
    EXPECT_TRUE(form.spAngle->isEnabled());
    form.spAngle->setValue(30.55);
    EXPECT_DOUBLE_EQ(d.Data.ScreenAngles[2], 30.55);
    EXPECT_EQ(form.comboChannel->itemText(5), "5. Orange/Lt. Mag.");
    QTest::mouseClick(form.btnDefaultAngles, Qt::LeftButton);
    // One default angle for each of the eight channels. Channel 2 goes from 30.55 to 75, which the
    // spin box must show as well because that channel is still chosen.
    const double defaults[] = {45, 15, 75, 90, 15, 45, 55, 75};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(d.Data.ScreenAngles[c], defaults[c]) << c;
    EXPECT_DOUBLE_EQ(form.spAngle->value(), 75) << "the chosen channel's new angle";
    // Reset is not the same as Default: it sets the angle of every channel to 0.
    QTest::mouseClick(form.btnResetAngles, Qt::LeftButton);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(d.Data.ScreenAngles[c], 0) << c;

    // The preview follows the page: a gradient shows black dots at the top.
    QTest::mouseClick(form.btnGradient, Qt::LeftButton);
    EXPECT_EQ(form.PreviewPicture().at(70, 0).r, 0);
    EXPECT_EQ(form.PreviewPicture().at(70, 154).r, 255);
}

TEST_F(SettingsDialogTest, GcrPresetsModesAndCustomGcr) {
    Tfsettings form(d);
    // The limit is put into both the record and the loaded profile before the form is filled, so
    // that the checks below can see whether choosing a preset disturbs it.
    d.Data.Ucr.MaxInk = 900;
    d.Profile.ucr.MaxInk = 900;
    form.ShowSettings();
    QRadioButton* light = form.rbGcr[2];
    ASSERT_EQ(light->text(), "Light");
    QTest::mouseClick(light, Qt::LeftButton);
    EXPECT_TRUE(SameBlackGeneration(d.Data.Ucr, kBlackGenPresets[kPresetLight].ucr));
    EXPECT_EQ(d.Data.Ucr.MaxInk, 900) << "the ink limit is kept";
    // Filling the form again makes it work out the checked radio from the record, instead of
    // leaving the one that was just clicked.
    form.ShowSettings();
    EXPECT_TRUE(light->isChecked()) << "MaxInk is not compared";
    EXPECT_EQ(form.imgGcrCurve->toolTip(), "Data: 0.60 , 0.50 , 0.80 ,0.60 Limit: 900 Mode: 1");

    // The default is the Standard preset, which belongs to the second radio.
    QTest::mouseClick(form.btnDefaultGcr, Qt::LeftButton);
    EXPECT_TRUE(SameBlackGeneration(d.Data.Ucr, kBlackGenPresets[kPresetStandard].ucr));
    EXPECT_TRUE(form.rbGcr[1]->isChecked());

    // The mode goes into the record and the profile's own settings alike, so the two can't drift
    // apart.
    form.rbUnderColorRemoval->setChecked(true);
    EXPECT_EQ(d.Data.Ucr.Mode, 0);
    EXPECT_EQ(d.Profile.ucr.Mode, 0);
    form.ShowSettings();
    EXPECT_FALSE(form.rbGcr[1]->isChecked()) << "the mode is compared";
    EXPECT_FALSE(form.rbBlackGeneration->isEnabled());
    // The radio is disabled for the user, but setChecked works on a disabled button, and the mode
    // must still follow it.
    form.rbBlackGeneration->setChecked(true);
    EXPECT_EQ(d.Data.Ucr.Mode, 1);

    // Custom GCR opens the editor through selector 12: Accept takes its
    // block, Cancel leaves the record.
    d.Dialogs = ui::MakeWindowDialogs();
    // Heavy is accepted first. Total is then picked but cancelled, so the record has to hold Heavy
    // after both rounds, which is why the check in the loop does not depend on the round.
    const struct {
        bool accept;
        int preset;
    } rounds[] = {{true, kPresetHeavy}, {false, kPresetTotal}};
    for (const auto& r : rounds) {
        // Has to be set up before the click: the modal editor runs its own event loop, so the
        // click does not return until the editor has been closed.
        test::WhenModalShown([&](QWidget* dialog) {
            auto* editor = qobject_cast<Tfblackgen*>(dialog);
            ASSERT_TRUE(editor);
            // The combo box has one entry ahead of the presets, hence the 1 added to the preset's
            // index.
            emit editor->comboPreset->activated(1 + r.preset);
            QTest::mouseClick(r.accept ? editor->btnAccept : editor->btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(form.btnCustomGcr, Qt::LeftButton);
        EXPECT_TRUE(SameBlackGeneration(d.Data.Ucr, kBlackGenPresets[kPresetHeavy].ucr)) << r.accept;
        // The limit has to survive the way through the editor too, both with Accept and with
        // Cancel.
        EXPECT_EQ(d.Data.Ucr.MaxInk, 900);
    }
    for (QRadioButton* b : form.rbGcr) EXPECT_FALSE(b->isChecked()) << "Heavy is none of the four";
}

TEST_F(SettingsDialogTest, CancelKeepsChangesInMemoryAndWritesNothing) {
    Tfsettings form(d);
    form.ShowSettings();
    // The radios write to d.Data as they are clicked, not when the dialog closes, so Cancel has
    // nothing left to hold back.
    QTest::mouseClick(form.rbGcr[0], Qt::LeftButton);  // Total
    QTest::mouseClick(form.rbDither[3], Qt::LeftButton);
    // exec blocks until the dialog closes, so the click on Cancel is arranged beforehand.
    test::WhenModalShown([&](QWidget*) { QTest::mouseClick(form.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    // Cancel does not roll back: the settings stay changed for the running driver, and only the
    // write to the store is left out.
    EXPECT_TRUE(SameBlackGeneration(d.Data.Ucr, kBlackGenPresets[kPresetTotal].ucr));
    EXPECT_EQ(d.Data.DitherMethod, 3);
    EXPECT_FALSE(RecordSaved());
}

TEST_F(SettingsDialogTest, OkSavesOrAsksAboutTheProblem) {
    // A fitting profile: no question, saved, closed with OK.
    {
        d.Data.ProfileName.set(WriteProfile("ok.icc", {}).string());
        Tfsettings form(d);
        form.ShowSettings();
        // The dialog is not run with exec; accept still sets the result code, which is what the
        // next check reads.
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(w.ui->questions().empty());
        EXPECT_TRUE(RecordSaved());
    }
    // The first part saved a record. Left in place, it would make RecordSaved true from the start
    // and the No round below would fail.
    store.deleteValue(kRegistryKey, kRecordValueName);
    // No profile: the question; No stays open, Yes saves and closes.
    d.Data.ProfileName.set("");
    Tfsettings form(d);
    form.ShowSettings();
    // -1 is neither Accepted nor Rejected, so an Accepted read later can only come from a click in
    // the loop.
    form.setResult(-1);
    // No comes first because the form has to stay open for the second click.
    const struct {
        Button answer;
        bool closes;
    } cases[] = {{Button::No, false}, {Button::Yes, true}};
    for (const auto& c : cases) {
        w.ui->clear();
        w.ui->pushAnswer(c.answer);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        ASSERT_EQ(w.ui->questions().size(), 1u);
        // The second half is the same text the profile check shows as its status, so the user sees
        // the reason in the question.
        EXPECT_EQ(w.ui->questions()[0].text,
                  "There is a problem with the current settings, do you wish to continue anyway?\r\r"
                  "Incorrect/Missing Profile");
        EXPECT_EQ(w.ui->questions()[0].kind, MessageKind::Warning);
        EXPECT_EQ(w.ui->questions()[0].buttons, Button::Yes | Button::No);
        EXPECT_EQ(form.result() == QDialog::Accepted, c.closes);
        // Saving and closing go together: neither may happen without the other.
        EXPECT_EQ(RecordSaved(), c.closes);
    }
}

TEST_F(SettingsDialogTest, ResetDefaultAsksAndHelpRereadsTheRecord) {
    Tfsettings form(d);
    // Values that differ from the defaults, so that each field shows whether the reset touched it.
    d.Data.ProfileName.set("some.icc");
    d.Data.DitherMethod = 4;
    d.Data.ScreenAngles[1] = 33;
    form.ShowSettings();
    w.ui->pushAnswer(Button::No);
    QTest::mouseClick(form.btnReset, Qt::LeftButton);
    EXPECT_EQ(w.ui->questions().at(0).text, "Reset Settings to Default Values?");
    // Answering No has to leave the record as it was.
    EXPECT_EQ(d.Data.DitherMethod, 4);
    w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(form.btnReset, Qt::LeftButton);
    EXPECT_EQ(d.Data.ProfileName.str(), "");
    // The reset covers only part of the record: profile name and dither method go back, while the
    // screen angle set above survives.
    EXPECT_EQ(d.Data.DitherMethod, 0);
    EXPECT_EQ(d.Data.ScreenAngles[1], 33) << "angles stay";
    EXPECT_TRUE(form.edProfile->text().isEmpty());
    // Like the other controls, the reset works in memory; nothing is stored by it.
    EXPECT_FALSE(RecordSaved());

    // Changed behind the form's back. The spin box shows 21 only if the button fills the controls
    // from the record again.
    d.Data.Noise = 21;
    QTest::mouseClick(form.btnHelp, Qt::LeftButton);
    EXPECT_EQ(form.spNoise->value(), 21);
}

TEST_F(SettingsDialogTest, AdvancedMenuSwitchesAndDebugPrintMode) {
    Tfsettings form(d);
    form.ShowSettings();
    // Each menu item is paired with the address of its switch, so the loop reads the live value
    // after every trigger.
    const struct {
        QAction* item;
        bool* sw;
    } switches[] = {{form.mnuDisableGma, &d.Switches.ForceGmaOff},
                    {form.mnuDisableCachedLut, &d.Switches.NoTableCache},
                    {form.mnuDefaultProfile, &d.Switches.UseDefaultSeparation}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.item->text().toStdString());
        s.item->trigger();
        EXPECT_TRUE(*s.sw);
        EXPECT_TRUE(s.item->isChecked());
        // The second trigger turns the switch off again, so each one is back at false when the
        // next is tested.
        s.item->trigger();
        EXPECT_FALSE(*s.sw);
    }
    // Every round starts from the mode the round before left. "two" and a cancelled box expect 2
    // because input that can't be used keeps the old mode, unlike the noise text, which falls back
    // to 0. "0" shows that a real zero is accepted.
    const std::pair<std::optional<std::string>, int> answers[] = {{"2", 2}, {"two", 2}, {std::nullopt, 2}, {"0", 0}};
    for (const auto& [answer, mode] : answers) {
        w.ui->clear();
        w.ui->pushText(answer);
        form.mnuSetDebugPrintMode->trigger();
        EXPECT_EQ(d.Switches.DebugPrintMode, mode) << answer.value_or("(cancel)");
        EXPECT_EQ(w.ui->questions().at(0).what, "input");
    }
    w.ui->clear();
    // With no profile name in the record there is nothing to write to, so the only message is the
    // error and no confirmation follows.
    form.mnuWriteGma->trigger();
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].text, "No Profile Selected!");
    EXPECT_EQ(w.ui->questions()[0].kind, MessageKind::Error);

    const auto profile = WriteProfile("gma.icc", {});
    d.Data.ProfileName.set(profile.string());
    d.Data.Gma.contrast = 0.25;
    w.ui->clear();
    w.ui->pushAnswer(Button::Yes);
    form.mnuWriteGma->trigger();
    EXPECT_EQ(w.ui->questions().at(0).kind, MessageKind::Confirmation);
    // Starts zeroed and is then filled from the file, so the contrast of 0.25 can only come from
    // what the menu item wrote.
    GmaSettings written{};
    LoadGmaSection(written, "GAM_0", profile);
    EXPECT_DOUBLE_EQ(written.contrast, 0.25);
}

TEST_F(SettingsDialogTest, MediaSizesOrientationRollsAndInkSets) {
    Tfsettings form(d);
    // A reference into the form, usable only as long as the form exists.
    Tfcustomform& m = *form.CustomForm;
    // Index 3 is the "50 Inch" row. Ink set 10 has no row in its list, so the list shows no
    // selection and only the number box carries the value.
    d.Data.RollWidthIndex = 3;
    d.Data.InkSet = 10;
    form.ShowSettings();
    EXPECT_EQ(m.lstRollWidth->currentItem()->text(), "50 Inch");
    EXPECT_EQ(m.lstInkSet->currentRow(), -1) << "MONO is not in the list";
    EXPECT_EQ(m.spInkSetNumber->value(), 10);
    EXPECT_EQ(m.edWidth->NumberFormat(), TNumberFormat::uin);

    // Finds the row by its exact name and calls the click handler directly, so the test does not
    // depend on where an entry stands in the list.
    const auto pick = [&](const char* name) {
        const auto items = m.lstStandard->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        m.lstStandardClick(m.lstStandard->row(items[0]));
    };
    const auto size = [&] { return std::make_pair(m.edWidth->Value(), m.edLength->Value()); };
    // The orientation is set before a size is picked because picking lays width and length out for
    // the orientation in force.
    m.rbPortrait->setChecked(true);
    pick("ISO A4");
    // A4 is whole millimetres and compares exactly. ANSI A is 8.5 x 11 inches, or 215.9 x 279.4
    // mm, which has no exact binary form and so needs EXPECT_DOUBLE_EQ.
    EXPECT_EQ(size(), std::make_pair(210.0, 297.0));
    pick("ANSI A");
    EXPECT_DOUBLE_EQ(m.edWidth->Value(), 215.9);
    EXPECT_DOUBLE_EQ(m.edLength->Value(), 279.4);
    m.rbLandscape->setChecked(true);
    EXPECT_DOUBLE_EQ(m.edWidth->Value(), 279.4) << "the orientation swaps the values";
    m.rbPortrait->setChecked(true);
    EXPECT_DOUBLE_EQ(m.edWidth->Value(), 215.9) << "twice restores them";
    m.rbLandscape->setChecked(true);
    pick("ISO A4");
    // Picked while landscape is on, so 210 x 297 arrives already swapped.
    EXPECT_EQ(size(), std::make_pair(297.0, 210.0));
    pick("Custom");
    // "Custom" brings no size of its own and leaves the numbers of the previous pick.
    EXPECT_EQ(size(), std::make_pair(297.0, 210.0));

    // Sheet is checked first, so that Roll being checked below is the effect of choosing a roll
    // width.
    m.rbSheet->setChecked(true);
    auto* sixty = m.lstRollWidth->item(5);
    m.lstRollWidth->setCurrentItem(sixty);
    // setCurrentItem only selects the row; the click signal that fills in the width has to be
    // emitted separately.
    emit m.lstRollWidth->itemClicked(sixty);
    // A roll has a width but no fixed length, so the length becomes 0.
    EXPECT_EQ(size(), std::make_pair(1502.0, 0.0));
    EXPECT_TRUE(m.rbRoll->isChecked());
    QTest::mouseClick(m.btnUnitMM, Qt::LeftButton);
    EXPECT_EQ(m.edWidth->text(), "1502.0 mm");

    form.ApplySettings();
    EXPECT_EQ(d.Data.RollWidthIndex, 5);
    EXPECT_EQ(d.Data.RollMedia, 1);
    // The record holds a float. 1502 is a whole number well within its precision, so the exact
    // comparison holds.
    EXPECT_EQ(d.Data.CustomWidth, 1502.0f);
    // Ink set 10 survives the way through the dialog although the list has no row for it.
    EXPECT_EQ(d.Data.InkSet, 10);
    m.lstRollWidth->setCurrentRow(-1);
    form.ApplySettings();
    EXPECT_EQ(d.Data.RollWidthIndex, 5) << "no selection gives the last";

    // Choosing an ink set reruns the profile check against it.
    d.Data.ProfileName.set(WriteProfile("ok.icc", {}).string());
    form.ShowSettings();
    m.lstInkSetClick(1);
    EXPECT_EQ(d.Data.InkSet, 1);
    EXPECT_EQ(form.lblStatus->text(), "Profile is designed for a different Ink Set (CMYK), not CMYK_OrGr");
}

TEST_F(SettingsDialogTest, TypedResolutionUpdatesAtEveryKeystroke) {
    d.Data.ProfileName.set(WriteProfile("ok.icc", {}).string());
    Tfsettings form(d);
    form.ShowSettings();
    QSpinBox* x = form.CustomForm->spXDpi;
    // The first key then replaces the old number. Without the selection the digits would be
    // inserted into it.
    x->selectAll();
    std::vector<std::int32_t> seen;
    std::vector<std::string> lines;
    for (char c : std::string("150")) {
        QTest::keyClick(x, c);
        seen.push_back(d.Data.XResolution);
        lines.push_back(form.lblCurrentLine->text().toStdString());
    }
    // The half-typed values 1 and 15 reach the record too, so nothing may rely on XResolution
    // being a finished entry while the box is being edited.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 15, 150}));
    EXPECT_EQ(lines.back(), "Current 150 x 300 dpi.");
    // Only X was typed, so the current setting is 150 x 300 and no longer fits the profile.
    EXPECT_TRUE(form.ProfileProblem());
}

TEST_F(SettingsDialogTest, OutputPageQueueQuestionsAndOutputFile) {
    // The CUPS library takes its server from this variable. The socket does not exist, so the
    // queue list is empty even on a machine with a running scheduler. It is set before the form is
    // built and filled.
    test::ScopedEnv server("CUPS_SERVER", (w.home.path() / "no-cupsd.sock").string());
    Tfsettings form(d);
    form.ShowSettings();
    EXPECT_EQ(form.comboQueue->count(), 0) << "no scheduler, no queues";

    w.ui->pushAnswer(Button::No);
    QTest::mouseClick(form.btnAddQueue, Qt::LeftButton);
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].kind, MessageKind::Information);
    EXPECT_EQ(w.ui->questions()[0].buttons, Button::Yes | Button::No);
    EXPECT_NE(w.ui->questions()[0].text.find("Install a print queue?"), std::string::npos);

    // No queue is chosen, so the name in both messages is empty; that explains the two spaces in a
    // row.
    const struct {
        QPushButton* button;
        const char* text;
    } missing[] = {{form.btnActivateQueue, "Queue for Printer  is not available"},
                   {form.btnQueueProperties, "\"Printer Properties\" for  are not available"}};
    for (const auto& m : missing) {
        w.ui->clear();
        QTest::mouseClick(m.button, Qt::LeftButton);
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_EQ(w.ui->questions()[0].text, m.text);
    }

    // Rip to file: the picker's answer gets the default extension; the
    // record takes the file only while "Rip to file" is checked.
    EXPECT_FALSE(form.edOutputFile->isEnabled());
    QTest::mouseClick(form.cbRipToFile, Qt::LeftButton);
    EXPECT_TRUE(form.edOutputFile->isEnabled());
    w.ui->clear();
    // The name is given without an extension, and "banner" has to come back as "banner.prn".
    w.ui->pushText((host / "banner").string());
    form.btnOutputFile->click();
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].what, "file");
    EXPECT_EQ(form.edOutputFile->text().toStdString(), (host / "banner.prn").string());
    form.ApplySettings();
    EXPECT_EQ(d.Data.OutputFile.str(), (host / "banner.prn").string());
    QTest::mouseClick(form.cbRipToFile, Qt::LeftButton);
    form.ApplySettings();
    // Unchecking the box is enough to empty the field in the record; the typed name does not have
    // to be deleted.
    EXPECT_EQ(d.Data.OutputFile.str(), "");
    // -1 means that no queue has been chosen.
    EXPECT_EQ(d.Data.PrinterIndex, -1);
}

TEST_F(SettingsDialogTest, SendFileSpoolsTheChosenFileToTheChosenQueue) {
    // Declared outside the try so that the scheduler lives until the test ends. It is created
    // inside because the constructor throws where cupsd can't be started, and the test is then
    // skipped instead of failing.
    std::unique_ptr<test::PrivateCupsd> cupsd;
    try {
        cupsd = std::make_unique<test::PrivateCupsd>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no private cupsd: " << e.what();
    }
    // The queue is added before the form opens, so that it is already there when the combo box is
    // filled. The capture belongs to cupsd.
    test::ByteCapture& capture = cupsd->addRawSocketQueue("nj4");
    const auto file = host / "saved.prn";
    // The literal is split because a hex escape takes every hex digit that follows: "\x1bE" would
    // be read as one escape with the value 1BE.
    const std::string bytes =
        "\x1b"
        "E saved printer bytes \x1b%-12345X";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is sent.
    std::ofstream(file, std::ios::binary) << bytes;

    Tfsettings form(d);
    form.ShowSettings();
    ASSERT_EQ(form.comboQueue->count(), 1);
    // The port is not fixed, so only the part in front of it is compared.
    EXPECT_TRUE(form.comboQueue->itemText(0).startsWith("nj4 on socket://127.0.0.1:"));
    form.comboQueue->setCurrentIndex(0);
    emit form.comboQueue->activated(0);
    EXPECT_EQ(d.Data.PrinterIndex, 0) << "choosing a queue stores its index at once";

    w.ui->pushText(file.string());
    QTest::mouseClick(form.btnSendFile, Qt::LeftButton);
    ASSERT_GE(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].what, "file");
    // The job runs in another process after the click has returned. The test waits for the
    // scheduler and then for the connection before it reads the captured bytes.
    ASSERT_TRUE(cupsd->waitForJobs()) << cupsd->errorLog();
    ASSERT_TRUE(capture.waitForConnections(1)) << cupsd->errorLog();
    // The file has to arrive unchanged, byte for byte, with nothing added by the form or the
    // queue.
    EXPECT_EQ(capture.bytes(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(SettingsDialogTest, SelectProfileAppliesTheChosenFile) {
    const auto profile = WriteProfile("draft.icc", {.resolution = 150, .output = "DRAFT"});
    Tfsettings form(d);
    form.ShowSettings();
    // Listed by the manager: every category filled in, and compiled.
    {
        std::ifstream in(profile);
        std::string text(std::istreambuf_iterator<char>(in), {});
        // The extra lines go in right after the first line, which stays the first. The file has
        // been read to its end before it is opened again for writing, which empties it.
        text.insert(text.find('\n') + 1, "MEDIA_Catagory=Vinyl\nINK_Catagory=Dye\n");
        std::ofstream(profile) << text;
    }
    std::ofstream(std::filesystem::path(profile).replace_extension(".LUT")) << "table";
    // Points the manager at the test's folder, and so has to be stored before the manager opens.
    store.writeString(kRegistryKey, "ProfileDir", (host / "Profiles").string());
    // The profile manager opens; its only profile is chosen with "Select".
    test::WhenModalShown([](QWidget* manager) {
        auto* tree = manager->findChild<QTreeWidget*>();
        // Profiles sit below other entries in the tree, so the search has to be recursive. front()
        // relies on the profile being listed.
        tree->setCurrentItem(tree->findItems("Test profile", Qt::MatchExactly | Qt::MatchRecursive).front());
        auto* form = static_cast<Tfgetprofile*>(manager);
        form->btnSelect->click();
    });
    QTest::mouseClick(form.btnSelectProfile, Qt::LeftButton);
    EXPECT_EQ(d.Data.ProfileName.str(), profile.string());
    // Choosing the file brings its resolution, passes and ink limit into the record, not just its
    // name.
    EXPECT_EQ(d.Data.XResolution, 150);
    EXPECT_EQ(d.Data.Passes, 2) << "the profile's print mode";
    EXPECT_EQ(d.Data.Ucr.MaxInk, 1000);
    EXPECT_TRUE(form.rbDraft->isChecked());
    EXPECT_FALSE(form.ProfileProblem());
}

TEST_F(SettingsDialogTest, PropertiesPresetsSetTheModeWithoutSearching) {
    // A profile that would fit is put in place on purpose: the empty name checked below then shows
    // that no search was made, and not that a search found nothing.
    WriteProfile("draft.icc", {.resolution = 150, .output = "DRAFT"});
    Tfsettings form(d);
    form.ShowSettings();
    // The Draft radio on the General page, tested above, also picks the closest profile. This
    // button sets the same resolution and passes and leaves the profile alone.
    QTest::mouseClick(form.CustomForm->btnDraft, Qt::LeftButton);
    EXPECT_EQ(d.Data.XResolution, 150);
    EXPECT_EQ(d.Data.Passes, 2);
    EXPECT_EQ(d.Data.ProfileName.str(), "") << "no closest-profile search";
    EXPECT_EQ(form.CustomForm->spXDpi->value(), 150);
    EXPECT_EQ(w.ui->beeps(), 1);
}

}  // namespace
}  // namespace nj4
