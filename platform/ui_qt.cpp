// Qt provider of the user-interaction service, and the lazily created
// QApplication for hosts that have none.
#include "ui_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace nj4::platform {
namespace {

struct ButtonMapping {
    Button button;
    QMessageBox::StandardButton qt;
};
// "All" has no standard button of its own; it gets a custom one.
constexpr ButtonMapping kStandardButtons[] = {
    {Button::Yes, QMessageBox::Yes},       {Button::No, QMessageBox::No},       {Button::Ok, QMessageBox::Ok},
    {Button::Cancel, QMessageBox::Cancel}, {Button::Abort, QMessageBox::Abort}, {Button::Retry, QMessageBox::Retry},
    {Button::Ignore, QMessageBox::Ignore},
};

QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Custom: break;
    }
    return QMessageBox::NoIcon;
}

QString lines(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Every box of the driver carries the driver's name as its title, whichever
// program loaded it.
constexpr const char* kMessageBoxTitle = "NovaJet 4";

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// An X connection through libxcb, loaded at run time so that the library
// needs no X development files. The probe connection stays open until the
// QApplication exists: an Xvfb without clients resets itself in between.
class XProbe {
public:
    XProbe() {
        lib_ = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        connect_ = reinterpret_cast<Connect>(::dlsym(lib_, "xcb_connect"));
        hasError_ = reinterpret_cast<HasError>(::dlsym(lib_, "xcb_connection_has_error"));
        disconnect_ = reinterpret_cast<Disconnect>(::dlsym(lib_, "xcb_disconnect"));
        if (connect_ && hasError_ && disconnect_) connection_ = connect_(nullptr, nullptr);
    }
    ~XProbe() {
        if (connection_) disconnect_(connection_);
        if (lib_) ::dlclose(lib_);
    }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;
    bool ok() const { return connection_ && hasError_(connection_) == 0; }

private:
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    void* lib_ = nullptr;
    Connect connect_ = nullptr;
    HasError hasError_ = nullptr;
    Disconnect disconnect_ = nullptr;
    void* connection_ = nullptr;
};

bool platformNamed() { return envSet("QT_QPA_PLATFORM") || envSet("WAYLAND_DISPLAY"); }

bool haveQApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The library that makes the application stays loaded until the process
// ends: the application, and Qt with it, outlive every window, and a host
// that unloads and loads the plug-in again must find them where they were.
void keepThisLibraryLoaded() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&keepThisLibraryLoaded), &info) && info.dli_fname)
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The OpenMP runtime (reached through Qt's hashing library) allocates in its
// load-time constructor and never frees that memory: every unload of it would
// leak, and a reload would set it up again from scratch.
constexpr const char* kUnloadableDependencies[] = {"libgomp.so.1"};

void createApplication() {
    keepThisLibraryLoaded();
    // QApplication keeps references to argc and argv: both must outlive it.
    static int argc = 1;
    static char arg0[] = "novajet4";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);  // never deleted: it lives until the process ends
}

// Widgets live on the thread of the QApplication. A call from another
// thread is handed to it and waits for the answer (that thread must be
// running its event loop).
template <typename Fn>
auto onGuiThread(Fn fn) -> decltype(fn()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return fn();
    decltype(fn()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
    return result;
}

void onGuiThreadVoid(const std::function<void()>& fn) {
    onGuiThread([&] {
        fn();
        return 0;
    });
}

}  // namespace

Button QtUi::messageBox(MessageKind kind, const std::string& text, Buttons buttons, Button defaultButton) {
    return onGuiThread([&] { return showMessageBox(kind, text, buttons, defaultButton); });
}

std::optional<std::string> QtUi::inputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) {
    return onGuiThread([&] { return showInputBox(caption, prompt, initial); });
}

std::optional<std::string> QtUi::fileDialog(const FileDialogRequest& request) {
    return onGuiThread([&] { return showFileDialog(request); });
}

void QtUi::beep() {
    onGuiThreadVoid([] { QApplication::beep(); });
}

void QtUi::processMessages() {
    onGuiThreadVoid([] { QCoreApplication::processEvents(); });
}

void QtUi::setBusyCursor(bool busy) {
    onGuiThreadVoid([busy] {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
}

Button QtUi::showMessageBox(MessageKind kind, const std::string& text, Buttons buttons, Button defaultButton) {
    if (buttons == 0) buttons = Buttons(Button::Ok);
    QMessageBox box(iconFor(kind), QString::fromLatin1(kMessageBoxTitle), lines(text));
    std::map<QAbstractButton*, Button> answers;
    for (const auto& m : kStandardButtons)
        if (buttons & Buttons(m.button)) answers[box.addButton(m.qt)] = m.button;
    if (buttons & Buttons(Button::All))
        answers[box.addButton(QObject::tr("&All"), QMessageBox::AcceptRole)] = Button::All;
    const Button preferred =
        defaultButton != Button::None && (buttons & Buttons(defaultButton)) ? defaultButton : firstButton(buttons);
    for (const auto& [qtButton, b] : answers)
        if (b == preferred) box.setDefaultButton(qobject_cast<QPushButton*>(qtButton));
    box.exec();
    const auto it = answers.find(box.clickedButton());
    // Closing the box with Escape or its title bar gives Cancel when it is
    // offered, else the default.
    if (it != answers.end()) return it->second;
    return (buttons & Buttons(Button::Cancel)) ? Button::Cancel : preferred;
}

std::optional<std::string> QtUi::showInputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                                               lines(prompt), QLineEdit::Normal, QString::fromStdString(initial), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::string> QtUi::showFileDialog(const FileDialogRequest& request) {
    const QString title = QString::fromStdString(request.title);
    const QString path = QString::fromStdString(request.initialPath);
    const QString filter = QString::fromStdString(request.filter);
    QWidget* parent = QApplication::activeWindow();
    const QString chosen = request.save ? QFileDialog::getSaveFileName(parent, title, path, filter)
                                        : QFileDialog::getOpenFileName(parent, title, path, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

void keepQtDependenciesLoaded() {
    for (const char* name : kUnloadableDependencies) ::dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool displayAvailable() {
    if (haveQApplication() || platformNamed()) return true;
    if (!envSet("DISPLAY")) return false;
    return XProbe().ok();
}

bool installQtUiIfDisplay() {
    if (!haveQApplication()) {
        if (QCoreApplication::instance()) return false;  // a console application without widgets
        if (platformNamed()) {
            createApplication();
        } else {
            if (!envSet("DISPLAY")) return false;
            XProbe probe;
            if (!probe.ok()) return false;
            createApplication();
        }
    }
    setUi(std::make_shared<QtUi>());
    return true;
}

}  // namespace nj4::platform
