// The soft proof window with its GMA windows: "Add" numbers the working
// record and disables itself, "Original", "List", a window clicked loads its
// record back into the preview, the colour graph follows the anchor, and
// "Add All" fills the list with the print modes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/tools/colour_graph_form.h"
#include "Drivers/Gamut/tools/gma_window_form.h"
#include "Drivers/Gamut/tools/window_holder_form.h"
#include "Drivers/plugin/gma_preview_choice.h"
#include "Drivers/ui/preview_gma_form.h"
#include "Drivers/ui/preview_gma_windows.h"
#include "settings_fixture.h"

namespace nj4 {
namespace {

using ui::TFPREVIEWGMA;

// Gives the tests a profile on disk holding a gamut grid and two GMA records, driver data prepared
// from it, and the installed window factory that a TFPREVIEWGMA built afterwards relies on for its
// extra windows.
class PreviewWithWindows : public test::SettingsTest {
protected:
    std::filesystem::path profile;

    // The order matters. The base class supplies host and d, so it goes first, and the profile has
    // to be complete and named in d before PrepareGmaPreview reads from it. A failed ASSERT here
    // makes gtest skip the test body.
    void SetUp() override {
        SettingsTest::SetUp();
        profile = host / "Profiles" / "Proof.icc";
        GamutGrid grid;
        ResetGamut(grid, 30);
        SaveGamutToIni(profile, grid);
        // The first element names std::tuple so that the list's element type can be deduced; the
        // second braces then convert to it. The section order is what AddAll later shows as [0]
        // and [1].
        for (auto [section, name, saturation] : {std::tuple{"GMA_0", "Default", 0.5}, {"GMA_1", "Vivid", 0.8}}) {
            GmaSettings g = DefaultGmaSettings();
            g.description.set(name);
            g.saturation = saturation;
            SaveGmaSection(g, section, profile);
        }
        d.Data.ProfileName.set(profile.string());
        ASSERT_TRUE(PrepareGmaPreview(d));
        ui::InstallPreviewGmaWindows();
    }
    // The factory is set through a free function and so outlives the fixture. Clearing it keeps
    // later tests in the same process from getting these windows.
    void TearDown() override {
        ui::SetGmaPreviewWindowsFactory({});
        SettingsTest::TearDown();
    }
    // Searches the form's Qt children, so it gives null while the form has no holder.
    static TFWINDOWHOLDER* list(TFPREVIEWGMA& form) { return form.findChild<TFWINDOWHOLDER*>(); }
};

TEST_F(PreviewWithWindows, AddNumbersTheRecordOriginalAddsTheUnmappedPictureAndAWindowLoadsItsRecordBack) {
    TFPREVIEWGMA form(d);
    GmaSettings record = d.Data.Gma;
    // The old number is there to be replaced: with no windows in the list yet, "Photo [7]" becomes
    // "Photo [0]", both in the window title and in the working record.
    record.description.set("Photo [7]");
    form.LoadRecord(record);
    ASSERT_TRUE(form.btnAdd->isEnabled());
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    TFWINDOWHOLDER* windows = list(form);
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(windows->isVisible()) << "adding shows the list";
    ASSERT_EQ(windows->windows().size(), 1u);
    EXPECT_EQ(windows->windows()[0]->title(), "Photo [0]");
    EXPECT_EQ(form.Working().description.str(), "Photo [0]");
    EXPECT_EQ(windows->windows()[0]->proof(), form.SoftProof());
    EXPECT_FALSE(form.btnAdd->isEnabled()) << "until the preview is recomputed";

    QTest::mouseClick(form.btnOriginal, Qt::LeftButton);
    ASSERT_EQ(windows->windows().size(), 2u);
    EXPECT_TRUE(windows->windows()[1]->isOriginal());
    EXPECT_EQ(windows->windows()[1]->title(), "Original");

    // Another record in the preview; the first window brings its own back.
    GmaSettings other = record;
    other.description.set("Other");
    other.saturation = 0.9;
    form.LoadRecord(other);
    QTest::mouseClick(windows->windows()[0]->imgProof, Qt::LeftButton);
    EXPECT_EQ(form.Working().description.str(), "Photo [0]");
    // The saturation shows that the whole record came back and not just its name, since the
    // preview held 0.9 a moment before.
    EXPECT_EQ(form.Working().saturation, record.saturation);
    EXPECT_FALSE(form.btnAdd->isEnabled()) << "a window's record is not added again";
    EXPECT_EQ(windows->appliedText(), "Photo [0]");
}

TEST_F(PreviewWithWindows, ListShowsTheWindowsAndTheGraphFollowsTheAnchor) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    QTest::mouseClick(form.btnList, Qt::LeftButton);
    EXPECT_TRUE(list(form)->isVisible());
    EXPECT_EQ(list(form)->itemsText(), "Items: 0");
    QTest::mouseClick(form.btnGraph, Qt::LeftButton);
    auto* graph = form.findChild<TFCOLORGRAPH*>();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    // Kept for its pixel format. QImage comparison takes the format into account, so the freshly
    // drawn picture is converted to the format the label's pixmap yields.
    const QImage before = graph->imgGraph->pixmap().toImage();
    // The graph window is already open, so it must redraw by itself when the anchor changes.
    form.SelectColour(Rgb{0, 0, 255});
    EXPECT_EQ(graph->imgGraph->pixmap().toImage(),
              ColourGraphPicture(form.Working(), form.Selected().anchor, kColourGraphWidth, kColourGraphHeight)
                  .convertToFormat(before.format()));
}

// The profile from SetUp holds two records, so two windows are expected, numbered by their place
// in the list.
TEST_F(PreviewWithWindows, AddAllMakesAWindowForEveryPrintMode) {
    TFPREVIEWGMA form(d);
    form.LoadRecord(d.Data.Gma);
    form.AddAllClick();
    std::vector<std::string> titles;
    for (const TFGMAWINDOW* w : list(form)->windows()) titles.push_back(w->title().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Default [0]", "Vivid [1]"}));
}

}  // namespace
}  // namespace nj4
