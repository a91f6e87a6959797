/*
 * Formats the model's texts into one line and passes it to the progress writer at each refresh and
 * at the close. It also turns a pending interrupt into the model's abort question during message
 * processing. The answer stays in the model, and the next refresh passes it to the job.
 */
#include "terminal_status_view.h"

#include <algorithm>
#include <chrono>

#include "format_text.h"
#include "interrupt_watch.h"
#include "status_model.h"

namespace nj4::status {

namespace {
constexpr const char* kNothingLeft = "0:00";

std::uint32_t steadyMilliseconds() {
    using namespace std::chrono;
    // Cut to 32 bits, this wraps about every 49.7 days; TerminalProgress takes unsigned
    // differences, so its interval still holds.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

std::string statusLine(const StatusTexts& texts) {
    // Keeps the shown figure within 0 to 100 when the rows done exceed the expected total, so 104
    // reads 100%.
    const long long percent = std::clamp<std::int64_t>(texts.percent, 0, 100);
    std::string line = formatText("%s  page %s  %3lld%%  %s elapsed, %s left  %s of %s", texts.stage.c_str(),
                                  texts.pageNo.c_str(), percent, texts.elapsed.c_str(), texts.remaining.c_str(),
                                  texts.sent.c_str(), texts.totalSize.c_str());
    if (!texts.throughput.empty()) line += "  " + texts.throughput;
    return line;
}

TerminalStatusView::TerminalStatusView(TerminalProgress& progress, platform::UserInteraction* ui, Clock clock)
    : progress_(progress), ui_(ui), clock_(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

void TerminalStatusView::statusRefreshed(const StatusModel& model) {
    progress_.show(model.texts().stage, statusLine(model.texts()), clock_());
}

// The last line says what the job came to: nothing left, and the size is
// what was sent (the estimates of the running job no longer apply).
void TerminalStatusView::statusClosed(const StatusModel& model) {
    StatusTexts last = model.texts();
    last.remaining = kNothingLeft;
    last.totalSize = last.sent;
    progress_.show(last.stage, statusLine(last), clock_());
    progress_.finish();
}

void TerminalStatusView::processMessages(StatusModel& model) {
    if (ui_ && InterruptWatch::takeInterrupt()) {
        // Ends the redrawn line first, so the question starts on a line of its own.
        progress_.finish();
        model.abortClicked(*ui_);
    }
}

}  // namespace nj4::status
