// The job status through the status model: rate-limited refreshes, the
// progress and speed texts, the preview and coverage, Abort and Pause.
// The model is shown in the status window when the host wants one and can
// show windows (JobWindows). Otherwise it is shown as one progress line on
// stderr, Ctrl-C asks the abort question, and the preview picture and the
// ink coverage are written when the job closes, as the host asked through
// the environment (Drivers/status/headless_status_options.h).
#pragma once

#include <memory>

#include "Drivers/plugin/job_status.h"
#include "Drivers/plugin/job_windows.h"
#include "Drivers/status/headless_status_options.h"
#include "Drivers/status/status_model.h"

namespace nj4 {

class ModelStatus : public JobStatus {
public:
    // `windows` null: never a window.
    explicit ModelStatus(std::shared_ptr<JobWindows> windows = nullptr);
    ~ModelStatus() override;

    void Open(const PluginSettings& settings, const status::PreviewView& preview,
              std::shared_ptr<platform::UserInteraction> ui) override;
    bool IsOpen() const override { return model_.isOpen(); }
    void Refresh(PluginSettings& settings, bool writeError) override;
    void ForceRefresh() override { model_.forceRefresh(); }
    void ClearPreview() override;
    // Draws `row` and the rows skipped since the last one drawn (a preview
    // taller than the picture gets fewer rows than it has).
    void DrawPreviewRow(const status::PreviewView& preview, std::int32_t row) override;
    bool AbortConfirmed() const override { return model_.abortTag() == 1; }
    // Closes the display and writes the job's preview and coverage files.
    void Close() override;

    status::StatusModel& Model() { return model_; }
    // Whether the open display is the status window.
    bool ShowsWindow() const { return window_ != nullptr; }

private:
    struct Headless;
    bool OpenWindow(const PluginSettings& settings, const status::PreviewView& preview,
                    const std::shared_ptr<platform::UserInteraction>& ui);
    void WriteJobFiles();
    void Warn(const std::string& text);

    status::StatusModel model_;
    status::HeadlessStatusOptions options_;
    std::int32_t separationInks_ = 4;
    std::int32_t lastDrawnRow_ = -1;  // on this page
    std::shared_ptr<platform::UserInteraction> ui_;
    std::unique_ptr<Headless> headless_;
    std::shared_ptr<JobWindows> windows_;
    std::unique_ptr<status::StatusView> window_;
    status::PreviewView preview_;  // the planes the window redraws from
    bool clearOutHeight_ = false;  // the flat button was pressed
};

}  // namespace nj4
