/*
 * Turns spool progress into one text line and hands it to a TerminalProgress with a millisecond
 * time. Changes, the end of the transfer and the polling for Ctrl-C arrive through the SpoolView
 * callbacks, and an empty file size text marks a transfer whose size is not known yet.
 */
#include "terminal_spool_view.h"

#include <chrono>

#include "interrupt_watch.h"

namespace nj4::spool {

namespace {
constexpr const char* kStage = "Spooling";

std::uint32_t steadyMilliseconds() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

std::string spoolLine(const SpoolProgress& p) {
    std::string line = std::string(kStage) + " " + p.fileName;
    if (!p.queueEntry.empty()) line += " to " + p.queueEntry;
    if (!p.fileSizeText.empty()) {
        char percent[16];
        // The fixed width of three keeps the text after it in place: 42 gives "   42%  ".
        std::snprintf(percent, sizeof percent, "  %3d%%  ", p.percent);
        line += percent + p.dataSentText + " of " + p.fileSizeText;
    }
    if (p.errorVisible) line += "  (write failed)";
    return line;
}

TerminalSpoolView::TerminalSpoolView(status::TerminalProgress& progress, platform::UserInteraction* ui, Clock clock)
    : progress_(progress), ui_(ui), clock_(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

void TerminalSpoolView::spoolChanged(const SpoolProgress& p) {
    progress_.show(p.fileSizeText.empty() ? "open" : "send", spoolLine(p), clock_());
}

void TerminalSpoolView::spoolFinished(const SpoolProgress& p) {
    // Without a size text no "done" line is shown, but the progress is still finished.
    if (!p.fileSizeText.empty()) progress_.show("done", spoolLine(p), clock_());
    progress_.finish();
}

void TerminalSpoolView::processMessages(SpoolControls& controls) {
    // `ui_` is tested first, so without one the recorded interrupt is not taken.
    if (ui_ && status::InterruptWatch::takeInterrupt()) {
        progress_.finish();
        controls.abortClicked(*ui_);
    }
}

}  // namespace nj4::spool
