// The table-build progress window and the spool window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include <fstream>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/spool/send_spool_file.h"
#include "Drivers/status/progress_cube.h"
#include "Drivers/ui/progress_form.h"
#include "Drivers/ui/qt_job_windows.h"
#include "Drivers/ui/rgb_image.h"
#include "Drivers/ui/spool_form.h"
#include "platform/spooler.h"
#include "qt_window_test.h"

namespace nj4::ui {
namespace {

using status::Rgb;

// Reads a pixel back in the cube's own colour type and drops the alpha, so that drawn and expected
// colours compare with a plain EXPECT_EQ.
Rgb pixel(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}

// The paint box shows the cube as ShowProgressStep draws it: black at the
// seven vertices of each block, the faces in the colour, half of it and
// halfway to white; a step beyond the last is the last.
TEST(Tfprogress, ShowProgressStepDrawsTheBlockOfTheStep) {
    // Qt aborts when a widget is constructed without a QApplication, so this call has to stay
    // ahead of the form.
    test::TestApplication();
    Tfprogress form;
    form.begin("Building Lookup Tables...");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Progress"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("labelcaption"))->text(),
              QStringLiteral("Building Lookup Tables..."));
    EXPECT_TRUE(form.isVisible());
    struct Case {
        int step;
        Rgb colour;
        status::Point top;
    };
    // The greys fit step * 255 / 63: step 21 gives 21 * 255 / 63 = 85 and step 63 gives 255. Step
    // 70 has to look exactly like step 63.
    const Case cases[] = {{0, {0, 0, 0}, {80, 72}},
                          {21, {85, 85, 85}, {80, 72}},
                          {63, {255, 255, 255}, {80, 72}},
                          {70, {255, 255, 255}, {80, 72}}};
    QWidget* box = form.findChild<QWidget*>(QStringLiteral("paintbox"));
    ASSERT_NE(box, nullptr);
    for (const Case& c : cases) {
        // Steps 63 and 70 expect the same picture. Without the clearing, the case for 70 would
        // pass on the pixels left by 63 even if nothing were drawn.
        form.clearCube();
        form.ShowProgressStep(c.step);
        const QImage shown = box->grab().toImage();
        const int x = c.top.x, y = c.top.y;
        // Six corners clockwise from the top, then the middle point where the three faces meet.
        // For the top (80, 72) the opposite corner is (80, 120) and the middle is (80, 96).
        const status::Point vertices[] = {{x, y},           {x + 20, y + 12}, {x + 20, y + 36}, {x, y + 48},
                                          {x - 20, y + 36}, {x - 20, y + 12}, {x, y + 24}};
        for (const status::Point& v : vertices)
            EXPECT_EQ(pixel(shown, v.x, v.y), (Rgb{0, 0, 0})) << c.step << " at " << v.x << "," << v.y;
        // The samples lie well inside each face, away from the black vertices. On the left face x
        // = 70 runs from y = 90 to y = 114, and the sample is at y = 102.
        EXPECT_EQ(pixel(shown, x - 10, y + 30), c.colour) << c.step << ": left face";
        // Integer division, so an odd value is cut: 85 gives 42 and 255 gives 127.
        EXPECT_EQ(pixel(shown, x + 10, y + 30),
                  (Rgb{std::uint8_t(c.colour.r / 2), std::uint8_t(c.colour.g / 2), std::uint8_t(c.colour.b / 2)}))
            << c.step << ": right face";
        // The sum is formed as int and halved before the cast, so it can't wrap in eight bits: 85
        // gives (85 + 255) / 2 = 170, and black gives 127.
        EXPECT_EQ(pixel(shown, x, y + 12),
                  (Rgb{std::uint8_t((c.colour.r + 255) / 2), std::uint8_t((c.colour.g + 255) / 2),
                       std::uint8_t((c.colour.b + 255) / 2)}))
            << c.step << ": top face";
    }
    form.position(42);
    EXPECT_EQ(form.progressValue(), 42);
    form.end();
    EXPECT_FALSE(form.isVisible());
}

// The windows a driver's table build shows: one progress window while the
// tables are built, none when they come from the cache.
class CountingWindows : public JobWindows {
public:
    // Records each call in the owner and then forwards it, so the real window still opens and
    // moves. The records live in the owner because the window itself belongs to whoever asked for
    // it and may be gone when the test reads them; the owner must therefore outlive each spy.
    struct Spy : Tfprogress {
        explicit Spy(CountingWindows& w) : owner(w) {}
        void begin(const std::string& caption) override {
            owner.captions.push_back(caption);
            Tfprogress::begin(caption);
        }
        void step(int s) override {
            owner.steps.push_back(s);
            // The &= makes a failure stick: one step on a hidden window leaves the flag false to
            // the end. It is read before the step is forwarded, so begin must already have shown
            // the window.
            owner.visibleWhileBuilding &= isVisible();
            Tfprogress::step(s);
        }
        CountingWindows& owner;
    };
    bool Available() override { return inner->Available(); }
    std::shared_ptr<platform::UserInteraction> Ui() override { return inner->Ui(); }
    std::unique_ptr<status::StatusView> StatusWindow(const StatusWindowContext& c) override {
        return inner->StatusWindow(c);
    }
    // The one call that is not passed on to inner; the caller owns the window it gets.
    std::unique_ptr<TableBuildProgress> ProgressWindow() override { return std::make_unique<Spy>(*this); }
    std::int32_t SpoolWithWindow(const std::string& f, std::int32_t q, platform::UserInteraction& ui) override {
        return inner->SpoolWithWindow(f, q, ui);
    }

