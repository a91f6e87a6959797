// While a job window is open the host's other windows are disabled; they
// are enabled again when it closes (those that still exist and were enabled
// before).
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace nj4::ui {

class HostWindowLock {
public:
    // Disables every enabled top-level window but `own`.
    explicit HostWindowLock(const QWidget* own);
    ~HostWindowLock();
    HostWindowLock(const HostWindowLock&) = delete;
    HostWindowLock& operator=(const HostWindowLock&) = delete;

    std::size_t count() const { return disabled_.size(); }

private:
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace nj4::ui
