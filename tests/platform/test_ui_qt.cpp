/*
 * Drives the Qt provider through real dialogs that are closed by code instead of a user. A dialog
 * call blocks, so whenShown is armed before it, and its timer fires inside the dialog's own event
 * loop. The QApplication is created by the first successful installQtUiIfDisplay and reused after
 * that, which is why the case without a display runs in a child process.
 */
#include "platform/ui_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <thread>

using namespace nj4::platform;

// fontconfig keeps a cache it never frees once Qt has loaded fonts; that is
// not ours to fix, so the leak checker of sanitizer builds ignores it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Runs `act` on the modal dialog once it is shown (the offscreen platform has
// no user to close it).
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> act) {
    // The timer has no parent and frees itself once a dialog of the wanted type turns up; until
    // then it goes on polling, every 10 ms. The action is captured by value because this function
    // returns before the dialog opens.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before acting, so the action runs once for each call of whenShown.
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start(10);
}

// Without a display the provider stays headless and the process survives;
// run in a child so that no QApplication exists yet.
TEST(QtUiDeathTest, NoDisplayLeavesTheHeadlessProvider) {
    // This style starts the test program afresh for the child instead of only forking, so no
    // application or thread is carried over.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::pair<const char*, const char*> cases[] = {{"DISPLAY", ""}, {"DISPLAY", ":97"}};
    for (const auto& [name, value] : cases) {
        // The statement runs in the child, so its environment changes do not reach this process.
        // Exit code 0 needs all three: installation refused, provider still headless, and no
        // application object left behind.
        EXPECT_EXIT(
            {
                ::unsetenv("QT_QPA_PLATFORM");
                ::unsetenv("WAYLAND_DISPLAY");
                ::setenv(name, value, 1);
                const bool installed = installQtUiIfDisplay();
                const bool headless = dynamic_cast<HeadlessUi*>(&ui()) != nullptr;
                std::exit(!installed && headless && !QCoreApplication::instance() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << name << "=" << value;
    }
}

TEST(QtUi, CreatesTheApplicationOnDemandAndAnswersWithTheClickedButton) {
    ASSERT_TRUE(std::getenv("QT_QPA_PLATFORM")) << "run with QT_QPA_PLATFORM=offscreen";
    ASSERT_TRUE(installQtUiIfDisplay());
    ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
    EXPECT_TRUE(ui().hasWindows());
    EXPECT_TRUE(installQtUiIfDisplay()) << "a second call reuses the application";

    QString shownText;
    // Capturing locals by reference is sound here because messageBox returns only after the dialog
    // has closed.
    whenShown<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Retry));
        // Abort is clicked although Retry is the default, which shows that the answer comes from
        // the click.
        box->button(QMessageBox::Abort)->click();
    });
    EXPECT_EQ(
        ui().messageBox(MessageKind::Confirmation, "Problem\rContinue?", Button::Abort | Button::Retry, Button::Retry),
        Button::Abort);
    EXPECT_EQ(shownText, "Problem\nContinue?");

    // Rejecting the box, as closing it does, is reported as Cancel.
    whenShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    EXPECT_EQ(ui().messageBox(MessageKind::Warning, "Closed", Button::Ok | Button::Cancel), Button::Cancel);
}

TEST(QtUi, BoxIsTitledWithTheDriversName) {
    ASSERT_TRUE(installQtUiIfDisplay());
    QString title;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->accept();
    });
    ui().messageBox(MessageKind::Error, "Unable to Print!", Button::Ok);
    EXPECT_EQ(title, "NovaJet 4");
}

TEST(QtUi, InputBoxReturnsTheTextOrNothingWhenCancelled) {
    ASSERT_TRUE(installQtUiIfDisplay());
    whenShown<QInputDialog>([](QInputDialog* d) {
        // The dialog opens with the initial text "Mine", so the accepted result is "Mine 2".
        d->setTextValue(d->textValue() + " 2");
        d->accept();
    });
    EXPECT_EQ(ui().inputBox("Preset", "Name", "Mine"), "Mine 2");
    whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(ui().inputBox("Preset", "Name", "Mine"), std::nullopt);
}

TEST(QtUi, CallFromAnotherThreadRunsOnTheApplicationThread) {
    ASSERT_TRUE(installQtUiIfDisplay());
    bool onAppThread = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        onAppThread = box->thread() == QCoreApplication::instance()->thread();
        box->button(QMessageBox::No)->click();
    });
    QEventLoop loop;
    Button answer = Button::None;
    // The worker's call is carried out on this thread, which must therefore keep handling events
    // in loop.exec; joining straight away would leave both threads waiting.
    std::thread worker([&] {
        answer = ui().messageBox(MessageKind::Confirmation, "From a worker", Button::Yes | Button::No);
        // Queued so that quit runs on the loop's own thread, and only once exec is handling
        // events.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The join comes before answer is read, so the worker's write is complete and visible.
    worker.join();
    EXPECT_EQ(answer, Button::No);
    EXPECT_TRUE(onAppThread);
}

}  // namespace
