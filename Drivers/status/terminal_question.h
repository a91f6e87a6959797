// Yes/No questions on the terminal a job runs at: when standard input and
// the progress stream are terminals (and the provider has no windows), the
// question is asked there and answered by typing; everything else goes to
// the user-interaction service (the headless provider answers with its
// default or the answer set for the text).
#pragma once

#include <cstdio>
#include <memory>

#include "platform/ui.h"

namespace nj4::status {

class TerminalQuestionUi : public platform::UserInteraction {
public:
    // Asks on `out`, reading answers from `inFd`, when `interactive`;
    // `fallback` (not null) gets every other call.
    TerminalQuestionUi(std::shared_ptr<platform::UserInteraction> fallback, int inFd, std::FILE* out, bool interactive);
    // Standard input and stderr, interactive when both are terminals.
    static std::unique_ptr<TerminalQuestionUi> onStandardStreams(std::shared_ptr<platform::UserInteraction> fallback);

    using UserInteraction::messageBox;
    platform::Button messageBox(platform::MessageKind kind, const std::string& text, platform::Buttons buttons,
                                platform::Button defaultButton = platform::Button::None) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override {
        return fallback_->inputBox(caption, prompt, initial);
    }
    std::optional<std::string> fileDialog(const platform::FileDialogRequest& request) override {
        return fallback_->fileDialog(request);
    }
    void beep() override { fallback_->beep(); }
    void processMessages() override { fallback_->processMessages(); }
    void setBusyCursor(bool busy) override { fallback_->setBusyCursor(busy); }
    bool hasWindows() const override { return fallback_->hasWindows(); }

private:
    platform::Button ask(const std::string& text, platform::Button defaultButton);
    // One line typed at the terminal; nullopt at the end of input. Another
    // Ctrl-C while waiting gives "y".
    std::optional<std::string> readAnswer();

    std::shared_ptr<platform::UserInteraction> fallback_;
    int inFd_;
    std::FILE* out_;
    bool interactive_;
};

}  // namespace nj4::status
