// The Qt provider of the user-interaction service: real message boxes, input
// boxes and file dialogs. Calls from a thread other than the QApplication's
// are run on the application's thread, which must be running its event loop.
#pragma once

#include "platform/ui.h"

namespace nj4::platform {

class QtUi : public UserInteraction {
public:
    using UserInteraction::messageBox;
    Button messageBox(MessageKind kind, const std::string& text, Buttons buttons,
                      Button defaultButton = Button::None) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void beep() override;
    void processMessages() override;
    void setBusyCursor(bool busy) override;
    bool hasWindows() const override { return true; }

private:
    static Button showMessageBox(MessageKind kind, const std::string& text, Buttons buttons, Button defaultButton);
    static std::optional<std::string> showInputBox(const std::string& caption, const std::string& prompt,
                                                   const std::string& initial);
    static std::optional<std::string> showFileDialog(const FileDialogRequest& request);
};

// True when Qt can show windows in this process: a QApplication exists, or
// QT_QPA_PLATFORM / WAYLAND_DISPLAY is set, or DISPLAY names an X server that
// accepts a connection. Never aborts the process.
bool displayAvailable();

// Installs a QtUi as the process-wide provider when windows can be shown,
// creating the QApplication on demand (it then lives until the process
// ends). Returns false, leaving the current provider, when there is no
// display.
bool installQtUiIfDisplay();

// Keeps the libraries Qt brings in that cannot be unloaded cleanly loaded
// until the process ends, so that a host unloading the plug-in leaves them
// whole. Loads nothing that is not loaded already.
void keepQtDependenciesLoaded();

}  // namespace nj4::platform
