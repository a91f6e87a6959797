/*
 * Sets up Qt window tests: one shared QApplication, a timer that acts on modal widgets, and a
 * scripted UI provider swapped in per fixture.
 */
#include "qt_window_test.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace nj4::test {

QApplication& TestApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    // Static because QApplication keeps references to argc and argv while it lives.
    static int argc = 1;
    static char arg0[] = "nj4-window-test";
    static char* argv[] = {arg0, nullptr};
    return *new QApplication(argc, argv);  // lives until the test program ends
}

void WhenModalShown(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            // Stopped before `act`, whose nested event loop could otherwise fire it again.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(10);
}

WindowTest::WindowTest() : ui(std::make_shared<platform::ScriptedUi>()), previous_(platform::currentUi()) {
    TestApplication();
    platform::setUi(ui);
}

// Restores the provider saved at construction, so overlapping fixtures must end in reverse order.
WindowTest::~WindowTest() { platform::setUi(previous_); }

}  // namespace nj4::test
