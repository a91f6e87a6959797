// The status model shown as one terminal progress line, for hosts without
// windows: stage, page, percent, elapsed and remaining time, bytes sent and
// the estimated size, linear speed. Ctrl-C (while an InterruptWatch lives)
// asks the abort question through the given user-interaction service.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "status_texts.h"
#include "status_view.h"
#include "terminal_progress.h"

namespace nj4::platform {
class UserInteraction;
}

namespace nj4::status {

// "Printing...  page 1  42%  0:12 elapsed, 0:25 left  1.23 Mb of 2.90 Mb  0.45 in/sec. 1.14 m/hr."
std::string statusLine(const StatusTexts& texts);

class TerminalStatusView : public StatusView {
public:
    using Clock = std::function<std::uint32_t()>;
    // `ui` may be null: Ctrl-C is then left alone. `clock` defaults to a
    // steady millisecond clock.
    TerminalStatusView(TerminalProgress& progress, platform::UserInteraction* ui, Clock clock = {});

    void statusRefreshed(const StatusModel& model) override;
    void statusClosed(const StatusModel& model) override;
    void processMessages(StatusModel& model) override;

private:
    TerminalProgress& progress_;
    platform::UserInteraction* ui_;
    Clock clock_;
};

}  // namespace nj4::status
