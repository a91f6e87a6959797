// The GMA window list and its windows: adding from the preview (numbered
// titles, the original), applying a window, the list's commands (clear,
// open and save GMW files, tile, small and large), the edge snap while
// dragging, the colour graph's pictures, and the sample wizard up to the
// sheet handed to the print callback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "Drivers/Gamut/tools/colour_graph_form.h"
#include "Drivers/Gamut/tools/gma_preview_edit.h"
#include "Drivers/Gamut/tools/gma_window_form.h"
#include "Drivers/Gamut/tools/gma_window_layout.h"
#include "Drivers/Gamut/tools/gmw_file.h"
#include "Drivers/Gamut/tools/lab_image_print.h"
#include "Drivers/Gamut/tools/print_wizard_form.h"
#include "Drivers/Gamut/tools/window_holder_form.h"
#include "Drivers/ui/mm_num_edit.h"
#include "platform/ini.h"
#include "tests/Gamut/gamut_fixtures.h"
#include "tests/support/qt_window_test.h"

namespace nj4 {
namespace {

using platform::Button;
namespace fs = std::filesystem;

// A profile with a sphere gamut and three print modes (two share a name).
fs::path WriteProfile(const fs::path& folder) {
    // The gamut is written first and the ini file is then opened on the same path, so the sections
    // below join the gamut in one profile file.
    const fs::path file = folder / "Glossy.icc";
    SaveGamutToIni(file, test::SphereGrid(40));
    platform::IniFile ini(file);
    const char* names[] = {"Default", "Photo", "Default"};
    for (int i = 0; i < 3; ++i) {
        GmaSettings g = DefaultGmaSettings();
        g.description.set(names[i]);
        g.intent = i;
        // Saturation comes out as 0.1, 0.3 and 0.5. The two modes called "Default" therefore
        // differ, and a test can tell from the value which section was loaded.
        g.saturation = 0.1 + 0.2 * i;
        SaveGmaSection(g, "GMA_" + std::to_string(i), ini);
    }
    ini.save();
    return file;
}

// Makes a picture whose channels run in different directions, so the pixels cover a wide spread of
// colours. Both sides must be at least 2, because the steps divide by w - 1 and h - 1.
ColourPicture Gradient(int w, int h) {
    ColourPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.at(x, y);
            // Integer division reaches both ends exactly: with w = 60, column 0 gives 0, column 30
            // gives 129 and column 59 gives 255.
            px[0] = std::uint8_t(x * 255 / (w - 1));
            px[1] = std::uint8_t(y * 255 / (h - 1));
            px[2] = std::uint8_t(255 - x * 255 / (w - 1));
        }
    return p;
}

// The name and the contrast are the marks by which tests recognise a record after it has been
// saved, loaded or copied; everything else stays at the defaults.
GmaSettings Record(const std::string& description, double contrast) {
    GmaSettings g = DefaultGmaSettings();
    g.description.set(description);
    g.contrast = contrast;
    return g;
}

// Common ground for the list tests. The order of the members matters: the profile is written into
// the home folder of w, and the list holds on to the source, which in turn is built on core and
// preview. Destruction runs backwards, so the list goes before the things it uses.
struct WindowList : ::testing::Test {
    test::WindowTest w;
    ColourCore core;
    PreviewState preview;
    fs::path profile = WriteProfile(w.home.path());
    test::TempDir host;
    std::unique_ptr<SoftProofSource> source;
    std::unique_ptr<TFWINDOWHOLDER> list;
    std::vector<std::string> edited;
    int previewShown = 0;

