// What shows a spool transfer (the spool window, or a terminal line).
#pragma once

#include "spool_controls.h"
#include "spool_progress.h"

namespace nj4::spool {

class SpoolView {
public:
    virtual ~SpoolView() = default;
    virtual void spoolChanged(const SpoolProgress& /*progress*/) {}
    virtual void spoolFinished(const SpoolProgress& /*progress*/) {}
    // Lets the user press Abort or Pause; called after every block, and in
    // a loop while paused.
    virtual void processMessages(SpoolControls& /*controls*/) {}
};

}  // namespace nj4::spool
