// The table-build progress window and the spool window on a real X server
// (run by xvfb_gtest.sh under xvfb-run): each appears on the screen while its
// work runs, and what the X server shows is what the window paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include <fstream>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/ui/progress_form.h"
#include "Drivers/ui/qt_job_windows.h"
#include "Drivers/ui/spool_form.h"
#include "platform/spooler.h"
#include "qt_window_test.h"

namespace nj4::ui {
namespace {

// What the X server shows of `widget` equals what it paints, once the window
// is exposed and has drawn (waits up to two seconds for both).
struct OnScreen {
    bool exposed = false;
    bool samePixels = false;
};
// Paints `part` once into an image, then grabs the same rectangle of the screen again and again
// until both are equal or two seconds have passed. A window that is not exposed within five
// seconds skips the loop and leaves samePixels false.
OnScreen CheckOnScreen(QWidget& window, QWidget& part) {
    OnScreen seen;
    seen.exposed = QTest::qWaitForWindowExposed(&window, 5000);
    part.update();  // a bar asks for its repaint only after telling of its new value
    // Both images are brought to RGB32 because QImage compares the format too, and equal colours
    // in different formats would count as different.
    const QImage painted = part.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Taken once before the loop, so the window has to stay where it is during the check.
    const QPoint at = part.mapToGlobal(QPoint(0, 0));
    QElapsedTimer clock;
    clock.start();
    while (seen.exposed && !seen.samePixels && clock.elapsed() < 2000) {
        QApplication::processEvents();
        // Window id 0 grabs the screen itself, not the widget, so another window lying on top
        // would show up as a difference.
        const QImage shown = window.screen()
                                 ->grabWindow(0, at.x(), at.y(), part.width(), part.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        seen.samePixels = shown == painted;
        if (!seen.samePixels) QTest::qWait(20);
    }
    return seen;
}

// One pixel of tolerance covers integer rounding: QRect::center of an area 1024 wide starting at 0
// is 511, not 511.5.
bool CentredOnScreen(const QWidget& window) {
    const QRect area = window.screen()->geometry();
    return std::abs(window.geometry().center().x() - area.center().x()) <= 1 &&
           std::abs(window.geometry().center().y() - area.center().y()) <= 1;
}

// Passes each call on to the real windows except ProgressWindow, which hands out a progress window
// that inspects itself in the middle of the build. The findings are stored here and not in the
// window, so they can be read after the window is gone.
class SpyWindows : public JobWindows {
public:
    struct Spy : Tfprogress {
        explicit Spy(SpyWindows& w) : owner(w) {}
        void step(int s) override {
            // The base class takes the step first, so the check below sees the window in the state
            // of this step.
            Tfprogress::step(s);
            if (s != kCheckedStep) return;
            owner.atStep = CheckOnScreen(*this, *findChild<QWidget*>(QStringLiteral("paintbox")));
            owner.centred = CentredOnScreen(*this);
            // windowHandle is null until the native window exists, hence the test before its flags
            // are read.
            owner.onTop = windowHandle() && (windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        }
        // The window writes its findings through this reference, so the SpyWindows must outlive
        // it.
        SpyWindows& owner;
    };
    bool Available() override { return inner->Available(); }
    std::shared_ptr<platform::UserInteraction> Ui() override { return inner->Ui(); }
    std::unique_ptr<status::StatusView> StatusWindow(const StatusWindowContext& c) override {
        return inner->StatusWindow(c);
    }
    std::unique_ptr<TableBuildProgress> ProgressWindow() override {
        auto spy = std::make_unique<Spy>(*this);
        // The caller gets ownership; this plain pointer only records that a window was made.
        window = spy.get();
        return spy;
    }
    std::int32_t SpoolWithWindow(const std::string& f, std::int32_t q, platform::UserInteraction& ui) override {
        return inner->SpoolWithWindow(f, q, ui);
    }

    static constexpr int kCheckedStep = 40;
    std::shared_ptr<JobWindows> inner = MakeJobWindows();
    // Does not own the window and may dangle once the job has dropped it: compare it with null,
    // but don't follow it.
    Spy* window = nullptr;
    OnScreen atStep;
    bool centred = false, onTop = false;
};

TEST(JobWindowsOnX, TheProgressWindowShowsTheCubeOnTheScreenWhileTablesAreBuilt) {
    test::WindowTest w;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run on an X server (xvfb_gtest.sh)";
    test::ScopedEnv windows("OSTRANDRIP_STATUS", "window");
    Driver d;
    ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    d.UiOverride = w.ui;
    d.Switches.UseDefaultSeparation = true;  // tables without a profile file
    auto spy = std::make_shared<SpyWindows>();
    // Has to be in place before PreparePrintJob, which builds the tables and asks for the progress
    // window.
    d.Windows = spy;
    ASSERT_EQ(PreparePrintJob(d, 8, 8, 8, 8, 1, "tables"), 0);
    // The steps ran inside PreparePrintJob, so the findings are complete by now. Without a window
    // they would keep their initial false, and the checks below would fail for a misleading
    // reason.
    ASSERT_NE(spy->window, nullptr) << "no progress window for a table build";
    EXPECT_TRUE(spy->atStep.exposed) << "the window never appeared on the X server";
    EXPECT_TRUE(spy->atStep.samePixels) << "the screen does not show the cube the window drew";
    EXPECT_TRUE(spy->centred);
    EXPECT_TRUE(spy->onTop);
    FinalizePrintJob(d);
}

TEST(JobWindowsOnX, TheSpoolWindowShowsTheTransferOnTheScreen) {
    test::WindowTest w;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run on an X server (xvfb_gtest.sh)";
    const auto file = w.home.path() / "job.prn";
    {
        std::ofstream out(file, std::ios::binary);
        // One byte more than 16384, so that with 16384 bytes sent the share is 99.99 percent,
        // which cuts down to 99 and not 100.
        for (int i = 0; i < 16385; ++i) out.put(char(i));
    }
    const auto copy = w.home.path() / "queue.prn";
    Tfspoolfile form(file.string(), 0, *w.ui);
    spool::SpoolServices services(*w.ui);
    services.listPrinters = [] { return std::vector<platform::PrinterEntry>{{"nj4", "socket://plotter:9100", true}}; };
    // The job goes into a plain file in place of a printer queue, so what was sent can be measured
    // afterwards.
    services.openQueue = [&](int, const std::string& doc) { return platform::openRawJob(-1, doc, copy.string()); };
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("progressbar"));
    OnScreen whileSending;
    bool centred = false, modal = false;
    // The slot runs directly inside run(), while the transfer is still under way; that is the only
    // moment to look, since the window is hidden once run() returns.
    QObject::connect(bar, &QProgressBar::valueChanged, &form, [&](int v) {
        if (v != 99) return;                       // after the first block, with Abort showing
        whileSending = CheckOnScreen(form, *bar);  // the animation beside it keeps moving
        centred = CentredOnScreen(form);
        modal = form.isModal() || form.windowModality() != Qt::NonModal;
    });
    EXPECT_EQ(form.run(services), 1);
    EXPECT_TRUE(whileSending.exposed) << "the window never appeared on the X server";
    EXPECT_TRUE(whileSending.samePixels) << "the screen does not show the bar the window drew";
    EXPECT_TRUE(centred);
    EXPECT_TRUE(modal);
    // The full size shows that the last byte, left over after the bar stood at 99, was sent too.
    EXPECT_EQ(std::filesystem::file_size(copy), 16385u);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace nj4::ui
