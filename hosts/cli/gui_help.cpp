// novajet4 gui help TOPIC: the help popup of one topic of the data folder's
// help-topic file, opened in this process as the "More Info..." buttons open
// it.
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "Drivers/ui/help_popup_form.h"
#include "Drivers/ui/window_host.h"
#include "command.h"
#include "gui_forms.h"
#include "host_folders.h"
#include "platform/ui.h"

namespace {

// The name is joined to the data folder, so the topic file is read from there and not from the
// working directory.
constexpr const char* kHelpTopicFile = "Novajet_4.ini";

int openHelp(const nj4::cli::GuiArgs& args) {
    if (args.rest.size() != 1) {
        std::fprintf(stderr, "usage: novajet4 gui help TOPIC [--screenshot PNG]\n");
        return nj4::cli::kExitUsage;
    }
    if (!nj4::ui::WindowsAvailable()) return nj4::cli::kExitFailed;
    const std::filesystem::path file = std::filesystem::path(nj4::cli::DataFolder()) / kHelpTopicFile;
    // QPointer goes null when Qt destroys the popup, so the pointer never dangles; a null result
    // here ends the command with a failure.
    QPointer<nj4::TfhelpPopup> popup = nj4::ShowHelpTopic(nullptr, args.rest[0], file, nj4::platform::ui());
    if (!popup) return nj4::cli::kExitFailed;
    // A picture run returns before the event loop starts, so it never waits for somebody to close
    // the popup.
    if (nj4::ui::TakeRequestedScreenshot(*popup)) {
        popup->close();
        return nj4::ui::ScreenshotFailed() ? nj4::cli::kExitFailed : nj4::cli::kExitOk;
    }
    // The popup is also the timer's context object: if it is destroyed before the delay is up, Qt
    // drops the callback. A delay of 0 sets no timer.
    if (const int ms = nj4::ui::CurrentGuiRequest().closeAfterMs; ms > 0)
        QTimer::singleShot(ms, popup, [popup] {
            std::fprintf(stderr, "novajet4 gui: closed after the set delay\n");
            popup->close();
        });
    // Destruction of the popup ends the event loop, so this has to be connected before exec()
    // blocks.
    QObject::connect(popup, &QObject::destroyed, qApp, &QCoreApplication::quit);
    QApplication::exec();
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_GUI_FORM("help", "the help popup of a topic (novajet4 gui help TOPIC)", openHelp);
