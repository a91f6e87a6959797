// The job status model: everything the status window shows and the states
// of its Abort and Pause buttons, as plain values. The plug-in drives it
// from the job entry points; a StatusView shows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "composite_preview.h"
#include "refresh_clock.h"
#include "rgb_picture.h"
#include "separation_view.h"
#include "status_inputs.h"
#include "status_texts.h"
#include "status_view.h"

namespace nj4::platform {
class UserInteraction;
}

namespace nj4::status {

// Preview rows and coverage updates come hundreds of times a second in a
// large job; they let pending window messages run at most this often (the
// opening and every refresh always do), so the window stays responsive
// without the rows waiting on it.
inline constexpr std::uint32_t kRowMessageIntervalMs = 20;

inline constexpr const char* kPrinterName = "Encad Novajet 4 Series Driver V2.0";
inline constexpr const char* kPrinterMakerLine = "ENCAD NovaJet 4 wide-format inkjet, Linux driver";
inline constexpr const char* kAbortQuestion = "Abort Printing?";

// Which of "Orange", "Green", "Red", "Blue" can be chosen for an ink set.
std::array<bool, 4> extraInkButtonsEnabled(std::int32_t inkSet);

// Where the status window goes: 530 pixels high with "Details.." down, 131
// with it up, at the right edge of the screen and 8 pixels above the bottom
// of the work area (the height of a maximised window).
struct WindowPlacement {
    int left = 0, top = 0, height = 0;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};
WindowPlacement statusWindowPlacement(bool detailsDown, int windowWidth, int screenWidth, int maximisedHeight);

class StatusModel {
public:
    void setView(StatusView* view) { view_ = view; }
    // Size of the coverage graph picture, in pixels.
    void setGraphSize(int width, int height);

    // Opens the window: labels that stay for the job, fresh pictures of the
    // preview size, the first refresh due at `now`.
    void OpenStatusWindow(const StatusInputs& in, const PreviewView& preview, std::uint32_t now);
    // Stops the animation and closes the window (the abort is forgotten).
    void CloseStatusWindow();
    bool isOpen() const { return open_; }

    // Refreshes the texts when due (at most every 250 ms). While paused,
    // waits in the view's message loop. Turns a confirmed abort into
    // in.status = 1 while the job runs without a write error. Returns
    // whether it refreshed.
    bool RefreshStatus(StatusInputs& in, std::uint32_t now);
    // Whether RefreshStatus would refresh at `now` (a cheap check before
    // filling the inputs).
    bool refreshDue(std::uint32_t now) const { return open_ && clock_.due(now); }
    // The next RefreshStatus runs whatever the time.
    void forceRefresh() { clock_.force(); }

    // Clears the composite preview to its background (a new page).
    void ClearStatusPreview();
    // Draws composite row `row` and updates the separation view and the
    // coverage; rows outside the picture are ignored.
    void DrawPreviewRow(const PreviewView& preview, int row);

    // Buttons.
    void abortClicked(platform::UserInteraction& ui);
    // The window refuses to close; the user is asked whether to abort.
    bool closeRequested(platform::UserInteraction& ui);
    void setPaused(bool paused);
    // The flat button: clears the page height of the job.
    static void clearOutHeight(StatusInputs& in) { in.outHeight = 0; }
    // Ink radio buttons and "Grayscale" redraw the view; "Include Paper"
    // takes effect with the next update.
    void selectInk(int ink, const PreviewView& preview);
    void setGrayscale(bool on, const PreviewView& preview);
    void setIncludePaper(bool on) { options_.includePaper = on; }

    // State for the view.
    const StatusTexts& texts() const { return texts_; }
    const std::string& jobSizeText() const { return jobSize_; }
    const std::string& resolutionText() const { return resolution_; }
    const std::array<bool, 4>& extraInkButtons() const { return extraInks_; }
    bool animationRunning() const { return animation_; }
    bool errorVisible() const { return errorVisible_; }
    bool paused() const { return paused_; }
    int abortTag() const { return abortTag_; }
    const CoverageOptions& coverageOptions() const { return options_; }
    const RgbPicture& compositePicture() const { return composite_; }
    const CoverageView& coverage() const { return coverage_; }
    const RefreshClock& clock() const { return clock_; }
    // The milliseconds the rows' message processing is timed by
    // (platform::tickCount unless set).
    void setTicks(std::function<std::uint32_t()> ticks) { ticks_ = std::move(ticks); }

private:
    void updateCoverage(const PreviewView& preview);
    void processMessages();
    void processRowMessages();

    std::function<std::uint32_t()> ticks_;
    std::uint32_t lastPump_ = 0;  // tick of the last message processing

    StatusView* view_ = nullptr;
    bool open_ = false;
    RefreshClock clock_;
    StatusTexts texts_;
    std::string jobSize_, resolution_;
    std::array<bool, 4> extraInks_{true, true, true, true};
    bool animation_ = false;
    bool errorVisible_ = false;
    bool paused_ = false;
    int abortTag_ = 0;
    CoverageOptions options_;
    RgbPicture composite_;
    CoverageView coverage_;
};

}  // namespace nj4::status
