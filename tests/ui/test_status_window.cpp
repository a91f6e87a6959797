// The status window offscreen: a sample job drives it through the job entry
// points; its labels, pictures, graph and buttons against the status model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <filesystem>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/model_status.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/status/composite_preview.h"
#include "Drivers/status/separation_view.h"
#include "Drivers/status/status_model.h"
#include "tests/support/job_steps.h"
#include "Drivers/ui/print_status_form.h"
#include "Drivers/ui/qt_job_windows.h"
#include "Drivers/ui/rgb_image.h"
#include "platform/spooler.h"
#include "qt_window_test.h"

namespace nj4::ui {
namespace {

using platform::Button;
using status::Rgb;

// The alpha value is dropped, so a pixel of any image format compares directly with the Rgb values
// of the status pictures.
Rgb pixel(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}

// findChild searches the whole tree below the form and matches the object name and the class
// together. Renaming a widget, or giving it another class, makes the lookup return null, and the
// check then reports the name.
template <typename T>
T* child(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString text(QWidget& form, const char* label) { return child<QLabel>(form, label)->text(); }

// A job of the driver through its entry points, into a file, with the
// job's windows: direct ink values, so no tables are needed.
class StatusWindowJob : public ::testing::Test {
protected:
    // At the 300 dpi of the sample job these dots make 1.00 x 0.80 inches, which the job size
    // label is checked against.
    static constexpr std::int32_t kW = 300, kH = 240;

    // Order matters here: the job windows are made before the status, because MakeJobStatus is
    // given them. UiOverride hands the job's questions to the test's own ui, where answers can be
    // queued and questions read back.
    void SetUp() override {
        test::TestApplication();
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
        d.UiOverride = w.ui;
        d.Windows = MakeJobWindows();
        d.Status = MakeJobStatus(d.Windows);
        d.Data.OutputFile.set(output.string());
    }
    // The reference cast throws std::bad_cast if the driver holds another kind of status, so a
    // wrong setup fails here and not in a later check.
    ModelStatus& status() { return dynamic_cast<ModelStatus&>(*d.Status); }
    Tprintstatusform* form() {
        // Hidden forms are skipped, so null means no status window is on screen. The tests rely on
        // this after the job has ended, when they look the form up again instead of using the old
        // pointer.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<Tprintstatusform*>(top); f && f->isVisible()) return f;
        return nullptr;
    }
    // Source row r (code 0: cyan, magenta, yellow amounts): cyan rises
    // across the row, magenta down the page.
    std::uint8_t printRows(std::int32_t first, std::int32_t end) {
        // The yellow amounts and the ink codes stay 0 for the whole job, and only cyan and magenta
        // vary.
        std::vector<std::uint8_t> cyan(kW), magenta(kW), none(kW, 0), code(kW, 0);
        for (std::int32_t r = first; r < end; ++r) {
            for (std::int32_t x = 0; x < kW; ++x) {
                // Dividing by kW - 1 makes the ramp reach both ends: x = 0 gives 0, x = 149 gives
                // 127 and x = 299 gives 255.
                cyan[x] = std::uint8_t(x * 255 / (kW - 1));
                // One value for the whole row: row 0 gives 0, row 96 gives 102 and row 239 gives
                // 255.
                magenta[x] = std::uint8_t(r * 255 / (kH - 1));
            }
            // Each source row is passed twice, first with -1 as the last argument and then with
            // its own number. A nonzero result from either call ends the loop and is reported as
            // 1.
            if (PrintRow(d, cyan.data(), magenta.data(), none.data(), code.data(), kW, -1) != 0) return 1;
            if (PrintRow(d, cyan.data(), magenta.data(), none.data(), code.data(), kW, r) != 0) return 1;
        }
        return 0;
    }
    void startJob() { test::StartDirectInkJob(d, kW, kH, "sample", "sample"); }
    void endJob() { test::EndJob(d); }

    // The order of the members matters: output is built from the home directory of w, so w comes
    // first. The driver comes last and is therefore destroyed first, while the directory and the
    // environment variable are still in place.
    test::WindowTest w;
    test::ScopedEnv windows{"OSTRANDRIP_STATUS", "window"};
    std::filesystem::path output = w.home.path() / "sample.prn";
    Driver d;
};

TEST_F(StatusWindowJob, SampleJobDrivesTheWindowWithTheModelsTextsAndPictures) {
    // This window stands in for the host application, whose windows must be locked during the job
    // and released after it.
    QWidget host;
    host.setWindowTitle(QStringLiteral("host"));
    host.show();
    startJob();
    Tprintstatusform* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Printer Status..."));
    EXPECT_FALSE(host.isEnabled()) << "the host's windows are disabled while the job prints";
    const status::StatusModel& model = status().Model();

    // Three stops: after the first row, partway down and after the last row. The start of each
    // range is the end of the one before (0 to 1, 1 to 97, 97 to 240), so no row is printed twice
    // or left out.
    for (const std::int32_t upTo : {1, 97, kH}) {
        ASSERT_EQ(printRows(upTo == 1 ? 0 : upTo == 97 ? 1 : 97, upTo), 0);
        // Drawn rows reach the window at a refresh, so one is forced before the labels are
        // compared with the model.
        d.Status->ForceRefresh();
        d.Status->Refresh(d.Settings, false);
        // Most labels are compared with the model's own strings, which proves that the window
        // copies them but not that they are right. The scan line, job name and stage are also held
        // against fixed expectations.
        const status::StatusTexts& t = model.texts();
        EXPECT_EQ(text(*f, "label_scanline"), QString::fromStdString(t.scanLine)) << upTo;
        // The label shows the number of the last row printed, counted from 0: "0 / 240", then "96
        // / 240" and finally "239 / 240".
        EXPECT_EQ(t.scanLine, std::to_string(upTo - 1) + " / " + std::to_string(kH));
        EXPECT_EQ(text(*f, "label_jobname"), QStringLiteral("sample"));
        EXPECT_EQ(text(*f, "label_stage"), QStringLiteral("Printing..."));
        EXPECT_EQ(text(*f, "label_sent"), QString::fromStdString(t.sent));
        EXPECT_EQ(text(*f, "label_totalsize"), QString::fromStdString(t.totalSize));
        EXPECT_EQ(text(*f, "label_elapsed"), QString::fromStdString(t.elapsed));
        EXPECT_EQ(text(*f, "label_remaining"), QString::fromStdString(t.remaining));
        EXPECT_EQ(text(*f, "label_throughput"), QString::fromStdString(t.throughput));
        EXPECT_EQ(text(*f, "statusbar_panel"), QString::fromStdString(t.statusBar));
        // The progress bar holds whole numbers, so the model's percentage is cut to an integer
        // before the comparison.
        EXPECT_EQ(child<QProgressBar>(*f, "progressbar")->value(), int(t.percent));

        // The composite preview shows the model's picture, pixel for pixel.
        const QImage shown = f->previewImage();
        const status::RgbPicture& composite = model.compositePicture();
        // The sizes must agree before the loop below, which reads both pictures with the same
        // coordinates.
        ASSERT_EQ(shown.width(), composite.width());
        ASSERT_EQ(shown.height(), composite.height());
        // Differing pixels are counted, so a wrong picture gives one failure with a number instead
        // of one failure for each pixel.
        int differing = 0;
        for (int y = 0; y < composite.height(); ++y)
            for (int x = 0; x < composite.width(); ++x) differing += pixel(shown, x, y) != composite.at(x, y);
        EXPECT_EQ(differing, 0) << upTo;
    }
    EXPECT_EQ(text(*f, "label_res"), QStringLiteral("300 x 300 dpi."));
    EXPECT_EQ(text(*f, "label_jobsize"), QStringLiteral("1.00 x 0.80 in."));
    EXPECT_EQ(text(*f, "label_printername"), QStringLiteral("Encad Novajet 4 Series Driver V2.0"));
    // The composite of the preview planes: paper at the top left, cyan
    // growing to the right, magenta downwards.
    const status::PreviewView p = d.Separation->Preview();
    const status::RgbPicture& composite = model.compositePicture();
    // Three sample points: the top left corner, the top right corner, and the middle of the bottom
    // row.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{p.width - 1, 0}, std::pair{p.width / 2, p.height - 1}}) {
        // The planes are stored row by row without padding, so the width is also the distance
        // between two rows.
        const std::size_t i = std::size_t(y) * p.width + x;
        // Plane 0 is black, but compositePixel takes it last, after cyan, magenta and yellow.
        EXPECT_EQ(composite.at(x, y),
                  status::compositePixel(p.planes[1][i], p.planes[2][i], p.planes[3][i], p.planes[0][i]));
    }
    // These checks do not go through compositePixel, so they would also catch an error in it. Cyan
    // ink takes away red, so red falls towards the right, and magenta takes away green, so green
    // falls down the page.
    EXPECT_GT(composite.at(0, 0).r, 230);
    EXPECT_LT(composite.at(p.width - 1, 0).r, composite.at(0, 0).r);
    EXPECT_LT(composite.at(0, p.height - 1).g, composite.at(0, 0).g);

    // From here on f must not be used, since the window goes away with the job.
    endJob();
    EXPECT_EQ(form(), nullptr) << "the window is gone with the job";
    EXPECT_TRUE(host.isEnabled()) << "and the host's windows are enabled again";
    EXPECT_TRUE(std::filesystem::exists(output));
}

// Abort asks; No goes on, Yes stops the job at the next refresh and the
// printer file is discarded. Closing the window is refused and asks too.
TEST_F(StatusWindowJob, AbortAndCloseAskAndYesStopsTheJobWithNoFileLeft) {
    startJob();
    Tprintstatusform* f = form();
    ASSERT_NE(f, nullptr);
    // Some rows are printed first, so that the abort meets a job that is already under way.
    ASSERT_EQ(printRows(0, 10), 0);

    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    w.ui->pushAnswer(Button::No);
    QTest::mouseClick(child<QPushButton>(*f, "dabort"), Qt::LeftButton);
    d.Status->ForceRefresh();
    d.Status->Refresh(d.Settings, false);
    EXPECT_EQ(d.Settings.Status, 0) << "No goes on";

    w.ui->pushAnswer(Button::No);
    // close() returns false when the widget refuses its close event, and the window must then
    // still be visible.
    EXPECT_FALSE(f->close()) << "closing the window is refused";
    EXPECT_TRUE(f->isVisible());
    // One question came from the Abort button and one from the attempt to close, and both must
    // have the same text and buttons.
    ASSERT_EQ(w.ui->questions().size(), 2u);
    for (const auto& q : w.ui->questions()) {
        EXPECT_EQ(q.text, "Abort Printing?");
        EXPECT_EQ(q.buttons, Button::Yes | Button::No);
    }

    w.ui->pushAnswer(Button::Yes);
    QTest::mouseClick(child<QPushButton>(*f, "dabort"), Qt::LeftButton);
    // The click alone leaves the job status at 0. It is the refresh below that turns the Yes into
    // status 1.
    EXPECT_EQ(d.Settings.Status, 0) << "the abort takes effect at the next refresh";
    d.Status->ForceRefresh();
    d.Status->Refresh(d.Settings, false);
    EXPECT_EQ(d.Settings.Status, 1);
    // The aborted job is wound up by calling the two entry points directly, the printer first and
    // the job after it. Only then is the output file expected to be gone.
    ClosePrinter(d);
    FinalizePrintJob(d);
    EXPECT_FALSE(std::filesystem::exists(output)) << "an aborted job leaves no printer file";
}

// Pause holds the refresh (and so the row entry point) until released; the
// flat button clears the page height, so the totals read 0.
TEST_F(StatusWindowJob, PauseHoldsTheJobAndTheFlatButtonClearsThePageHeight) {
    startJob();
    Tprintstatusform* f = form();
    ASSERT_NE(f, nullptr);
    auto* pause = child<QPushButton>(*f, "dpause");
    // The button stays down after this click, and a second click releases it.
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(status().Model().paused());
    EXPECT_FALSE(status().Model().animationRunning());
    bool released = false;
    // The timer has to be set before Refresh, which does not return while the job is paused. It
    // can fire only because the waiting refresh keeps handling Qt events. The lambda holds
    // references to locals, which is fine as they are still in scope during the wait.
    QTimer::singleShot(60, [&] {
        released = true;
        QTest::mouseClick(pause, Qt::LeftButton);
    });
    d.Status->ForceRefresh();
    d.Status->Refresh(d.Settings, false);  // waits here
    EXPECT_TRUE(released) << "the refresh returned only once Pause was released";
    EXPECT_FALSE(pause->isChecked());

    // Five rows are printed, so the last one has number 4, the first figure of the "4 / 0"
    // expected below.
    ASSERT_EQ(printRows(0, 5), 0);
    QTest::mouseClick(child<QToolButton>(*f, "flatbutton"), Qt::LeftButton);
    d.Status->ForceRefresh();
    d.Status->Refresh(d.Settings, false);
    // The click reaches the job's settings as well as the label, so the height is checked in both
    // places.
    EXPECT_EQ(d.Settings.OutHeight, 0);
    EXPECT_EQ(text(*f, "label_scanline"), QStringLiteral("4 / 0"));
    endJob();
}

// A window on its own over a small preview the test fills.
class StatusWindowForm : public ::testing::Test {
protected:
    // A preview of 4 x 2 pixels, so each filled plane below holds 8 bytes, row 0 first.
    static constexpr int kPw = 4, kPh = 2;
    void SetUp() override { test::TestApplication(); }
    void open(int inkSet, int inks) {
        preview.width = kPw;
        preview.height = kPh;
        preview.separationInks = inks;
        // Channels beyond the job's inks get a null plane. With 6 inks, planes 0 to 5 are set, and
        // 6 and 7 are null.
        for (int i = 0; i < kInkChannels; ++i) preview.planes[i] = i < inks ? planes[i].data() : nullptr;
        // When a test opens a second window, the new form is built before the old one is
        // destroyed, and setView then moves the model over to the new one.
        form = std::make_unique<Tprintstatusform>(context);
        model.setView(form.get());
        status::StatusInputs in;
        in.inkSet = inkSet;
        in.separationInks = inks;
        in.xResolution = in.yResolution = 300;
        in.outWidth = in.outHeight = 300;
        model.OpenStatusWindow(in, preview, 0);
    }
    // Row r drawn, then the refresh that shows it.
    void drawRow(int r) {
        // The view's row number is set before the draw, so the view and the argument name the same
        // row.
        preview.previewRow = r;
        model.DrawPreviewRow(preview, r);
        status::StatusInputs in;
        // Time is simulated: every call moves the clock on by one full interval, so a refresh is
        // due without any real waiting.
        model.RefreshStatus(in, now += status::RefreshClock::kIntervalMs);
    }
    // The form is declared after the model and so is destroyed before it. The window is closed and
    // the view detached first, so the model is not left pointing at a form that is gone.
    void TearDown() override {
        model.CloseStatusWindow();
        model.setView(nullptr);
    }