    std::shared_ptr<JobWindows> inner = MakeJobWindows();
    std::vector<std::string> captions;
    std::vector<int> steps;
    bool visibleWhileBuilding = true;
};

TEST(Tfprogress, ShownWhileTablesAreBuiltNotForACacheHit) {
    test::WindowTest w;
    test::ScopedEnv windows("OSTRANDRIP_STATUS", "window");
    Driver d;
    ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    d.UiOverride = w.ui;
    d.Switches.UseDefaultSeparation = true;  // tables without a profile file
    // The test keeps its own shared pointer so that it can read the records after the driver has
    // been handed the same object.
    auto counting = std::make_shared<CountingWindows>();
    d.Windows = counting;
    ASSERT_EQ(PreparePrintJob(d, 8, 8, 8, 8, 1, "tables"), 0);
    FinalizePrintJob(d);
    ASSERT_EQ(counting->captions, std::vector<std::string>{"Building Lookup Tables..."});
    // front() and back() on an empty vector are undefined, hence the ASSERT before them.
    ASSERT_FALSE(counting->steps.empty());
    EXPECT_EQ(counting->steps.front(), 0);
    EXPECT_EQ(counting->steps.back(), 64);
    // Together with the first value 0 and the last 64, a rise of one each time means 65 steps with
    // none skipped or repeated.
    for (std::size_t i = 1; i < counting->steps.size(); ++i) EXPECT_EQ(counting->steps[i], counting->steps[i - 1] + 1);
    EXPECT_TRUE(counting->visibleWhileBuilding);

    ASSERT_EQ(PreparePrintJob(d, 8, 8, 8, 8, 1, "tables"), 0);  // the same tables again: from the cache
    FinalizePrintJob(d);
    // The records are not cleared between the two jobs, so the size stays at the one caption of
    // the first job.
    EXPECT_EQ(counting->captions.size(), 1u) << "a cache hit shows nothing";
}

// 16385 bytes go in two blocks: 99 % after the first, 100 % at the end;
// Abort shows only while data is sent.
TEST(Tfspoolfile, ProgressOfATwoBlockFile) {
    test::WindowTest w;
    test::TestApplication();
    const auto file = w.home.path() / "job.prn";
    {
        // The inner block closes the stream, so the whole file is on disk before the form gets its
        // name.
        std::ofstream out(file, std::ios::binary);
        // One byte more than 16384, so the second block carries a single byte and 16384 * 100 /
        // 16385 = 99.99 is cut to 99.
        for (int i = 0; i < 16385; ++i) out.put(char(i));
    }
    const auto copy = w.home.path() / "queue.prn";
    Tfspoolfile form(file.string(), 0, *w.ui);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Spooling Print File"));
    spool::SpoolServices services(*w.ui);
    services.listPrinters = [] { return std::vector<platform::PrinterEntry>{{"nj4", "socket://plotter:9100", true}}; };
    // The job's bytes go to the copy instead of a printer; its size is compared with the input at
    // the end.
    services.openQueue = [&](int, const std::string& doc) { return platform::openRawJob(-1, doc, copy.string()); };
    struct Seen {
        int percent;
        bool abort;
        QString sent;
    };
    std::vector<Seen> seen;
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("progressbar"));
    auto* abort = form.findChild<QPushButton*>(QStringLiteral("dabort"));
    auto* sent = form.findChild<QLabel*>(QStringLiteral("label_datasent"));
    // The signal comes only when the value changes. Button and label are sampled inside the
    // handler because they have other states once run has returned.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        seen.push_back({v, abort->isVisible(), sent->text()});
    });
    EXPECT_EQ(form.run(services), 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].percent, 99);
    EXPECT_TRUE(seen[0].abort);
    // About 0.016 megabytes shows as 0.02 with two decimals, for the first block as well as for
    // the whole file. The label must be set before the bar moves, or this sample would still hold
    // the older text.
    EXPECT_EQ(seen[0].sent, QStringLiteral("0.02 Mb"));
    EXPECT_EQ(seen[1].percent, 100);
    EXPECT_FALSE(abort->isVisible());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("label_queue"))->text(),
              QStringLiteral("nj4 on socket://plotter:9100"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("label_filename"))->text(), QStringLiteral("job.prn"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("label_filesize"))->text(), QStringLiteral("0.02 Mb"));
    EXPECT_EQ(std::filesystem::file_size(copy), 16385u);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace nj4::ui
