// The user-interaction service: button helpers, the headless and scripted
// providers, and the process-wide provider.
#include "platform/ui.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace nj4::platform {
namespace {

// Answers message boxes, input boxes and file dialogs without a window, and holds the provider the
// process uses. HeadlessUi writes the question to stderr and answers at once from its prefix rules
// or the default; ScriptedUi records the question and takes the answer from its queues. Both fall
// back on defaultAnswer(), where this array's order decides which button comes first. Callers
// reach the provider through ui() or currentUi(), and setUi() swaps it under the same mutex.
constexpr Button kButtonOrder[] = {Button::Yes,   Button::No,    Button::Ok,     Button::Cancel,
                                   Button::Abort, Button::Retry, Button::Ignore, Button::All};

bool offers(Buttons buttons, Button b) { return (buttons & Buttons(b)) != 0; }

// A box without buttons shows OK, as message boxes do.
Buttons effective(Buttons buttons) { return buttons ? buttons : Buttons(Button::Ok); }

// The default counts only when it is on offer: Yes and No with default Cancel gives Yes. An empty
// set becomes OK first, so it gives Ok and not None.
Button defaultAnswer(Buttons buttons, Button defaultButton) {
    buttons = effective(buttons);
    return defaultButton != Button::None && offers(buttons, defaultButton) ? defaultButton : firstButton(buttons);
}

std::string buttonList(Buttons buttons) {
    std::string out;
    for (Button b : kButtonOrder)
        if (offers(buttons, b)) out += (out.empty() ? "" : "/") + std::string(buttonName(b));
    return out;
}

// CR, LF and CR LF each end a line.
std::string withLineFeeds(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a CR LF pair, so the pair makes one line break; LF CR makes two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct ProviderState {
    std::mutex mutex;
    std::shared_ptr<UserInteraction> provider = std::make_shared<HeadlessUi>();
};
ProviderState& providerState() {
    static ProviderState state;
    return state;
}

}  // namespace

Button firstButton(Buttons buttons) {
    for (Button b : kButtonOrder)
        if (offers(buttons, b)) return b;
    return Button::None;
}

const char* buttonName(Button b) {
    switch (b) {
    case Button::Yes: return "Yes";
    case Button::No: return "No";
    case Button::Ok: return "OK";
    case Button::Cancel: return "Cancel";
    case Button::Abort: return "Abort";
    case Button::Retry: return "Retry";
    case Button::Ignore: return "Ignore";
    case Button::All: return "All";
    case Button::None: break;
    }
    return "None";
}

const char* kindName(MessageKind k) {
    switch (k) {
    case MessageKind::Warning: return "Warning";
    case MessageKind::Error: return "Error";
    case MessageKind::Information: return "Information";
    case MessageKind::Confirmation: return "Confirm";
    case MessageKind::Custom: break;
    }
    return "Message";
}

HeadlessStyle headlessStyleFromEnvironment() {
    const char* style = std::getenv(kMessageStyleVariable);
    return style && std::string(style) == "cups" ? HeadlessStyle::Scheduler : HeadlessStyle::Plain;
}

namespace {

const char* schedulerPrefix(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error: return "ERROR: ";
    case MessageKind::Warning: return "WARNING: ";
    default: return "INFO: ";
    }
}

// One scheduler line: the text's line breaks become blanks.
std::string oneLine(const std::string& text) {
    // The scheduler reads stderr by lines, so a break would leave the rest of the text without its
    // prefix. Going through withLineFeeds() first turns CR LF into one blank, not two.
    std::string line = withLineFeeds(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

}  // namespace

Button HeadlessUi::messageBox(MessageKind kind, const std::string& text, Buttons buttons, Button defaultButton) {
    Button answer = defaultAnswer(buttons, defaultButton);
    // The first rule that matches the start of the text and whose button is offered wins; a match
    // with a button not offered is passed over. Set narrow prefixes before broad ones, as an empty
    // prefix matches every text.
    for (const auto& [prefix, given] : answers_)
        if (text.rfind(prefix, 0) == 0 && offers(effective(buttons), given)) {
            answer = given;
            break;
        }
    if (quiet_) return answer;
    if (style_ == HeadlessStyle::Scheduler)
        std::cerr << schedulerPrefix(kind) << oneLine(text) << std::endl;
    else
        std::cerr << kindName(kind) << ": " << withLineFeeds(text) << "\n  [" << buttonList(effective(buttons))
                  << "] -> " << buttonName(answer) << std::endl;
    return answer;
}

std::optional<std::string> HeadlessUi::inputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) {
    if (!quiet_) std::cerr << caption << ": " << withLineFeeds(prompt) << "\n  -> " << initial << std::endl;
    return initial;
}

std::optional<std::string> HeadlessUi::fileDialog(const FileDialogRequest& request) {
    if (!quiet_) std::cerr << request.title << ": no file can be chosen without a display" << std::endl;
    return std::nullopt;
}

void HeadlessUi::setAnswer(const std::string& textPrefix, Button answer) { answers_.emplace_back(textPrefix, answer); }

Button ScriptedUi::messageBox(MessageKind kind, const std::string& text, Buttons buttons, Button defaultButton) {
    questions_.push_back({"message", kind, text, buttons});
    if (buttons_.empty()) return defaultAnswer(buttons, defaultButton);
    // A queued answer is returned as it is, even when the box does not offer that button.
    const Button answer = buttons_.front();
    buttons_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedUi::inputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) {
    questions_.push_back({"input", MessageKind::Information, caption + ": " + prompt, Button::Ok | Button::Cancel});
    // Input boxes and file dialogs draw from the same queue, so push texts in the order the
    // questions come. A queued nullopt plays a cancelled box, while an empty queue accepts the
    // initial text.
    if (texts_.empty()) return initial;
    auto answer = std::move(texts_.front());
    texts_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedUi::fileDialog(const FileDialogRequest& request) {
    questions_.push_back({"file", MessageKind::Information, request.title, Button::Ok | Button::Cancel});
    // With no queued text the dialog counts as cancelled.
    if (texts_.empty()) return std::nullopt;
    auto answer = std::move(texts_.front());
    texts_.pop_front();
    return answer;
}

// The shared_ptr from currentUi() is gone when this returns, so the reference is good only while
// the provider stays installed. Hold currentUi() itself to keep a provider alive across setUi().
UserInteraction& ui() { return *currentUi(); }

void setUi(std::shared_ptr<UserInteraction> provider) {
    auto& state = providerState();
    std::lock_guard lock(state.mutex);
    // Null puts a new HeadlessUi in place, so the pointer ui() dereferences is never null. The old
    // provider may be destroyed here with the mutex held; its destructor must not call ui() or
    // setUi().
    state.provider = provider ? std::move(provider) : std::make_shared<HeadlessUi>();
}

std::shared_ptr<UserInteraction> currentUi() {
    auto& state = providerState();
    std::lock_guard lock(state.mutex);
    return state.provider;
}

}  // namespace nj4::platform