    test::WindowTest w;
    // Black none, cyan full, magenta half, yellow none; orange, green a ramp.
    std::array<std::vector<std::uint8_t>, kInkChannels> planes{{
        std::vector<std::uint8_t>(kPw * kPh, 255),
        std::vector<std::uint8_t>(kPw* kPh, 0),
        std::vector<std::uint8_t>(kPw* kPh, 128),
        std::vector<std::uint8_t>(kPw* kPh, 255),
        {0, 40, 80, 120, 160, 200, 240, 255},
        {255, 200, 150, 100, 50, 25, 5, 0},
        {},
        {},
    }};
    status::PreviewView preview;
    status::StatusModel model;
    // The simulated time in milliseconds, advanced only by the tests.
    std::uint32_t now = 0;
    bool cleared = false;
    // The form is built on this context, so the context is declared before it and outlives it. The
    // first lambda hands out the preview as it is at the time of the call, so rows set later are
    // seen.
    StatusWindowContext context{model, [this] { return preview; }, w.ui, 1, [this] { cleared = true; }};
    std::unique_ptr<Tprintstatusform> form;
};

TEST_F(StatusWindowForm, InkRadiosAreEnabledPerInkSet) {
    struct Case {
        int inkSet;
        bool orange, green, red, blue;
    };
    // Ink sets 1 and 3 add orange and green, sets 5 and 7 add red and blue as well, and sets 0, 2
    // and 4 have none of them.
    const Case cases[] = {{0, false, false, false, false}, {1, true, true, false, false},
                          {2, false, false, false, false}, {3, true, true, false, false},
                          {4, false, false, false, false}, {5, true, true, true, true},
                          {7, true, true, true, true}};
    for (const Case& c : cases) {
        // The number of inks stays 4 in each case, so what enables the radios here is the ink set
        // and not the number of planes.
        open(c.inkSet, 4);
        EXPECT_EQ(child<QRadioButton>(*form, "rborange")->isEnabled(), c.orange) << c.inkSet;
        EXPECT_EQ(child<QRadioButton>(*form, "rbgreen")->isEnabled(), c.green) << c.inkSet;
        EXPECT_EQ(child<QRadioButton>(*form, "rbred")->isEnabled(), c.red) << c.inkSet;
        EXPECT_EQ(child<QRadioButton>(*form, "rbblue")->isEnabled(), c.blue) << c.inkSet;
        for (const char* always : {"rbcyan", "rbmagenta", "rbyellow", "rbblack"})
            EXPECT_TRUE(child<QRadioButton>(*form, always)->isEnabled()) << c.inkSet << always;
        EXPECT_TRUE(child<QRadioButton>(*form, "rbblack")->isChecked());
        // Each round closes its window before the next open() replaces the form.
        model.CloseStatusWindow();
    }
}

// Each radio shows its plane in its colours, "Grayscale" every plane in
// grey; rows below the last one drawn are 230 grey; an ink the job has no
// plane for shows black.
TEST_F(StatusWindowForm, SeparationViewColoursFollowTheInkAndGrayscale) {
    // Six inks give orange and green planes of their own, while red and blue have none.
    open(1, 6);
    // Only row 0 is drawn, so row 1 stays in the undrawn grey for the checks below.
    drawRow(0);
    ASSERT_TRUE(form->showPage(QStringLiteral("View Separations")));
    struct Case {
        const char* radio;
        int ink;
    };
    // The ink is the plane index the view should show. Red is listed with 0, the black plane,
    // because this job has no plane for it.
    const Case cases[] = {{"rbcyan", 1},   {"rbmagenta", 2}, {"rbyellow", 3}, {"rbblack", 0},
                          {"rborange", 4}, {"rbgreen", 5},   {"rbred", 0}};
    for (bool gray : {false, true}) {
        auto* box = child<QCheckBox>(*form, "cbgrayscale");
        // A click toggles the box, so it is made only when the state has to change.
        if (box->isChecked() != gray) box->click();
        for (const Case& c : cases) {
            auto* radio = child<QRadioButton>(*form, c.radio);
            radio->setEnabled(true);  // red is disabled for this ink set; the view still falls back to black
            // Qt ignores click() on a disabled button, hence the setEnabled above.
            radio->click();
            const QImage sep = form->separationImage();
            ASSERT_EQ(sep.size(), QSize(kPw, kPh));
            for (int x = 0; x < kPw; ++x) {
                EXPECT_EQ(pixel(sep, x, 0), status::separationColour(c.ink, planes[c.ink][x], gray))
                    << c.radio << " gray " << gray << " x " << x;
                EXPECT_EQ(pixel(sep, x, 1), (Rgb{230, 230, 230})) << "undrawn row";
            }
        }
    }
    // The loop compares the window with separationColour itself, so one fixed colour pins down
    // that function too: orange at plane value 40, the value at x = 1.
    EXPECT_EQ(status::separationColour(4, 40, false), (Rgb{255, 148, 94}));
}

// The coverage graph: grid lines every tenth of its height, each channel's
// segment from the previous to the new share of all ink, in its pen.
TEST_F(StatusWindowForm, CoverageGraphSegmentsLandWhereTheSumsPutThem) {
    // In the planes 255 means no ink and 0 full ink, so a cyan byte of 0 adds 255 to its sum and a
    // magenta byte of 128 adds 127.
    open(0, 4);
    drawRow(0);
    drawRow(1);
    const QImage graph = form->graphImage();
    ASSERT_EQ(graph.size(), QSize(Tprintstatusform::kGraphWidth, Tprintstatusform::kGraphHeight));
    // Row 1: N = 4, five bytes summed: cyan 1275, magenta 635, T = 1911;
    // x from 404 x 0 / 8 to 404 x 4 / 8, y = 150 - sum x 148 / T - 1, the
    // start from the sums of row 0 (255 and 127) over the same T.
    EXPECT_EQ(pixel(graph, 0, 130), (Rgb{0, 128, 255})) << "cyan's start";
    // 127 x 148 / 1911 is 9 after cutting, and 150 - 9 - 1 = 140. Cyan starts at 255 x 148 / 1911
    // = 19, which gives 130.
    EXPECT_EQ(pixel(graph, 0, 140), (Rgb{255, 0, 255})) << "magenta's start";
    // 1275 x 148 / 1911 is 98 after cutting, so y = 150 - 98 - 1 = 51.
    EXPECT_EQ(pixel(graph, 202, 51), (Rgb{0, 128, 255})) << "cyan's end";
    // 635 x 148 / 1911 is 49 after cutting, so y = 150 - 49 - 1 = 100.
    EXPECT_EQ(pixel(graph, 202, 100), (Rgb{255, 0, 255})) << "magenta's end";
    EXPECT_EQ(pixel(graph, 202, 149), (Rgb{0, 0, 255})) << "no ink: the last channel drawn, blue, on top";
    EXPECT_EQ(pixel(graph, 300, 51), (Rgb{255, 255, 255})) << "nothing beyond the rows drawn";
    // The grid takes its colour from the form's palette, so the expected value is read there too.
    // Column 300 lies to the right of the drawn segments, which end at 202, so nothing covers the
    // lines.
    const Rgb grid = toRgb(form->palette().color(QPalette::Button));
    for (int y : {15, 30, 45, 60, 75, 90, 105, 120, 135}) EXPECT_EQ(pixel(graph, 300, y), grid) << y;

    // Gauges and labels: cyan 1275 x 100 / T, label over N x 255 + 1.
    EXPECT_EQ(child<QLabel>(*form, "label_cyan")->text(), QStringLiteral("124 %"));
    // 635 x 100 / (4 x 255 + 1) = 62. Cyan gives 1275 x 100 / 1021 = 124, so a label can pass 100.
    EXPECT_EQ(child<QLabel>(*form, "label_magenta")->text(), QStringLiteral("62 %"));
    EXPECT_EQ(child<QLabel>(*form, "label_coverage")->text(), QStringLiteral("0 %")) << "black shows no ink";
    EXPECT_FALSE(child<QWidget>(*form, "gaugeorange")->isEnabled());
}

// Drawn rows wait for the next refresh: the window repaints once per refresh,
// not once per preview row.
TEST_F(StatusWindowForm, DrawnRowsShowAtTheNextRefresh) {
    open(0, 4);
    // drawRow() is not used here because it refreshes straight after drawing, and this test looks
    // at the state in between.
    preview.previewRow = 0;
    model.DrawPreviewRow(preview, 0);
    const Rgb cyan = status::separationColour(1, planes[1][0], false);
    child<QRadioButton>(*form, "rbcyan")->click();  // an ink chosen shows at once
    EXPECT_EQ(pixel(form->separationImage(), 0, 0), cyan);
    preview.previewRow = 1;
    model.DrawPreviewRow(preview, 1);
    EXPECT_EQ(pixel(form->separationImage(), 0, 1), status::kSeparationUndrawn) << "not before the refresh";
    // This is the point where cyan's second segment will end, still white until the refresh.
    EXPECT_EQ(pixel(form->graphImage(), 202, 51), (Rgb{255, 255, 255}));
    status::StatusInputs in;
    model.RefreshStatus(in, now += status::RefreshClock::kIntervalMs);
    EXPECT_EQ(pixel(form->separationImage(), 0, 1), cyan);
    EXPECT_EQ(pixel(form->graphImage(), 202, 51), (Rgb{0, 128, 255})) << "the graph's new segment";
    EXPECT_EQ(pixel(form->previewImage(), 0, 1), model.compositePicture().at(0, 1));
}

TEST_F(StatusWindowForm, DetailsToggleQueueAndHostWindows) {
    // The host window is shown before the status window opens, so that there is a window to lock.
    QWidget host;
    host.show();
    open(0, 4);
    EXPECT_TRUE(form->hostWindowsLocked());
    EXPECT_FALSE(host.isEnabled());
    const QRect screen = form->screen()->geometry();
    EXPECT_EQ(form->height(), 530);
    // The form sits against the right edge of the screen.
    EXPECT_EQ(form->x(), screen.width() - form->width());
    // The details button folds the window from its full height to the short one.
    QTest::mouseClick(child<QPushButton>(*form, "ddetails"), Qt::LeftButton);
    EXPECT_EQ(form->height(), 131);
    EXPECT_EQ(form->pageTitles(),
              (QStringList{"Printjob Status", "Print Preview", "View Separations", "Ink Coverage"}));

    std::vector<std::string> opened;
    QueueServices queue;
    // Two made-up printers replace the system's list. The index counts from 0, so index 1 is
    // "nj4".
    queue.listPrinters = [] {
        return std::vector<platform::PrinterEntry>{{"draft", "file:///dev/null", false},
                                                   {"nj4", "socket://p:9100", true}};
    };
    // The page address is recorded instead of being opened, and true reports success.
    queue.openPage = [&](const std::string& page) {
        opened.push_back(page);
        return true;
    };
    form->setQueueServices(queue);
    QTest::mouseClick(child<QPushButton>(*form, "dqueue"), Qt::LeftButton);  // printer index 1
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], platform::queueWebPage("nj4"));
    // Index 5 lies outside the list of two printers, so the next queue click has to end in a
    // message.
    context.printerIndex = 5;
    model.CloseStatusWindow();
    form = nullptr;
    EXPECT_TRUE(host.isEnabled());
    open(0, 4);
    // The services were set on the form that is gone, so the new form needs them again.
    form->setQueueServices(queue);
    QTest::mouseClick(child<QPushButton>(*form, "dqueue"), Qt::LeftButton);
    // The count is still 1, so no page was opened for the missing printer.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_FALSE(w.ui->questions().empty());
    EXPECT_EQ(w.ui->questions().back().text, "Queue for Printer 5 is not available");
}

}  // namespace
}  // namespace nj4::ui
