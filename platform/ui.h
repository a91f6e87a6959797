// The user-interaction service: every message box, input box and file dialog
// of the driver goes through it, so that the driver runs with windows (Qt),
// without (headless: text on stderr, the default answer) or under test
// (scripted: given answers, every question recorded).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nj4::platform {

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

enum class Button : std::uint32_t {
    None = 0,
    Yes = 1 << 0,
    No = 1 << 1,
    Ok = 1 << 2,
    Cancel = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    All = 1 << 7,
};
using Buttons = std::uint32_t;
constexpr Buttons operator|(Button a, Button b) { return Buttons(a) | Buttons(b); }
constexpr Buttons operator|(Buttons a, Button b) { return a | Buttons(b); }

struct FileDialogRequest {
    std::string title;
    std::string filter;  // e.g. "Profiles (*.icc);;All files (*)"
    std::string initialPath;
    bool save = false;
};

class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    // Shows `text` (CR or LF separate lines) and returns the button chosen.
    // `defaultButton` None means the first button of `buttons`.
    virtual Button messageBox(MessageKind kind, const std::string& text, Buttons buttons,
                              Button defaultButton = Button::None) = 0;
    // A box with one button.
    Button messageBox(MessageKind kind, const std::string& text, Button button, Button defaultButton = Button::None) {
        return messageBox(kind, text, Buttons(button), defaultButton);
    }
    // nullopt when cancelled.
    virtual std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) = 0;
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    virtual void beep() {}
    virtual void processMessages() {}
    virtual void setBusyCursor(bool /*busy*/) {}
    virtual bool hasWindows() const { return false; }
};

// The first button of a set in the order Yes, No, Ok, Cancel, Abort, Retry,
// Ignore, All.
Button firstButton(Buttons buttons);
// "Yes", "Abort", ...
const char* buttonName(Button b);
const char* kindName(MessageKind k);

// Text on stderr; answers with the default button, or with the answer set by
// setAnswer() for texts that start with a given prefix.
//
// Two ways to write a box:
//   Plain      "Error: TEXT" and the buttons with the answer, for a person
//              at a terminal (the default);
//   Scheduler  one line "ERROR: TEXT", "WARNING: TEXT" or "INFO: TEXT", as a
//              CUPS filter reports to the scheduler. Chosen when
//              OSTRANDRIP_MESSAGES is "cups" (the filter sets it).
enum class HeadlessStyle { Plain, Scheduler };
inline constexpr const char* kMessageStyleVariable = "OSTRANDRIP_MESSAGES";
HeadlessStyle headlessStyleFromEnvironment();

class HeadlessUi : public UserInteraction {
public:
    explicit HeadlessUi(HeadlessStyle style = headlessStyleFromEnvironment()) : style_(style) {}
    using UserInteraction::messageBox;
    Button messageBox(MessageKind kind, const std::string& text, Buttons buttons,
                      Button defaultButton = Button::None) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void setQuiet(bool quiet) { quiet_ = quiet; }
    void setAnswer(const std::string& textPrefix, Button answer);

private:
    HeadlessStyle style_;
    bool quiet_ = false;
    std::vector<std::pair<std::string, Button>> answers_;
};

// For tests: answers from a queue (the default button when it is empty) and
// a record of every question.
class ScriptedUi : public UserInteraction {
public:
    using UserInteraction::messageBox;
    struct Question {
        std::string what;  // "message", "input", "file"
        MessageKind kind = MessageKind::Information;
        std::string text;
        Buttons buttons = 0;
    };
    Button messageBox(MessageKind kind, const std::string& text, Buttons buttons,
                      Button defaultButton = Button::None) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;

    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }

    void pushAnswer(Button b) { buttons_.push_back(b); }
    void pushText(std::optional<std::string> t) { texts_.push_back(std::move(t)); }
    const std::vector<Question>& questions() const { return questions_; }
    void clear() {
        questions_.clear();
        buttons_.clear();
        texts_.clear();
        beeps_ = 0;
    }

private:
    std::deque<Button> buttons_;
    std::deque<std::optional<std::string>> texts_;
    std::vector<Question> questions_;
    int beeps_ = 0;
};

// The process-wide service the driver calls. Starts as a HeadlessUi; hosts
// and tests replace it. installQtUiIfDisplay() (platform/ui_qt.h, library
// nj4_platform_qt) installs the Qt provider when a display is available.
// Replace the provider only while no call into it is running.
UserInteraction& ui();
void setUi(std::shared_ptr<UserInteraction> provider);
std::shared_ptr<UserInteraction> currentUi();

}  // namespace nj4::platform
