// How the driver's windows are shown. Every form of the driver goes through
// these few calls, so that each one behaves the same for a host with a
// display, a host without one, `novajet4 gui` and the tests:
//
//   if (!nj4::ui::WindowsAvailable()) return <the headless answer>;
//   Tfpaths form;                                    // a QDialog
//   form.ShowPaths(...);                             // record -> controls
//   const bool ok = nj4::ui::RunModal(form, driver.HostWindow) == QDialog::Accepted;
//
// WindowsAvailable() creates the QApplication on demand (the host may have
// none) after checking that a display exists, and installs the Qt provider
// of the user-interaction service; without a display it says so once on
// stderr and the caller keeps its headless answer.
//
// RunModal() makes the dialog transient for the host's window (the native
// id handed over with data type 23) or centres it, and runs it. It also
// carries out what `novajet4 gui FORM --screenshot PNG --page NAME
// --close-after MS` asked for through the environment (GuiRequest): with a
// screenshot it selects the named tab page, renders the dialog offscreen to
// the PNG and returns Rejected without waiting for a user; with a close
// delay a timer rejects the dialog (a guard for scripted runs on a real X
// server). Windows that are not modal call TakeRequestedScreenshot() at the
// moment their picture is worth taking.
#pragma once

#include <cstdint>
#include <string>

class QDialog;
class QWidget;

namespace nj4::ui {

// Environment variables through which `novajet4 gui` asks for a picture.
inline constexpr const char* kScreenshotEnv = "OSTRANDRIP_GUI_SCREENSHOT";
inline constexpr const char* kPageEnv = "OSTRANDRIP_GUI_PAGE";
inline constexpr const char* kCloseAfterEnv = "OSTRANDRIP_GUI_CLOSE_AFTER";

struct GuiRequest {
    std::string screenshot;  // PNG to write; empty: none
    std::string page;        // tab page to show first; empty: the form's own
    int closeAfterMs = 0;    // 0: the user closes the window
};
GuiRequest CurrentGuiRequest();

// True when windows can be shown (see above). Never aborts the process.
bool WindowsAvailable();

// A window whose pages are not tab pages (buttons switch them) names them
// and shows one for SelectPage and `novajet4 gui --page`.
class PagedWindow {
public:
    virtual ~PagedWindow() = default;
    virtual std::string pageNames() const = 0;  // comma separated
    // False when the window has no such page.
    virtual bool showPageNamed(const std::string& page) = 0;
};

// Shows `page` (a tab's text without its "&" or the tab widget page's
// object name, case-insensitive) in the first tab widget of `window` that
// has it, or the page of a PagedWindow. False when no page has that name.
bool SelectPage(QWidget& window, const std::string& page);
// The names SelectPage accepts, comma separated ("" without tabs).
std::string PageNames(QWidget& window);

// Carries out a requested screenshot of `window` (page first). Returns true
// when a picture was requested (written or not: a failure is reported on
// stderr and as exit status by `novajet4 gui`).
bool TakeRequestedScreenshot(QWidget& window);
// True when the last requested screenshot failed (unknown page, unwritable file).
bool ScreenshotFailed();

// Runs `dialog` modally for the host; see above. Returns QDialog's result.
int RunModal(QDialog& dialog, std::int64_t hostWindow = 0);

}  // namespace nj4::ui
