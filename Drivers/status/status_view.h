// What shows the status model: the status window, or a terminal line on
// hosts without windows. The model tells its view what changed; the view
// reads the model's state back.
#pragma once

namespace nj4::status {

class StatusModel;

class StatusView {
public:
    virtual ~StatusView() = default;
    virtual void statusOpened(const StatusModel& /*model*/) {}
    virtual void statusRefreshed(const StatusModel& /*model*/) {}
    virtual void previewRowDrawn(const StatusModel& /*model*/, int /*row*/) {}
    // The separation picture, the coverage sums, gauges and graph changed.
    virtual void coverageUpdated(const StatusModel& /*model*/) {}
    virtual void previewCleared(const StatusModel& /*model*/) {}
    virtual void statusClosed(const StatusModel& /*model*/) {}
    // Lets the user act (Abort, Pause, ink choice) between steps of the job.
    // Also called in a loop while the job is paused.
    virtual void processMessages(StatusModel& /*model*/) {}
};

}  // namespace nj4::status
