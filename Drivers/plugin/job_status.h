// What the job entry points tell the status display: open, refresh (at
// most every 250 ms unless forced), preview rows, close. A confirmed abort
// comes back as Status 1 in the job record.
#pragma once

#include <cstdint>
#include <memory>

#include "Drivers/status/status_inputs.h"
#include "novajet4/plugin.h"

namespace nj4 {
namespace platform {
class UserInteraction;
}

class JobStatus {
public:
    virtual ~JobStatus() = default;
    // `ui` asks the abort question and shows problems of the display.
    virtual void Open(const PluginSettings& settings, const status::PreviewView& preview,
                      std::shared_ptr<platform::UserInteraction> ui) = 0;
    virtual bool IsOpen() const = 0;
    // May set settings.Status to 1 after a confirmed abort.
    virtual void Refresh(PluginSettings& settings, bool writeError) = 0;
    virtual void ForceRefresh() = 0;
    virtual void ClearPreview() = 0;
    virtual void DrawPreviewRow(const status::PreviewView& preview, std::int32_t row) = 0;
    // Whether the user confirmed an abort since the display opened.
    virtual bool AbortConfirmed() const = 0;
    virtual void Close() = 0;
};

// No window: remembers only whether it is open.
class NoStatusWindow : public JobStatus {
public:
    void Open(const PluginSettings&, const status::PreviewView&, std::shared_ptr<platform::UserInteraction>) override {
        open_ = true;
    }
    bool IsOpen() const override { return open_; }
    void Refresh(PluginSettings&, bool) override {}
    void ForceRefresh() override {}
    void ClearPreview() override {}
    void DrawPreviewRow(const status::PreviewView&, std::int32_t) override {}
    bool AbortConfirmed() const override { return false; }
    void Close() override { open_ = false; }

private:
    bool open_ = false;
};

class JobWindows;
// The status display of the model, in a window when `windows` can show one.
std::unique_ptr<JobStatus> MakeJobStatus(std::shared_ptr<JobWindows> windows);

}  // namespace nj4
