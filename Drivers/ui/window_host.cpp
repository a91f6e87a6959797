/*
 * Decides whether and how a window appears: with a user, under a timer, or only as a picture. The
 * wishes come from environment variables, read anew on each call through CurrentGuiRequest.
 * RunModal tries the screenshot first and goes on to page, placement, timer and event loop only
 * when none was asked for. The outcome of a picture is kept in one process-wide flag, which
 * ScreenshotFailed reports.
 */
#include "Drivers/ui/window_host.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "Drivers/ui/widget_png.h"
#include "platform/ui_qt.h"

namespace nj4::ui {
namespace {

// getenv gives null for an unset variable, which a std::string must not be built from; unset and
// empty therefore look the same.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool g_screenshotFailed = false;

// Drops the shortcut marker, so a tab labelled "&Output" is matched and listed as "Output".
// tabText returns a copy, so the tab itself keeps its marker.
QString tabName(const QTabWidget& tabs, int i) { return tabs.tabText(i).remove(QLatin1Char('&')); }

bool matches(const QTabWidget& tabs, int i, const QString& page) {
    return tabName(tabs, i).compare(page, Qt::CaseInsensitive) == 0 ||
           tabs.widget(i)->objectName().compare(page, Qt::CaseInsensitive) == 0;
}

// A native window of the host that the dialog can be transient for; only
// an X server knows foreign windows.
void placeFor(QDialog& dialog, std::int64_t hostWindow) {
    // The handle is used as a native window id only on xcb; on other platforms, or with 0, the
    // dialog is centred instead.
    if (hostWindow != 0 && QGuiApplication::platformName() == QLatin1String("xcb")) {
        dialog.winId();  // creates the native window
        if (QWindow* owner = QWindow::fromWinId(static_cast<WId>(hostWindow)))
            if (QWindow* own = dialog.windowHandle()) {
                own->setTransientParent(owner);
                return;
            }
    }
    // A dialog with a parent is left for Qt to place.
    if (dialog.parentWidget()) return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // A window that was given its size keeps it (the GMA window list
        // holds its windows in a panel with no size hint of its own); the
        // others get the size their layout asks for.
        if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
        // Works with the frame, title bar included, and with the available area, which leaves out
        // panels and docks.
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
}

}  // namespace

GuiRequest CurrentGuiRequest() {
    GuiRequest r;
    r.screenshot = env(kScreenshotEnv);
    r.page = env(kPageEnv);
    // atoi gives 0 for empty or non-numeric text, and 0 means no timer.
    r.closeAfterMs = std::atoi(env(kCloseAfterEnv).c_str());
    return r;
}

// A failure is not remembered, so each call tries again; only the message is limited to one per
// process.
bool WindowsAvailable() {
    if (platform::installQtUiIfDisplay()) return true;
    static bool said = false;
    if (!said) {
        said = true;
        std::fprintf(stderr, "novajet4: no display, no window can be shown\n");
    }
    return false;
}

bool SelectPage(QWidget& window, const std::string& page) {
    // The window need not derive from PagedWindow through QWidget; the cast crosses between the
    // two bases. Its answer is final, and tabs inside such a window are not searched.
    if (auto* paged = dynamic_cast<PagedWindow*>(&window)) return paged->showPageNamed(page);
    const QString name = QString::fromStdString(page);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (matches(*tabs, i, name)) {
                tabs->setCurrentIndex(i);
                return true;
            }
    return false;
}

std::string PageNames(QWidget& window) {
    if (auto* paged = dynamic_cast<PagedWindow*>(&window)) return paged->pageNames();
    QStringList names;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) names << tabName(*tabs, i);
    return names.join(QStringLiteral(", ")).toStdString();
}

bool TakeRequestedScreenshot(QWidget& window) {
    const GuiRequest r = CurrentGuiRequest();
    if (r.screenshot.empty()) return false;
    // Cleared for each new request, so an earlier failure does not stick to a later picture.
    g_screenshotFailed = false;
    if (!r.page.empty() && !SelectPage(window, r.page)) {
        std::fprintf(stderr, "novajet4 gui: the window has no page \"%s\" (pages: %s)\n", r.page.c_str(),
                     PageNames(window).c_str());
        g_screenshotFailed = true;
        // True although nothing was written: it means the request was dealt with, so RunModal does
        // not go on to wait for a user.
        return true;
    }
    // Shown and given one round of events so that layout and show handlers have run before the
    // widget is rendered.
    window.show();
    QCoreApplication::processEvents();
    if (const std::string error = SaveWidgetPng(window, r.screenshot); !error.empty()) {
        std::fprintf(stderr, "novajet4 gui: %s\n", error.c_str());
        g_screenshotFailed = true;
    }
    window.hide();
    return true;
}

bool ScreenshotFailed() { return g_screenshotFailed; }

// A picture request ends here as Rejected, so callers store nothing. In a normal run an unknown
// page name is ignored and the dialog opens on its own page.
int RunModal(QDialog& dialog, std::int64_t hostWindow) {
    if (TakeRequestedScreenshot(dialog)) return QDialog::Rejected;
    const GuiRequest r = CurrentGuiRequest();
    if (!r.page.empty()) SelectPage(dialog, r.page);
    placeFor(dialog, hostWindow);
    // Started before exec(), whose event loop fires it. With the dialog as context object, Qt
    // drops the call if the dialog is destroyed first, so the captured reference is not used after
    // that.
    if (r.closeAfterMs > 0)
        QTimer::singleShot(r.closeAfterMs, &dialog, [&dialog] {
            std::fprintf(stderr, "novajet4 gui: closed after the set delay\n");
            dialog.reject();
        });
    return dialog.exec();
}

}  // namespace nj4::ui