    void SetUp() override {
        // Each step builds on the one before: the profile fills the colour core, the picture is
        // set with that core's colour state, the palette is remapped, and only then are the source
        // and the list made from the results.
        LoadProfileGma(core, profile);
        SetPreviewImage(preview, core.colour, Gradient(60, 40), 320, 320);
        RemapPreviewPalette(preview, core);
        source = std::make_unique<SoftProofSource>(core, preview);
        list = std::make_unique<TFWINDOWHOLDER>(*source, host.path());
        // The hooks stand in for the preview window. One logs the name of each record handed over
        // for editing, the other counts requests to show the preview, so a test can tell applying
        // from editing.
        list->hooks.editRecord = [this](const GmaSettings& g) { edited.push_back(g.description.str()); };
        list->hooks.showPreview = [this] { ++previewShown; };
        list->show();
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const TFGMAWINDOW* win : list->windows()) t.push_back(win->title().toStdString());
        return t;
    }
    // Collects the texts of all recorded prompts, oldest first. File dialogs are among them with
    // their titles, so a comparison with the whole vector also proves that no further prompt
    // appeared.
    std::vector<std::string> asked() const {
        std::vector<std::string> texts;
        for (const auto& q : w.ui->questions()) texts.push_back(q.text);
        return texts;
    }
};

TEST_F(WindowList, AddNumbersTheWorkingRecordAndPlacesWindowsSmallAtTheCascade) {
    EXPECT_EQ(list->windowTitle(), "GMA Window List");
    EXPECT_EQ(list->itemsText(), "Items: 0");
    EXPECT_FALSE(list->tbOpen->isEnabled());
    EXPECT_FALSE(list->tbSave->isEnabled());

    // Kept for the last check: numbering changes the record passed to AddFromPreview, which here
    // is a local one, and must not reach the one in the colour core.
    const std::string previewRecord = core.gma.working.description.str();
    GmaSettings working = Record("Photo [2]", 0.3);
    // The record starts with a number of its own, "[2]". The first window is still "Photo [0]", so
    // an existing number is replaced and not followed by a second one.
    for (int i = 0; i < 4; ++i) list->AddFromPreview(working);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Photo [0]", "Photo [1]", "Photo [2]", "Photo [3]"}));
    TFGMAWINDOW* fifth = list->AddFromPreview(working);
    EXPECT_EQ(working.description.str(), "Photo [4]") << "the working record takes the number too";
    EXPECT_EQ(fifth->record().description.str(), "Photo [4]");
    EXPECT_EQ(fifth->record().contrast, 0.3);
    EXPECT_TRUE(fifth->isSmall());
    EXPECT_EQ(fifth->imgProof->size(), QSize(30, 20)) << "small shows half the 60 x 40 proof";
    // The first window sits at the origin, so the fifth is four steps along in both directions.
    EXPECT_EQ(fifth->pos(), QPoint(4 * kCascadeStep, 4 * kCascadeStep));
    EXPECT_EQ(list->itemsText(), "Items: 5");
    EXPECT_TRUE(list->tbOpen->isEnabled());
    EXPECT_TRUE(list->tbSave->isEnabled());

    // The window keeps its own copy: the soft proof under its record.
    const QImage proof = fifth->proof();
    // The expected picture is computed afresh from the window's record, which ties what is shown
    // to the settings stored with it.
    EXPECT_EQ(proof, DisplayImage(*source->proof(fifth->record())));
    EXPECT_EQ(core.gma.working.description.str(), previewRecord) << "the preview's working record is left as it was";
}

TEST_F(WindowList, TheOriginalShowsTheUnmappedPictureAndCannotBeApplied) {
    TFGMAWINDOW* original = list->AddOriginal(Record("Photo", 0.3));
    EXPECT_EQ(original->title(), "Original");
    EXPECT_EQ(original->record().method, kOriginalMethod);
    EXPECT_FALSE(original->btnEdit->isEnabled());
    EXPECT_EQ(original->proof(), DisplayImage(*source->original()));
    // Without this check the equality above would prove little, since a mapping that changed
    // nothing would give the same picture for both.
    EXPECT_NE(original->proof(), DisplayImage(*source->proof(core.gma.working)));
    // On an ordinary window this click applies the record; here no hook may run and the applied
    // text must stay empty.
    QTest::mouseClick(original->imgProof, Qt::LeftButton);
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(list->appliedText(), "");
}

