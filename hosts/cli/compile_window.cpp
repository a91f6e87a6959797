/*
 * Runs a profile build on a worker thread while the calling thread keeps a Qt progress window
 * alive. The two meet only in a SharedProgress guarded by its mutex: the worker writes steps and
 * the final result, and a timer on the window's side polls them. When the timer sees the finished
 * flag it ends the event loop, after which the thread is joined and the outcome goes into a
 * message box.
 */
#include "compile_window.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <mutex>
#include <string>
#include <thread>

#include "Drivers/ui/window_host.h"
#include "command.h"
#include "platform/ui.h"

namespace nj4::cli {

namespace {

constexpr int kRefreshMs = 100;

// What the build thread reports, read by the window's timer.
struct SharedProgress {
    std::mutex lock;
    std::string step;
    // total starts at 1 because the timer may tick before the first progress report and divides by
    // it.
    int done = 0, total = 1;
    bool finished = false;
    int status = kExitOk;
    std::string message;
};

}  // namespace

int CompileInWindow(const profilebuild::BuildOptions& options, bool& shown) {
    shown = ui::WindowsAvailable();
    // No build has run at this point, so the caller must look at shown before it trusts the exit
    // status.
    if (!shown) return kExitFailed;
    SharedProgress shared;
    QProgressDialog window(QString::fromStdString("Compiling " + options.output.filename().string()), QString(), 0,
                           100);
    window.setWindowTitle(QStringLiteral("Compile Profile"));
    window.setMinimumDuration(0);
    // Without these two settings the dialog would reset and hide itself on reaching 100, even
    // though the build may still be working.
    window.setAutoClose(false);
    window.setAutoReset(false);
    window.show();

    // Exceptions are turned into a status and message here, because one that escaped a thread
    // function would terminate the program. The worker touches no widget.
    std::thread worker([&] {
        int status = kExitOk;
        std::string message;
        try {
            const auto r = profilebuild::buildProfile(options, [&](const std::string& step, int done, int total) {
                std::lock_guard g(shared.lock);
                shared.step = step;
                shared.done = done;
                shared.total = total > 0 ? total : 1;
            });
            message = r.profile.string() + " is compiled: its ink table, printer model and gamut boundary are new.";
        } catch (const profilebuild::MeasurementError& e) {
            status = kExitUsage;
            message = e.what();
        } catch (const std::exception& e) {
            status = kExitFailed;
            message = e.what();
        }
        // Flag, status and message change under one lock, so a tick that sees finished also sees
        // the result.
        std::lock_guard g(shared.lock);
        shared.finished = true;
        shared.status = status;
        shared.message = message;
    });

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        std::lock_guard g(shared.lock);
        window.setLabelText(
            QString::fromStdString("Compiling " + options.output.filename().string() + ": " + shared.step));
        // Whole percent, rounded down: step 3 of 8 gives 300 / 8 = 37.
        window.setValue(shared.done * 100 / shared.total);
        if (shared.finished) QApplication::exit(0);
    });
    timer.start(kRefreshMs);
    QApplication::exec();
    // The worker holds references to locals of this function, so it must end before they go. After
    // the join, shared can be read without the lock.
    worker.join();
    window.hide();
    platform::ui().messageBox(
        shared.status == kExitOk ? platform::MessageKind::Information : platform::MessageKind::Error, shared.message,
        platform::Button::Ok);
    return shared.status;
}

}  // namespace nj4::cli
