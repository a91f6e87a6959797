// Questions answered in advance: the command line says up front what the
// dialog would ask (which profile, which gamma, which inks, print or not),
// so the print commands run unchanged and only the questions differ. Input
// boxes and file pickers with a preset answer (by caption or title) and
// every confirmation are answered here; everything else goes to the
// provider underneath.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace nj4::calibration {

class PresetAnswersUi : public platform::UserInteraction {
public:
    explicit PresetAnswersUi(std::shared_ptr<platform::UserInteraction> inner) : inner_(std::move(inner)) {}
    using platform::UserInteraction::messageBox;

    // The answer of the input box titled `caption`.
    void setInput(const std::string& caption, std::string answer) { inputs_[caption] = std::move(answer); }
    // The file chosen in the picker titled `title`; "" stands for Cancel.
    void setFile(const std::string& title, std::string path) { files_[title] = std::move(path); }
    // Confirmations are answered Yes unless their text starts with a prefix
    // given here.
    void setConfirmation(const std::string& textPrefix, platform::Button answer) {
        confirmations_[textPrefix] = answer;
    }

    platform::Button messageBox(platform::MessageKind kind, const std::string& text, platform::Buttons buttons,
                                platform::Button defaultButton = platform::Button::None) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const platform::FileDialogRequest& request) override;
    void setBusyCursor(bool busy) override { inner_->setBusyCursor(busy); }

private:
    std::shared_ptr<platform::UserInteraction> inner_;
    std::map<std::string, std::string> inputs_, files_;
    std::map<std::string, platform::Button> confirmations_;
};

}  // namespace nj4::calibration
