// Choose_Plugin_Data opens the windows through the loaded library: the
// settings dialog for selectors 1 and 22, the black-generation editor for
// 12; the result is the window's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "hosts/loader/plugin_object.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

// Acts on the first shown top-level widget with this object name.
void WhenShown(const QString& name, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name) {
                timer->stop();
                timer->deleteLater();
                act(w);
                return;
            }
    });
    timer->start(10);
}

void Click(QWidget* window, const QString& caption) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == caption) return b->click();
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// The question box the settings dialog asks on OK (the library's own Qt provider).
void AnswerQuestion(QMessageBox::StandardButton answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            box->button(answer)->click();
        }
    });
    timer->start(10);
}

TEST(ChooseWindows, SelectorsOpenTheirWindowsAndReturnTheirResult) {
    test::WindowTest w;
    TPluginObject plugin(NJ4_PLUGIN_PATH);
    ASSERT_TRUE(plugin.valid()) << plugin.error();
    plugin.Initialize_Plugin();

    WhenShown("fsettings", [](QWidget* d) { Click(d, "Cancel"); });
    EXPECT_EQ(plugin.Choose_Plugin_Data(1), 0);

    // No profile: OK asks about the problem; Yes closes with OK.
    WhenShown("fsettings", [](QWidget* d) {
        AnswerQuestion(QMessageBox::Yes);
        Click(d, "OK");
    });
    EXPECT_EQ(plugin.Choose_Plugin_Data(22), 1);

    WhenShown("fblackgen", [](QWidget* d) { Click(d, "Cancel"); });
    EXPECT_EQ(plugin.Choose_Plugin_Data(12), 0);
    WhenShown("fblackgen", [](QWidget* d) { Click(d, "Accept"); });
    EXPECT_EQ(plugin.Choose_Plugin_Data(12), 1);
    plugin.Finalize_Plugin();
}

}  // namespace
}  // namespace nj4
