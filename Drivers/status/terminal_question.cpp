/*
 * Asks Yes/No questions at the terminal and hands other requests to the fallback service. A
 * question passes from messageBox to ask, which repeats the prompt until readAnswer delivers
 * something it understands or the input ends. Input is polled in short slices, so an interrupt is
 * noticed even when nobody types.
 */
#include "terminal_question.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "interrupt_watch.h"

namespace nj4::status {

namespace {

using platform::Button;

constexpr int kWaitSliceMs = 100;  // how often a wait for the answer looks for another Ctrl-C
constexpr const char* kRepeatedInterrupt = "y";

std::string lowerTrimmed(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so the erase
    // takes the trailing blanks alone.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TerminalQuestionUi::TerminalQuestionUi(std::shared_ptr<platform::UserInteraction> fallback, int inFd, std::FILE* out,
                                       bool interactive)
    : fallback_(std::move(fallback)), inFd_(inFd), out_(out), interactive_(interactive && out) {}

std::unique_ptr<TerminalQuestionUi> TerminalQuestionUi::onStandardStreams(
    std::shared_ptr<platform::UserInteraction> fallback) {
    const bool terminal = isatty(STDIN_FILENO) && isatty(fileno(stderr));
    return std::make_unique<TerminalQuestionUi>(std::move(fallback), STDIN_FILENO, stderr, terminal);
}

Button TerminalQuestionUi::messageBox(platform::MessageKind kind, const std::string& text, platform::Buttons buttons,
                                      Button defaultButton) {
    if (!interactive_ || fallback_->hasWindows() || buttons != (Button::Yes | Button::No))
        return fallback_->messageBox(kind, text, buttons, defaultButton);
    // Any default other than No, including None, becomes Yes, so a bare Enter then confirms.
    return ask(text, defaultButton == Button::No ? Button::No : Button::Yes);
}

Button TerminalQuestionUi::ask(const std::string& text, Button defaultButton) {
    const char* choices = defaultButton == Button::Yes ? "[Y/n]" : "[y/N]";
    for (;;) {
        std::fprintf(out_, "%s %s ", text.c_str(), choices);
        std::fflush(out_);
        const std::optional<std::string> line = readAnswer();
        // End of input or a failed wait must not prompt again, or the loop would spin forever.
        if (!line) {
            std::fputc('\n', out_);
            return defaultButton;
        }
        const std::string answer = lowerTrimmed(*line);
        if (answer.empty()) return defaultButton;
        if (answer == "y" || answer == "yes") return Button::Yes;
        if (answer == "n" || answer == "no") return Button::No;
    }
}

std::optional<std::string> TerminalQuestionUi::readAnswer() {
    std::string line;
    for (;;) {
        // Tested before every wait. Text typed so far is dropped, and ask reads the returned "y"
        // as Yes.
        if (InterruptWatch::takeInterrupt()) {
            std::fputc('\n', out_);
            return kRepeatedInterrupt;
        }
        pollfd p{inFd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kWaitSliceMs);
        // A signal such as Ctrl-C breaks the wait with EINTR; going round again lets the interrupt
        // test above see it.
        if (ready < 0 && errno != EINTR) return std::nullopt;
        if (ready <= 0) continue;
        char c = 0;
        // Reading byte by byte leaves anything after the newline in the descriptor for the next
        // question.
        const ssize_t n = ::read(inFd_, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // An unfinished last line still counts: "no" without a newline answers No. With nothing
        // typed, the default applies.
        if (n <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace nj4::status
