// A user-interaction stand-in for the status tests: answers message boxes
// from a queue (the default button when it is empty) and records them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace nj4::test {

class AnsweringUi : public platform::UserInteraction {
public:
    struct Asked {
        platform::MessageKind kind;
        std::string text;
        platform::Buttons buttons;
    };

    // The question is recorded before an answer is chosen. A queued answer is returned even if its
    // button was not offered.
    platform::Button messageBox(platform::MessageKind kind, const std::string& text, platform::Buttons buttons,
                                platform::Button defaultButton) override {
        asked.push_back({kind, text, buttons});
        if (!answers.empty()) {
            const platform::Button answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (defaultButton != platform::Button::None) return defaultButton;
        // With neither an answer nor a default, the lowest offered bit wins: bits 2 and 4 give 2.
        // The loop ends when the bit is shifted out of 32 bits, and then None is returned.
        for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
            if (buttons & bit) return platform::Button(bit);
        return platform::Button::None;
    }
    // No value is what a cancelled dialog gives, so code under test must cope with that.
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> fileDialog(const platform::FileDialogRequest&) override { return std::nullopt; }

    std::deque<platform::Button> answers;
    std::vector<Asked> asked;
};

}  // namespace nj4::test
