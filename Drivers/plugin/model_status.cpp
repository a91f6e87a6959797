/*
 * Connects the job entry points to one status model and decides at each Open whether a window or
 * the terminal shows it. Refresh carries data both ways: job counters go into the model, and an
 * abort or a cleared page height comes back in the job record. The model holds a plain pointer to
 * its view, so the view is detached before the window or terminal objects are destroyed. Close
 * writes the requested files while the model's picture and the message provider are still there.
 */
#include "Drivers/plugin/model_status.h"

#include <cstdio>
#include <stdexcept>

#include "Drivers/status/coverage_report.h"
#include "Drivers/status/interrupt_watch.h"
#include "Drivers/status/plugin_settings_inputs.h"
#include "Drivers/status/preview_png.h"
#include "Drivers/status/terminal_progress.h"
#include "Drivers/status/terminal_question.h"
#include "Drivers/status/terminal_status_view.h"
#include "platform/atomic_file.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

void WriteCoverage(const std::string& file, const std::string& text) {
    if (file == status::kStandardOutputName) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    platform::writeFileAtomically(file, text, {.sync = platform::Sync::None});
}

}  // namespace

// The headless display: the progress line on stderr, the abort question on
// the terminal (or through the driver's provider), Ctrl-C watched while the
// job's display is open.
struct ModelStatus::Headless {
    // The view is built from progress and question, so it is declared after them and destroyed
    // before them.
    status::TerminalProgress progress;
    std::unique_ptr<status::TerminalQuestionUi> question;
    status::TerminalStatusView view;
    status::InterruptWatch interrupts;

    Headless(status::ProgressMode mode, std::shared_ptr<platform::UserInteraction> ui)
        : progress(stderr, mode), question(status::TerminalQuestionUi::onStandardStreams(std::move(ui))),
          view(progress, question.get()) {
        status::InterruptWatch::takeInterrupt();  // a Ctrl-C before the job is not meant for it
    }
};

ModelStatus::ModelStatus(std::shared_ptr<JobWindows> windows) : windows_(std::move(windows)) {}
// The window and terminal objects are destroyed before model_, which is declared first, so the
// model must let go of its view here.
ModelStatus::~ModelStatus() { model_.setView(nullptr); }

void ModelStatus::Open(const PluginSettings& settings, const status::PreviewView& preview,
                       std::shared_ptr<platform::UserInteraction> ui) {
    // A display left from an earlier Open is detached first, then destroyed.
    model_.setView(nullptr);
    window_.reset();
    headless_.reset();
    options_ = status::headlessStatusOptionsFromEnvironment();
    separationInks_ = settings.SeparationInks;
    lastDrawnRow_ = -1;
    clearOutHeight_ = false;
    preview_ = preview;
    if (!OpenWindow(settings, preview, ui)) {
        // OpenWindow may have set ui_ before it failed; this replaces it with the caller's
        // provider or the current one.
        ui_ = ui ? std::move(ui) : platform::currentUi();
        headless_ = std::make_unique<Headless>(options_.mode, ui_);
        model_.setView(&headless_->view);
    }
    // The view is set by now, so the model opens with something to show itself in.
    model_.OpenStatusWindow(status::statusInputsFrom(settings, false), preview, platform::tickCount());
}

bool ModelStatus::OpenWindow(const PluginSettings& settings, const status::PreviewView& preview,
                             const std::shared_ptr<platform::UserInteraction>& ui) {
    if (!options_.window || !windows_ || !windows_->Available()) return false;
    ui_ = ui ? ui : windows_->Ui();
    // The callbacks capture this, so the window must not outlive this object; Close and Open reset
    // it.
    StatusWindowContext context{model_, [this] { return preview_; }, ui_, settings.PrinterIndex,
                                [this] { clearOutHeight_ = true; }};
    window_ = windows_->StatusWindow(context);
    if (!window_) return false;
    preview_ = preview;
    model_.setView(window_.get());
    return true;
}

void ModelStatus::ClearPreview() {
    model_.ClearStatusPreview();
    lastDrawnRow_ = -1;
}

void ModelStatus::DrawPreviewRow(const status::PreviewView& preview, std::int32_t row) {
    preview_ = preview;
    // After row 4, a call for row 7 draws 5, 6 and 7. A call for row 4 or an earlier one redraws
    // just that row.
    const std::int32_t first = row > lastDrawnRow_ ? lastDrawnRow_ + 1 : row;
    for (std::int32_t r = first; r <= row; ++r) model_.DrawPreviewRow(preview, r);
    lastDrawnRow_ = row;
}

void ModelStatus::Refresh(PluginSettings& settings, bool writeError) {
    const std::uint32_t now = platform::tickCount();
    // When no refresh is due the job record stays untouched, so an abort or a cleared height
    // reaches it at a later call.
    if (!model_.refreshDue(now)) return;
    // Cleared before the inputs are taken, so the display sees the 0 too. The flag stays set until
    // the next Open, so each refresh that runs clears the height again.
    if (clearOutHeight_) settings.OutHeight = 0;
    status::StatusInputs in = status::statusInputsFrom(settings, writeError);
    model_.RefreshStatus(in, now);
    settings.Status = in.status;                  // a confirmed abort
    if (clearOutHeight_) settings.OutHeight = 0;  // the flat button, also when pressed during this refresh
}

void ModelStatus::Close() {
    // A second Close returns here and does not write the files again.
    if (!model_.isOpen()) return;
    model_.CloseStatusWindow();
    // Must run before ui_ is reset, since a failed write is reported through it.
    WriteJobFiles();
    model_.setView(nullptr);
    window_.reset();
    headless_.reset();
    ui_.reset();
}

void ModelStatus::WriteJobFiles() {
    if (!options_.previewFile.empty()) {
        // Each file has its own try block: a failed preview gives a warning, and the coverage is
        // still written and the display still closed.
        try {
            status::writePng(options_.previewFile, model_.compositePicture());
        } catch (const std::exception& e) {
            Warn("The job preview was not written: " + std::string(e.what()));
        }
    }
    if (!options_.coverageFile.empty()) {
        try {
            WriteCoverage(options_.coverageFile, status::coverageReport(model_.coverage(), separationInks_));
        } catch (const std::exception& e) {
            Warn("The ink coverage was not written: " + std::string(e.what()));
        }
    }
}

void ModelStatus::Warn(const std::string& text) {
    // Without a provider the warning is dropped.
    if (ui_) ui_->messageBox(platform::MessageKind::Warning, text, platform::Button::Ok);
}

}  // namespace nj4
