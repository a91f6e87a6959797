// The job status through the status model: rate-limited refreshes, the
// progress and speed texts, the preview and coverage, Abort and Pause.
#pragma once

#include "Drivers/plugin/JobStatus.h"
#include "Drivers/status/status_model.h"

namespace nj4 {

class ModelStatus : public JobStatus {
public:
    void Open(const PluginSettings& settings, const status::PreviewView& preview) override;
    bool IsOpen() const override { return model_.isOpen(); }
    void Refresh(PluginSettings& settings, bool writeError) override;
    void ForceRefresh() override { model_.forceRefresh(); }
    void ClearPreview() override { model_.ClearStatusPreview(); }
    void DrawPreviewRow(const status::PreviewView& preview, std::int32_t row) override {
        model_.DrawPreviewRow(preview, row);
    }
    void Close() override { model_.CloseStatusWindow(); }

    status::StatusModel& Model() { return model_; }

private:
    status::StatusModel model_;
};

// The model's inputs from the job record.
status::StatusInputs StatusInputsFrom(const PluginSettings& s, bool writeError);

}  // namespace nj4
