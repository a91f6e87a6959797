/*
 * Holds the state of the job status window and tells an optional view after each change, so the
 * view can read the new values back. Opening resets that state and arms the refresh clock; later
 * refreshes recompute the texts, and preview rows feed the composite picture and then the
 * coverage. User actions arrive while the view processes messages. A confirmed abort is just a tag
 * until the next refresh copies it into the job's status.
 */
#include "status_model.h"

#include "format_text.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4::status {

namespace {
constexpr int kDefaultGraphWidth = 300;
constexpr int kDefaultGraphHeight = 150;
constexpr int kDetailsHeight = 530;
constexpr int kCompactHeight = 131;
constexpr int kBottomGap = 8;
}  // namespace

WindowPlacement statusWindowPlacement(bool detailsDown, int windowWidth, int screenWidth, int maximisedHeight) {
    const int height = detailsDown ? kDetailsHeight : kCompactHeight;
    // For a 400 pixel window on a 1920 pixel screen with a maximised height of 1050, left is 1520
    // and top is 512 with details down, 911 without.
    return {screenWidth - windowWidth, maximisedHeight - height - kBottomGap, height};
}

std::array<bool, 4> extraInkButtonsEnabled(std::int32_t inkSet) {
    switch (inkSet) {
    case 1:
    case 3: return {true, true, false, false};
    case 5: return {true, true, true, true};
    case 0:
    case 2:
    case 4: return {false, false, false, false};
    default: return {true, true, true, true};
    }
}

void StatusModel::setGraphSize(int width, int height) {
    options_.graphWidth = width;
    options_.graphHeight = height;
}

void StatusModel::OpenStatusWindow(const StatusInputs& in, const PreviewView& preview, std::uint32_t now) {
    if (options_.graphWidth == 0 && options_.graphHeight == 0) setGraphSize(kDefaultGraphWidth, kDefaultGraphHeight);
    open_ = true;
    abortTag_ = 0;
    paused_ = false;
    animation_ = false;
    errorVisible_ = false;
    texts_ = {};
    extraInks_ = extraInkButtonsEnabled(in.inkSet);
    if (preview.width >= 1)
        composite_.reset(preview.width, preview.height, kPreviewBackground);
    else
        composite_.clear();
    coverage_.reset(preview.width, preview.height);
    // Dividing as double keeps the fraction: 3000 at 400 dpi shows 7.50, not 7.00.
    jobSize_ =
        formatText("%.2f x %.2f in.", double(in.outWidth) / in.xResolution, double(in.outHeight) / in.yResolution);
    resolution_ = formatText("%d x %d dpi.", in.xResolution, in.yResolution);
    if (view_) view_->statusOpened(*this);
    processMessages();
    clock_.dueAt(now);
}

void StatusModel::CloseStatusWindow() {
    // A second close returns here, so the view is told once. The texts stay in place because the
    // view may still read them for its last display.
    if (!open_) return;
    animation_ = false;
    paused_ = false;
    open_ = false;
    abortTag_ = 0;
    if (view_) view_->statusClosed(*this);
}

bool StatusModel::RefreshStatus(StatusInputs& in, std::uint32_t now) {
    if (!open_ || !clock_.take(now)) return false;
    while (paused_ && view_) view_->processMessages(*this);
    texts_ = computeStatusTexts(in, now);
    if (in.status == 0 && !in.writeError) {
        // Writes 0, which changes nothing, or 1 after a confirmed abort. The texts above were
        // computed before this, so the progress jumps to 1 at the next refresh.
        in.status = abortTag_;
        animation_ = true;
    } else {
        animation_ = false;
    }
    errorVisible_ = in.writeError;
    if (view_) view_->statusRefreshed(*this);
    processMessages();
    return true;
}

void StatusModel::ClearStatusPreview() {
    composite_.fill(kPreviewBackground);
    if (view_) view_->previewCleared(*this);
}

void StatusModel::DrawPreviewRow(const PreviewView& preview, int row) {
    if (!drawCompositeRow(preview, row, composite_)) return;
    if (view_) view_->previewRowDrawn(*this, row);
    processRowMessages();
    updateCoverage(preview);
}

void StatusModel::updateCoverage(const PreviewView& preview) {
    coverage_.update(preview, options_);
    if (view_) view_->coverageUpdated(*this);
    processRowMessages();
}

void StatusModel::abortClicked(platform::UserInteraction& ui) {
    animation_ = false;
    const platform::Button answer = ui.messageBox(platform::MessageKind::Confirmation, kAbortQuestion,
                                                  platform::Button::Yes | platform::Button::No);
    if (answer == platform::Button::No) return;
    // Ends a pause as well, otherwise RefreshStatus would keep waiting and never hand the abort to
    // the job.
    paused_ = false;
    abortTag_ = 1;
}

bool StatusModel::closeRequested(platform::UserInteraction& ui) {
    abortClicked(ui);
    return false;
}

void StatusModel::setPaused(bool paused) {
    paused_ = paused;
    animation_ = !paused;
}

void StatusModel::selectInk(int ink, const PreviewView& preview) {
    options_.selectedInk = ink;
    updateCoverage(preview);
}

void StatusModel::setGrayscale(bool on, const PreviewView& preview) {
    options_.grayscale = on;
    updateCoverage(preview);
}

void StatusModel::processMessages() {
    // Stamped before the view runs, so a handler that redraws through selectInk does not enter
    // message processing again until the interval has passed.
    lastPump_ = ticks_ ? ticks_() : platform::tickCount();
    if (view_) view_->processMessages(*this);
}

void StatusModel::processRowMessages() {
    const std::uint32_t now = ticks_ ? ticks_() : platform::tickCount();
    // The unsigned difference survives a wrap of the tick count: from 4294967290 to 14 is 20 ms.
    if (now - lastPump_ >= kRowMessageIntervalMs) processMessages();
}

}  // namespace nj4::status
