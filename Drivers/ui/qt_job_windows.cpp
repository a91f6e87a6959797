#include "Drivers/ui/qt_job_windows.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "Drivers/spool/send_spool_file.h"
#include "Drivers/spool/spool_print_job.h"
#include "Drivers/status/headless_status_options.h"
#include "Drivers/ui/print_status_form.h"
#include "Drivers/ui/progress_form.h"
#include "Drivers/ui/spool_form.h"
#include "Drivers/ui/window_host.h"
#include "platform/spooler.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "platform/ui_qt.h"

namespace nj4::ui {

namespace {

// The status window as the model's view; the window is destroyed with it.
class StatusWindowView : public status::StatusView {
public:
    explicit StatusWindowView(const StatusWindowContext& context) : form_(new Tprintstatusform(context)) {
        WatchProcessExit();
    }
    // A window still open when the process ends is left to the system: Qt's
    // platform may already be gone.
    ~StatusWindowView() override {
        if (!ProcessExiting()) delete form_;
    }

    void statusOpened(const status::StatusModel& m) override { form_->statusOpened(m); }
    void statusRefreshed(const status::StatusModel& m) override { form_->statusRefreshed(m); }
    void previewRowDrawn(const status::StatusModel& m, int row) override { form_->previewRowDrawn(m, row); }
    void previewCleared(const status::StatusModel& m) override { form_->previewCleared(m); }
    void coverageUpdated(const status::StatusModel& m) override { form_->coverageUpdated(m); }
    void statusClosed(const status::StatusModel& m) override { form_->statusClosed(m); }
    void processMessages(status::StatusModel& m) override { form_->processMessages(m); }

private:
    Tprintstatusform* form_;
};

class QtJobWindows : public JobWindows {
public:
    // A host that asked for the windows (OSTRANDRIP_STATUS=window) gets the
    // Qt provider for all of the driver's messages, and hears once when
    // there is no display. One that left the choice to the driver keeps its
    // own provider for the job's other messages; only the windows' own
    // questions are asked in Qt.
    bool Available() override {
        const char* mode = std::getenv(status::kStatusModeVariable);
        const bool picturesOnly = !CurrentGuiRequest().screenshot.empty();  // nobody answers a box
        if (mode && std::string_view(mode) == "window" && !picturesOnly) return WindowsAvailable();
        const std::shared_ptr<platform::UserInteraction> host = platform::currentUi();
        if (!platform::installQtUiIfDisplay()) return false;
        platform::setUi(host);
        return true;
    }

    // The windows' questions: the Qt provider, or when `novajet4 gui` only
    // takes pictures (nobody answers) the default answers with the text on
    // stderr.
    std::shared_ptr<platform::UserInteraction> Ui() override {
        if (!CurrentGuiRequest().screenshot.empty()) {
            if (!pictureUi_) pictureUi_ = std::make_shared<platform::HeadlessUi>();
            return pictureUi_;
        }
        std::shared_ptr<platform::UserInteraction> current = platform::currentUi();
        if (current && current->hasWindows()) return current;
        if (!qtUi_) qtUi_ = std::make_shared<platform::QtUi>();
        return qtUi_;
    }

    std::unique_ptr<status::StatusView> StatusWindow(const StatusWindowContext& context) override {
        return std::make_unique<StatusWindowView>(context);
    }

    std::unique_ptr<TableBuildProgress> ProgressWindow() override { return std::make_unique<Tfprogress>(); }

    std::int32_t SpoolWithWindow(const std::string& fileName, std::int32_t queueIndex,
                                 platform::UserInteraction& ui) override {
        try {
            Tfspoolfile form(fileName, queueIndex, ui);
            spool::SpoolServices services(ui);
            return form.run(services);
        } catch (const std::exception& e) {
            ui.messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
            return 0;
        }
    }

private:
    std::shared_ptr<platform::UserInteraction> qtUi_;
    std::shared_ptr<platform::UserInteraction> pictureUi_;
};

}  // namespace

namespace {
bool g_exiting = false;
}

void WatchProcessExit() {
    static const bool registered = std::atexit([] { g_exiting = true; }) == 0;
    (void)registered;
}

bool ProcessExiting() { return g_exiting; }

std::shared_ptr<JobWindows> MakeJobWindows() { return std::make_shared<QtJobWindows>(); }

}  // namespace nj4::ui
