/*
 * Answers a question from the stored presets when one matches and passes it to the wrapped
 * provider otherwise. Presets must be set before the command that asks, and captions and titles
 * must match in full.
 */
#include "Drivers/calibration/preset_answers.h"

namespace nj4::calibration {

using platform::Button;

Button PresetAnswersUi::messageBox(platform::MessageKind kind, const std::string& text, platform::Buttons buttons,
                                   Button defaultButton) {
    // "Print ...?" and "Ready to print ...?": asking for the print was the answer.
    if (kind == platform::MessageKind::Confirmation && (buttons & platform::Buttons(Button::Yes))) {
        // The map is walked in sorted order and the first match wins, so of two prefixes where one
        // begins with the other, the shorter decides.
        for (const auto& [prefix, answer] : confirmations_)
            if (text.rfind(prefix, 0) == 0) return answer;
        return Button::Yes;
    }
    return inner_->messageBox(kind, text, buttons, defaultButton);
}

std::optional<std::string> PresetAnswersUi::inputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string& initial) {
    if (const auto it = inputs_.find(caption); it != inputs_.end()) return it->second;
    return inner_->inputBox(caption, prompt, initial);
}

std::optional<std::string> PresetAnswersUi::fileDialog(const platform::FileDialogRequest& request) {
    if (const auto it = files_.find(request.title); it != files_.end()) {
        if (it->second.empty()) return std::nullopt;
        return it->second;
    }
    return inner_->fileDialog(request);
}

}  // namespace nj4::calibration
