// The settings dialog's calibration prints: "Test Page", "Print Profile" and
// the Advanced menu's print entries run their charts through the job path.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Drivers/calibration/calibration_session.h"
#include "Drivers/calibration/chart_commands.h"
#include "Drivers/ui/settings_form.h"
#include "novajet4/system_paths.h"
#include "settings_fixture.h"
#include "tests/support/memory_sink.h"
#include "tools/decode/printer_file.h"

namespace nj4 {
namespace {

using platform::Button;

// Lets the dialog's print commands run through the normal job path into memory. The opener
// collects the printer bytes in the sink, and Printed decodes them so that a test can check the
// raster that came out.
class SettingsCalibrationTest : public test::SettingsTest {
protected:
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    test::ScopedEnv quiet{"OSTRANDRIP_STATUS", "quiet"};
    void SetUp() override {
        test::SettingsTest::SetUp();
        d.Opener = test::memoryOpener(sink);
        // Tables, temporary files and profiles all go below the test's own home folder, so a run
        // neither picks up nor leaves files in the folders set for normal use.
        for (const char* folder : {"CacheDir", "TempDir", "ProfileDir"})
            SetPath(folder, (w.home.path() / folder).string(), store);
    }
    // Decodes everything the sink holds. A test that prints more than once has to clear the bytes
    // in between, or the earlier job is still at the front.
    decode::JobInfo Printed() const { return decode::DecodePrinterStream(sink->bytes); }
};

TEST_F(SettingsCalibrationTest, AdvancedMenuHoldsEveryPrintInItsPlace) {
    Tfsettings form(d);
    form.ShowSettings();
    EXPECT_TRUE(form.btnTestPage->isEnabled());
    EXPECT_TRUE(form.btnPrintProfile->isEnabled());
    struct Place {
        const char* caption;
        const char* menu;  // the submenu's title; "" for the menu itself
    };
    const Place places[] = {
        {"Custom Profile (Part 1.)", ""},
        {"Custom Profile (Part 2.)", ""},
        {"Print Swatches", ""},
        {"Color Patches (5x5x5)", ""},
        {"Color Patches (6x6x6)", ""},
        {"CMYK", "Primary Combinations"},
        {"CMYKOrGr", "Primary Combinations"},
        {"CMYKOrGrRdBl", "Primary Combinations"},
        {"Linear Curve Test", "Test Print"},
        {"Single Ramp", "Test Print"},
        {"Color Patches", "Test Print"},
        {"Calc Ink Mixture", "System"},
        {"Print Saved Patches", "System"},
    };
    QMenu* menu = form.btnAdvanced->menu();
    ASSERT_TRUE(menu);
    for (const Place& p : places) {
        QAction* item = form.CalibrationItem(QString::fromUtf8(p.caption));
        ASSERT_TRUE(item) << p.caption;
        EXPECT_TRUE(item->isEnabled()) << p.caption;
        // If the named submenu isn't found, owner stays the main menu, which does not hold the
        // item directly, and the check below fails.
        QMenu* owner = menu;
        if (*p.menu)
            for (QAction* a : menu->actions())
                if (a->menu() && a->text() == QString::fromUtf8(p.menu)) owner = a->menu();
        EXPECT_TRUE(owner->actions().contains(item)) << p.caption << " in " << p.menu;
    }
    // "Print Saved Patches" follows "Write GMA to Profile" in the System menu.
    const auto system = form.mnuWriteGma->associatedObjects();
    ASSERT_FALSE(system.isEmpty());
    const auto items = qobject_cast<QMenu*>(system.front())->actions();
    // Both positions come from the same list, so the + 1 demands direct neighbours and not just
    // the right order.
    EXPECT_EQ(items.indexOf(form.CalibrationItem("Print Saved Patches")), items.indexOf(form.mnuWriteGma) + 1);
}

TEST_F(SettingsCalibrationTest, TestPageButtonPrintsTheTestPage) {
    Tfsettings form(d);
    form.ShowSettings();
    // The answer is queued before the click because the question is asked, and the page printed,
    // while the click is being handled.
    w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(form.btnTestPage, Qt::LeftButton);
    ASSERT_FALSE(w.ui->questions().empty());
    EXPECT_EQ(w.ui->questions().front().text, "Print test page?");
    const auto info = Printed();
    EXPECT_EQ(info.rasterWidth, 711);
    EXPECT_EQ(info.rasterHeight, 576);
}

TEST_F(SettingsCalibrationTest, MenuEntriesRunTheirPrintsAndKeepTheirState) {
    Tfsettings form(d);
    form.ShowSettings();
    // The answers are used up in the order of the questions. Leaving the profile box without a
    // name brings the extra gamma question, so this run needs three answers where the 5x5x5 run
    // below, which names a profile, needs two.
    w.ui->pushText(std::nullopt);  // no profile: a gamma
    w.ui->pushText("1");
    w.ui->pushText("A");
    form.CalibrationItem("Color Patches (6x6x6)")->trigger();
    EXPECT_EQ(Printed().rasterWidth, 793 * 3);

    // The profile picked for a patch chart is the one the profile sheet names.
    sink->bytes.clear();
    w.ui->clear();
    w.ui->pushText((host / "Profiles" / "picked.icc").string());
    w.ui->pushText("A");
    form.CalibrationItem("Color Patches (5x5x5)")->trigger();
    // The picked name stays in the form's calibration state after the command has finished.
    EXPECT_EQ(form.Calibration().lastPickedProfile, (host / "Profiles" / "picked.icc").string());

    // With bytes and questions both emptied, the width below is that of this chart alone, and
    // front() is the first question it asked.
    sink->bytes.clear();
    w.ui->clear();
    w.ui->pushText("0");
    form.CalibrationItem("CMYK")->trigger();
    EXPECT_EQ(w.ui->questions().front().text, "testcolor: enter test color");
    EXPECT_EQ(Printed().rasterWidth, 709 * 3);
}

}  // namespace
}  // namespace nj4