TEST_F(WindowList, ClickingAWindowAppliesItsRecordAndEditAlsoShowsThePreview) {
    GmaSettings working = Record("Vivid", 0.2);
    TFGMAWINDOW* a = list->AddFromPreview(working);
    TFGMAWINDOW* b = list->AddFromPreview(working);
    // A click on the picture hands over the record but leaves the preview where it is; the Edit
    // button further down does both.
    QTest::mouseClick(a->imgProof, Qt::LeftButton);
    EXPECT_EQ(edited, std::vector<std::string>{"Vivid [0]"});
    EXPECT_EQ(previewShown, 0);
    EXPECT_EQ(list->appliedText(), "Vivid [0]");
    QTest::mouseClick(b->btnEdit, Qt::LeftButton);
    EXPECT_EQ(edited.back(), "Vivid [1]");
    EXPECT_EQ(previewShown, 1);
    EXPECT_EQ(list->appliedText(), "Vivid [1]");
    // No window is named here: the command works on the current one and must show the preview
    // again, which raises the count from 1 to 2.
    list->actEditCurrent->trigger();
    EXPECT_EQ(previewShown, 2);
}

TEST_F(WindowList, ClearingAsksFirstAndSaysWhenThereIsNothingToClose) {
    // With an empty list the command only gives a message, so no answer has to be queued for it.
    list->actClear->trigger();
    EXPECT_EQ(asked(), std::vector<std::string>{"No Windows to Close!"});
    GmaSettings working = Record("A", 0.2);
    list->AddFromPreview(working);
    list->AddFromPreview(working);
    // Answers are queued before the call because the question is put and answered inside ClearAll.
    // No must leave both windows in place.
    w.ui->pushAnswer(Button::No);
    list->ClearAll();
    EXPECT_EQ(asked().back(), "Are you sure you want to close current windows?");
    EXPECT_EQ(list->windows().size(), 2u);
    w.ui->pushAnswer(Button::Yes);
    list->ClearAll();
    EXPECT_TRUE(list->windows().empty());
    EXPECT_EQ(list->itemsText(), "Items: 0");
    EXPECT_FALSE(list->tbSave->isEnabled());
}

TEST_F(WindowList, SavingWritesTheVisibleWindowsInOrder) {
    // These windows get a blank picture directly, since saving concerns the records and no soft
    // proof is needed.
    for (const char* name : {"First", "Hidden", "Third"})
        list->AddWindow(Record(name, 0.5), QImage(10, 10, QImage::Format_RGB32));
    list->windows()[1]->hide();
    const fs::path file = host.path() / "three.gmw";
    w.ui->pushText((host.path() / "three").string());  // the extension is added
    list->actSave->trigger();
    EXPECT_EQ(w.ui->questions().back().text, "Save Gamut Mapping Windows");
    const GmwContents back = ReadGmwFile(file);
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[0].description.str(), "First");
    EXPECT_EQ(back.records[1].description.str(), "Third");
    EXPECT_EQ(back.profileName, "Glossy.icc");
    const platform::IniFile ini(file);
    // The hidden window is left out altogether: the count is 2 and there is no third section, so
    // the saved records are numbered without a gap.
    EXPECT_EQ(ini.readInteger(kGmwWindowsSection, kGmwCount, 0), 2);
    EXPECT_FALSE(ini.sectionExists("GMW_2"));
}

