// Fixtures for the window tests (GoogleTest driving Qt widgets with QTest,
// offscreen; link nj4_testsupport_qt):
//
//   TEST(Tfpaths, OkAsksBeforeStoring) {
//       nj4::test::WindowTest w;                 // QApplication, fresh OSTRANDRIP_HOME, scripted answers
//       w.ui->pushAnswer(Button::No);
//       Tfpaths form(store, *w.ui, defaults);
//       QTest::mouseClick(form.btnOK, Qt::LeftButton);
//       EXPECT_EQ(w.ui->questions().at(0).text, "Update System Paths?");
//   }
//
// Message boxes go through the scripted provider, so no modal box ever waits.
// A form run with exec() is closed by WhenModalShown (a timer that acts on
// the modal widget once it is shown).
#pragma once

#include <functional>
#include <memory>

#include "platform/ui.h"
#include "temp_home.h"

class QApplication;
class QWidget;

namespace nj4::test {

// The one QApplication of the test program (offscreen unless a platform is
// named), created on first use.
QApplication& TestApplication();

// Calls `act` with the active modal widget once one is shown (polling every
// 10 ms from the event loop that exec() runs).
void WhenModalShown(std::function<void(QWidget*)> act);

// A scripted provider installed as the process-wide one for the life of the
// object, in a fresh OSTRANDRIP_HOME.
struct WindowTest {
    WindowTest();
    ~WindowTest();
    WindowTest(const WindowTest&) = delete;
    WindowTest& operator=(const WindowTest&) = delete;

    TempHome home;
    std::shared_ptr<platform::ScriptedUi> ui;

private:
    std::shared_ptr<platform::UserInteraction> previous_;
};

}  // namespace nj4::test
