// A spool transfer shown as one terminal progress line:
// "Spooling job.prn to nj4 on socket://...   42%  0.01 Mb of 0.02 Mb".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "spool_view.h"
#include "terminal_progress.h"

namespace nj4::spool {

std::string spoolLine(const SpoolProgress& progress);

class TerminalSpoolView : public SpoolView {
public:
    using Clock = std::function<std::uint32_t()>;
    // `ui` may be null: Ctrl-C is then left alone.
    TerminalSpoolView(status::TerminalProgress& progress, platform::UserInteraction* ui, Clock clock = {});

    void spoolChanged(const SpoolProgress& progress) override;
    void spoolFinished(const SpoolProgress& progress) override;
    void processMessages(SpoolControls& controls) override;

private:
    status::TerminalProgress& progress_;
    platform::UserInteraction* ui_;
    Clock clock_;
};

}  // namespace nj4::spool