TEST_F(WindowList, AFileForAnotherProfileShowsTheErrorAndStillLoads) {
    const fs::path file = host.path() / "other.gmw";
    // The profile is given with a folder, but the message expected below shows just "Matte.icc"
    // beside "Glossy.icc". The mismatch is reported and does not stop the loading.
    WriteGmwFile(file, "/elsewhere/Matte.icc", {Record("Soft", 0.1), Record("Hard", 0.9)});
    list->AddWindow(Record("Old", 0.5), QImage(10, 10, QImage::Format_RGB32));
    const GmaSettings workingBefore = core.gma.working;
    w.ui->pushText(file.string());
    list->actOpen->trigger();
    // The dialog title and the mismatch message are the only prompts, so the old window is
    // replaced without a question about clearing.
    EXPECT_EQ(asked(), (std::vector<std::string>{"Open Gamut Mapping Windows",
                                                 "These GMA Windows where created for a different profile!\r\r"
                                                 "Matte.icc\rGlossy.icc"}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Soft", "Hard"})) << "the old windows are freed";
    EXPECT_EQ(list->windows()[1]->record().contrast, 0.9);
    // The pictures of loaded windows match proofs made now with the current profile, even though
    // the file names another one.
    EXPECT_EQ(list->windows()[1]->proof(), DisplayImage(*source->proof(Record("Hard", 0.9))));
    EXPECT_EQ(core.gma.working.contrast, workingBefore.contrast);
    EXPECT_EQ(list->windows()[1]->pos().y(), 0) << "tiled: side by side";
    EXPECT_EQ(list->windows()[1]->pos().x(), list->windows()[0]->width());

    // The same profile loads without a word; a file without windows warns and keeps the list.
    w.ui->clear();
    // This overwrites the same file, now with the full path of the loaded profile.
    WriteGmwFile(file, profile, {Record("Same", 0.4)});
    list->OpenList(file);
    EXPECT_TRUE(asked().empty());
    WriteGmwFile(file, profile, {});
    list->OpenList(file);
    EXPECT_EQ(asked(), std::vector<std::string>{"This file does not contain any GMA Windows"});
    // A file with no records must be turned down before the present windows are removed, or the
    // list would end up empty here.
    EXPECT_EQ(titles(), std::vector<std::string>{"Same"});
}

TEST_F(WindowList, AddAllTakesThePrintModesAndAsksToClearFirst) {
    list->AddWindow(Record("Old", 0.5), QImage(10, 10, QImage::Format_RGB32));
    // Yes removes "Old" before the modes are added, which is why it is missing from the titles and
    // the numbers begin at 0.
    w.ui->pushAnswer(Button::Yes);
    list->actAddAll->trigger();
    EXPECT_EQ(asked(), std::vector<std::string>{"Clear current Windows first?"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Default [0]", "Photo [1]", "Default [2]"}));
    // The third mode was written with 0.1 + 0.2 * 2 = 0.5, yet its window has the 0.1 of the first
    // "Default".
    EXPECT_NEAR(list->windows()[2]->record().saturation, 0.1, 1e-9) << "a shared name loads the first section";
    EXPECT_EQ(list->windows()[1]->pos(), QPoint(kCascadeWindowsStep, kCascadeWindowsStep)) << "then cascaded";
}

TEST_F(WindowList, LargeWindowsShowTheWholeProofAndAreTiledAgain) {
    // A narrow list makes the panel width matter for the tiling, as the windows may have to wrap
    // into further rows.
    list->resize(300, 400);
    GmaSettings working = Record("T", 0.4);
    for (int i = 0; i < 3; ++i) list->AddFromPreview(working);
    list->actLarge->trigger();
    for (const TFGMAWINDOW* win : list->windows()) EXPECT_EQ(win->imgProof->size(), QSize(60, 40));
    std::vector<WindowBox> boxes;
    // The boxes take the window sizes after the switch to large. The expected places are worked
    // out from those sizes and the panel width, so no frame or caption size is fixed in the test.
    for (const TFGMAWINDOW* win : list->windows()) boxes.push_back({0, 0, win->width(), win->height()});
    const auto places = TilePlaces(boxes, list->panel()->width());
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(list->windows()[i]->pos(), QPoint(places[i].x, places[i].y)) << i;
    list->actSmall->trigger();
    EXPECT_EQ(list->windows()[0]->imgProof->size(), QSize(30, 20));
    // One window's own toggle: up shows the whole proof, down half.
    QTest::mouseClick(list->windows()[1]->btnSize, Qt::LeftButton);
    EXPECT_FALSE(list->windows()[1]->isSmall());
    EXPECT_EQ(list->windows()[1]->imgProof->size(), QSize(60, 40));
    EXPECT_EQ(list->windows()[0]->imgProof->size(), QSize(30, 20));
}

// Sends a press, a move and a release to the window's own panel.
void Drag(QWidget& window, QPoint from, QPoint to) {
    // The global position is worked out from where the window stands when the event is sent, so
    // press and move must go out in order. sendEvent returns after the event has been handled, and
    // the new position can be read straight away.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), window.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&window, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    // No button is held any more at the release, hence the empty button state.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(WindowList, ADraggedWindowSnapsToItsNeighbourAndStaysInThePanel) {
    // The windows are wider than their 120 pixel pictures may suggest, so the sums below use
    // a->width() and not a fixed number.
    TFGMAWINDOW* a = list->AddWindow(Record("A", 0.5), QImage(120, 80, QImage::Format_RGB32));
    TFGMAWINDOW* b = list->AddWindow(Record("B", 0.5), QImage(120, 80, QImage::Format_RGB32));
    a->move(0, 0);
    b->move(300, 200);
    // Drag b so that its left edge lands 4 pixels right of a's right edge, overlapping vertically.
    const QPoint grab(5, 5);
    // From (300, 200) this offset would put b at (a->width() + 4, 10). The snap takes away the 4
    // pixels across, while the 10 down must stay as it is.
    Drag(*b, grab, grab + QPoint(a->width() + 4 - 300, 10 - 200));
    EXPECT_EQ(b->pos(), QPoint(a->width(), 10));
    Drag(*b, grab, grab + QPoint(-500, -500));
    // Unchecked, the move would end at negative coordinates; it has to stop at the panel's corner.
    EXPECT_EQ(b->pos(), QPoint(0, 0));
}

TEST(ColourGraph, AnchorLinesParameterLinesAndTheNearestAnchor) {
    test::WindowTest w;
    GmaSettings g = DefaultGmaSettings();
    g.anchors[2].params[kParamPolarBlend] = 0.5;
    g.anchors[2].params[kParamHueShift] = -0.5;
    // At 360 pixels wide one pixel is one degree of hue, so xOf can use an anchor's hue in degrees
    // directly as its column.
    const int width = 360, height = 200;
    const QImage graph = ColourGraphPicture(g, 2, width, height);
    const auto xOf = [&](int anchor) { return int(std::lround(g.anchors[anchor].hue / kRadiansPerDegree)); };
    const auto colourOf = [&](int anchor) {
        // An anchor's colour keeps red in the lowest byte, then green, then blue, so it is taken
        // apart before qRgb can build a comparable pixel.
        const auto c = std::uint32_t(g.anchors[anchor].color);
        return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    // Anchor lines in their colours; the nearest two pixels wide.
    EXPECT_EQ(graph.pixel(xOf(5), 10), colourOf(5));
    EXPECT_NE(graph.pixel(xOf(5) + 1, 10), colourOf(5));
    EXPECT_EQ(graph.pixel(xOf(2) + 1, 10), colourOf(2));
    // The red polar blend line peaks at the anchor, the black hue shift dips.
    EXPECT_EQ(ColourGraphY(0.5, height), 50);
    EXPECT_EQ(ColourGraphY(-0.5, height), 150);
    const int between = (xOf(6) + xOf(7)) / 2;  // both 0 there: the lines lie on the middle
    // Both curves share this row, so either colour is accepted and the test does not depend on
    // which is drawn last.
    EXPECT_TRUE(graph.pixel(between, height / 2) == qRgb(0, 0, 0) ||
                graph.pixel(between, height / 2) == qRgb(255, 0, 0));
    const int slope = (xOf(1) + xOf(2)) / 2;  // half way up to 0.5: y near 75 in red
    bool red = false, black = false;
    // The value here is about 0.25, which is row 75, and -0.25 is row 125 for the black line. A
    // band of five rows either side allows for rounding of the columns and the curve.
    for (int y = 70; y <= 80; ++y) red |= graph.pixel(slope, y) == qRgb(255, 0, 0);
    for (int y = 120; y <= 130; ++y) black |= graph.pixel(slope, y) == qRgb(0, 0, 0);
    EXPECT_TRUE(red);
    EXPECT_TRUE(black);
    // A grey grid line at every twentieth of the height.
    EXPECT_EQ(graph.pixel(between, height / 20), qRgb(192, 192, 192));

    ColorState colour;
    const QImage strip = ColourGraphHueStrip(colour, 360, 20);
    // The strip is 360 pixels wide as well, so column 90 must show the hue kPi / 2.
    const Rgb at90 = JAB_To_RGB(colour, FromPolar({kPi / 2, 15 * kRadiansPerDegree, 100}));
    EXPECT_EQ(strip.pixel(90, 10), qRgb(at90.r, at90.g, at90.b));

    TFCOLORGRAPH form(colour);
    EXPECT_EQ(form.windowTitle(), "Color Specific Parameters");
    form.ShowGraph(g, 2);
    // QImage compares unequal when the formats differ, so the pixmap's image is brought to the
    // format of the graph first.
    EXPECT_EQ(form.imgGraph->pixmap().toImage().convertToFormat(QImage::Format_RGB32), graph);
}

// Adds a print callback that keeps what it is given. Each call's kind is logged, and for a bitmap
// the pixels and resolution are stored for later comparison.
struct SampleWizard : WindowList {
    int printed = 0;
    QImage printedSheet;
    int printedDpi = 0;
    std::vector<int> kinds;
    PreviewPrintCallback print = [this](std::int32_t kind, const nj4_bitmap* bitmap, std::int32_t h, std::int32_t v) {
        kinds.push_back(kind);
        // Other kinds are logged but not counted as printed, so a test print leaves the counter at
        // 0.
        if (kind != kPreviewPrintBitmap) return;
        ++printed;
        EXPECT_EQ(h, v);
        printedDpi = h;
        printedSheet = QImage(nj4_bitmap_width(bitmap), nj4_bitmap_height(bitmap), QImage::Format_RGB32);
        // The rows are copied one by one, four bytes a pixel, because the two images need not have
        // the same row stride. The copy lets tests look at the sheet after the callback has
        // returned.
        for (int y = 0; y < printedSheet.height(); ++y)
            std::memcpy(printedSheet.scanLine(y), nj4_bitmap_row_const(bitmap, y),
                        std::size_t(printedSheet.width()) * 4);
    };
    std::vector<GmaSettings> records = {Record("One", 0.2), Record("Two", 0.8), Record("Three", 0.5)};
};

TEST_F(SampleWizard, TheLayoutFollowsEveryChange) {
    Tfprintwiz wizard(*source, records, host.path() / "GMW0003.GMW", print, host.path());
    EXPECT_EQ(wizard.windowTitle(), "Print GMA Samples (GMW0003.GMW)");
    EXPECT_EQ(wizard.layout().tileWidth, 240);
    // The 60 x 40 preview picture gives a proof 40 pixels high, and the label below it takes
    // another 40.
    EXPECT_EQ(wizard.layout().tileHeight, 40 + 40);
    EXPECT_EQ(wizard.layout().gap, 120);
    EXPECT_EQ(wizard.lblArrangement->text(), "3 x 1 tiles.");
    const int beeps = w.ui->beeps();
    QTest::mouseClick(wizard.btnLarge, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(wizard.edTile->Value(), 76.2);
    // The tile stays 240 pixels wide but is now 3 inches, so the resolution drops from 240 to 80
    // pixels an inch and the same half inch gap shrinks from 120 to 40 pixels.
    EXPECT_EQ(wizard.layout().gap, 40);
    EXPECT_GT(w.ui->beeps(), beeps);
    wizard.cbInclude->setChecked(true);
    // Including the header adds its height of 120 pixels to every tile.
    EXPECT_EQ(wizard.layout().tileHeight, 40 + 40 + 120);
    wizard.edGap->SetValue(0);
    wizard.edGap->AcceptText();
    // The unit typed in the field counts: 2 inches at 80 pixels an inch are 160 pixels.
    wizard.edGap->setText("2 in");
    wizard.edGap->AcceptText();
    EXPECT_EQ(wizard.layout().gap, 160);
    wizard.rbRoll->setChecked(true);  // the preview's sheet width, 200 mm at load
    // 200 mm / 25.4 * 80 is 629.9, rounded to 630.
    EXPECT_EQ(wizard.layout().page, 630);
    preview.mediaWidth = 0;  // a host sheet width of 0: 1200 mm
    // Roll is already checked, so checking it again would do nothing. Going through Letter makes
    // the wizard read the changed sheet width, and 1200 mm then gives 3779.5, rounded to 3780.
    wizard.rbLetter->setChecked(true);
    wizard.rbRoll->setChecked(true);
    EXPECT_EQ(wizard.layout().page, 3780);
    // Pages move with Back and Next.
    EXPECT_FALSE(wizard.btnBack->isEnabled());
    QTest::mouseClick(wizard.btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard.page(), 1);
    // Next is off here because this is the last page.
    wizard.setPage(4);
    EXPECT_FALSE(wizard.btnNext->isEnabled());
}

TEST_F(SampleWizard, TheHeaderComesFromTheClipboardOnlyWhenItHoldsAPicture) {
    Tfprintwiz wizard(*source, records, host.path() / "GMW0001.GMW", print, host.path());
    const QImage before = wizard.header();
    QApplication::clipboard()->setText("not a picture");
    QTest::mouseClick(wizard.btnPaste, Qt::LeftButton);
    EXPECT_EQ(asked(), std::vector<std::string>{"Clipboard does not contain a valid graphic!"});
    EXPECT_EQ(wizard.header(), before);
    // The shape differs from the 240 x 120 header, so the size check below fails if the
    // proportions were kept or the picture was not scaled.
    QImage red(480, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    QApplication::clipboard()->setImage(red);
    QTest::mouseClick(wizard.btnPaste, Qt::LeftButton);
    EXPECT_EQ(wizard.header().size(), QSize(240, 120)) << "stretched to the header size";
    EXPECT_EQ(wizard.header().pixel(120, 60), qRgb(255, 0, 0));

    // Loaded from a file, stretched the same way; Copy puts it on the clipboard.
    QImage blue(120, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const fs::path file = host.path() / "header.png";
    ASSERT_TRUE(blue.save(QString::fromStdString(file.string())));
    w.ui->pushText(file.string());
    QTest::mouseClick(wizard.btnLoad, Qt::LeftButton);
    EXPECT_EQ(w.ui->questions().back().text, "Select Header Bitmap (240 x 120 pixels)");
    EXPECT_EQ(wizard.header().size(), QSize(240, 120));
    EXPECT_EQ(wizard.header().pixel(10, 10), qRgb(0, 0, 255));
    // Emptied first, as the red picture is still there and must not be mistaken for the result of
    // Copy.
    QApplication::clipboard()->clear();
    QTest::mouseClick(wizard.btnCopy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), wizard.header());
}

TEST_F(SampleWizard, PrintingHandsTheLabSheetToTheCallbackAtTheTileResolution) {
    Tfprintwiz wizard(*source, records, host.path() / "GMW0002.GMW", print, host.path());
    wizard.date = "24/12/2026";
    QTest::mouseClick(wizard.btnTest, Qt::LeftButton);
    // Checked before the real print, because that adds its own kinds to the same vector.
    EXPECT_EQ(kinds, std::vector<int>{1}) << "test1234 reaches the callback with kind 1";
    QTest::mouseClick(wizard.btnPrint, Qt::LeftButton);
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(printedDpi, 240) << "240 pixels a 1 inch tile";
    const SampleLayout& l = wizard.layout();
    EXPECT_EQ(printedSheet.size(), QSize(l.sheetWidth, l.sheetHeight));
    EXPECT_EQ(printedSheet, wizard.sheet());
    // The column is 240 + 60 = 300, the middle of the first gap.
    EXPECT_EQ(printedSheet.pixel(l.tileWidth + l.gap / 2, 45), qRgb(128, 128, 255)) << "the ground between tiles";
    // Each tile: the proof centred (240 - 60) / 2 across, then the white label below it.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SampleTile t = l.tiles[i];
        // The sheet carries Lab values, so the comparison uses the Lab proof and not the display
        // picture the windows show.
        const QImage proof = LabImage(*source->labProof(records[i]));
        EXPECT_EQ(printedSheet.copy(t.x + 90, t.y, 60, 40), proof) << i;
        // The label covers rows 40 to 79 of the tile; row 75 at column 200 is near its lower right
        // corner, away from the text.
        EXPECT_EQ(printedSheet.pixel(t.x + 200, t.y + 40 + 35), LabPixel(255, 128, 128)) << "label white " << i;
    }
    EXPECT_EQ(asked().back(),
              "Samples Printed.\rYou can retrieve the sample windows by\rloading the GMW file into the window list.");
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // Printing also leaves the sheet on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), printedSheet);
}

TEST_F(SampleWizard, ASheetTooLargeToMakeIsReportedAndNothingPrints) {
    Tfprintwiz wizard(*source, records, host.path() / "GMW0001.GMW", print, host.path());
    // The limit is raised first so that the field can take the huge value. At 240 pixels an inch
    // the gap comes to about 945 million pixels, far more than an image can be made for.
    wizard.edGap->SetMaxValue(1e9);
    wizard.edGap->SetValue(1e8);  // tiles a hundred kilometres apart
    wizard.rbRoll->setChecked(true);
    wizard.Recompute();
    wizard.rbLetter->setChecked(true);
    wizard.Print();
    EXPECT_EQ(asked().back(), "Unable to generate preview!");
    // The callback must never have received a bitmap, since the sheet could not be made.
    EXPECT_EQ(printed, 0);
}

TEST_F(SampleWizard, PrintSamplesWritesTheWindowsToTheNextSampleFile) {
    // Files with the first two numbers exist already, so the next sample file has to be number 3
    // and these two are not overwritten.
    std::ofstream(host.path() / "GMW0001.GMW") << "taken";
    std::ofstream(host.path() / "GMW0002.GMW") << "taken";
    for (const auto& r : records) list->AddWindow(r, QImage(10, 10, QImage::Format_RGB32));
    // This has to be set up before PrintSamples, which shows the wizard as a modal dialog and
    // returns only once it closes. Print ends the dialog, as its accepted result in the test above
    // shows.
    test::WhenModalShown([](QWidget* modal) {
        auto* wizard = qobject_cast<Tfprintwiz*>(modal);
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->windowTitle(), "Print GMA Samples (GMW0003.GMW)");
        wizard->Print();
    });
    list->PrintSamples();
    const GmwContents back = ReadGmwFile(host.path() / "GMW0003.GMW");
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_EQ(back.records[2].description.str(), "Three");
}

}  // namespace
}  // namespace nj4
