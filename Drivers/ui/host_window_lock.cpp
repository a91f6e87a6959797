/*
 * Disables other top-level windows for its own lifetime, holding each through a QPointer that
 * turns null when the window is deleted, so the destructor skips it.
 */
#include "Drivers/ui/host_window_lock.h"

#include <QApplication>

namespace nj4::ui {

HostWindowLock::HostWindowLock(const QWidget* own) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == own || !w->isWindow() || !w->isEnabled() || w->windowType() == Qt::Desktop) continue;
        w->setEnabled(false);
        disabled_.emplace_back(w);
    }
}

HostWindowLock::~HostWindowLock() {
    for (const QPointer<QWidget>& w : disabled_)
        if (w) w->setEnabled(true);
}

}  // namespace nj4::ui
