/*
 * Checks how the abort question is put on a terminal, and how three text settings become status
 * options. FakeTerminal supplies a pipe to read answers from and a file that collects the prompts.
 * TerminalQuestionUi either asks there itself or hands the question to the provider it wraps, and
 * the tests tell the two apart by what the provider recorded and what the screen shows. Answers
 * are written to the pipe before the question is asked, so everything runs in one thread.
 */
#include "terminal_question.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "answering_ui.h"
#include "headless_status_options.h"
#include "interrupt_watch.h"

namespace nj4::status {
namespace {

using platform::Button;
using platform::MessageKind;
constexpr platform::Buttons kYesNo = Button::Yes | Button::No;

// A pipe standing in for the keyboard, and a file for the terminal's screen.
struct FakeTerminal {
    int fds[2] = {-1, -1};
    std::FILE* screen = std::tmpfile();
    FakeTerminal() { EXPECT_EQ(pipe(fds), 0); }
    ~FakeTerminal() {
        // Closing the writing end twice is harmless, because closeKeyboard sets the descriptor to
        // -1 and a test may already have called it.
        closeKeyboard();
        close(fds[0]);
        std::fclose(screen);
    }
    // The keys stay in the pipe until the question reads them.
    void type(const std::string& keys) { ASSERT_EQ(write(fds[1], keys.data(), keys.size()), ssize_t(keys.size())); }
    // With the only writing end closed, the reader gets end of input once it has read what was
    // typed.
    void closeKeyboard() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
    std::string shown() {
        std::fflush(screen);
        std::rewind(screen);
        std::string out;
        for (int ch; (ch = std::fgetc(screen)) != EOF;) out += char(ch);
        return out;
    }
};

TEST(TerminalQuestion, TypedAnswers) {
    struct Case {
        const char* typed;
        bool endOfInput;
        Button answer;
        int prompts;
    };
    // An empty line or end of input takes the default, Yes here. Case and surrounding spaces are
    // ignored. "what" is no answer, so the prompt appears a second time before "no" is read. An
    // "n" cut off by end of input still counts.
    const Case cases[] = {
        {"n\n", false, Button::No, 1},        {"\n", false, Button::Yes, 1}, {" YES \n", false, Button::Yes, 1},
        {"what\nno\n", false, Button::No, 2}, {"", true, Button::Yes, 1},    {"n", true, Button::No, 1},
    };
    for (const Case& c : cases) {
        FakeTerminal t;
        auto fallback = std::make_shared<test::AnsweringUi>();
        TerminalQuestionUi ui(fallback, t.fds[0], t.screen, true);
        t.type(c.typed);
        if (c.endOfInput) t.closeKeyboard();
        EXPECT_EQ(ui.messageBox(MessageKind::Confirmation, "Abort Printing?", kYesNo), c.answer) << c.typed;
        const std::string shown = t.shown();
        int prompts = 0;
        // Counts the prompts by searching on from one character after each hit.
        for (auto at = shown.find("Abort Printing? [Y/n] "); at != std::string::npos;
             at = shown.find("Abort Printing? [Y/n] ", at + 1))
            ++prompts;
        EXPECT_EQ(prompts, c.prompts) << c.typed << ": " << shown;
        EXPECT_TRUE(fallback->asked.empty());
    }
}

TEST(TerminalQuestion, AnotherCtrlCWhileAskingMeansYes) {
    FakeTerminal t;  // nothing typed, keyboard left open
    TerminalQuestionUi ui(std::make_shared<test::AnsweringUi>(), t.fds[0], t.screen, true);
    // The interrupt is pending before the question starts; with the keyboard open and silent, a
    // plain read would block for good.
    InterruptWatch::raiseInterrupt();
    // The default is No, so the Yes can only come from the interrupt. The capital letter in
    // "[y/N]" follows that default.
    EXPECT_EQ(ui.messageBox(MessageKind::Confirmation, "Abort Printing?", kYesNo, Button::No), Button::Yes);
    EXPECT_NE(t.shown().find("[y/N]"), std::string::npos);
}

TEST(TerminalQuestion, OtherQuestionsAndNoTerminalGoToTheProvider) {
    FakeTerminal t;
    auto fallback = std::make_shared<test::AnsweringUi>();
    // The first answer goes to the non-interactive question, the second to the one with other
    // buttons.
    fallback->answers = {Button::No, Button::Retry};
    TerminalQuestionUi notInteractive(fallback, t.fds[0], t.screen, false);
    EXPECT_EQ(notInteractive.messageBox(MessageKind::Confirmation, "Abort Printing?", kYesNo), Button::No);
    TerminalQuestionUi interactive(fallback, t.fds[0], t.screen, true);
    EXPECT_EQ(interactive.messageBox(MessageKind::Confirmation, "Problem", Button::Abort | Button::Retry),
              Button::Retry);
    ASSERT_EQ(fallback->asked.size(), 2u);
    EXPECT_EQ(fallback->asked[0].text, "Abort Printing?");
    // Neither question may leave a prompt on the terminal when the provider answers it.
    EXPECT_EQ(t.shown(), "");
}

TEST(HeadlessStatusOptions, FromTheThreeVariables) {
    struct Case {
        const char* mode;
        ProgressMode expected;
        bool window;  // the status window when there is a display
    };
    // Unset, empty and "window" keep the window. Any other word here turns it off, and an unknown
    // one such as "loud" falls back to Auto.
    const Case cases[] = {{nullptr, ProgressMode::Auto, true},         {"", ProgressMode::Auto, true},
                          {"window", ProgressMode::Auto, true},        {"auto", ProgressMode::Auto, false},
                          {"quiet", ProgressMode::Quiet, false},       {"plain", ProgressMode::Plain, false},
                          {"terminal", ProgressMode::Terminal, false}, {"loud", ProgressMode::Auto, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(progressModeFromText(c.mode), c.expected) << (c.mode ? c.mode : "unset");
        EXPECT_EQ(headlessStatusOptions(c.mode, nullptr, nullptr).window, c.window) << (c.mode ? c.mode : "unset");
    }
    const HeadlessStatusOptions o = headlessStatusOptions("quiet", "p.png", "-");
    EXPECT_EQ(o.mode, ProgressMode::Quiet);
    EXPECT_EQ(o.previewFile, "p.png");
    // A file name of "-" is replaced by the name for standard output, while "p.png" is taken as it
    // stands.
    EXPECT_EQ(o.coverageFile, kStandardOutputName);
    const HeadlessStatusOptions none = headlessStatusOptions(nullptr, nullptr, nullptr);
    EXPECT_TRUE(none.previewFile.empty() && none.coverageFile.empty());
}

}  // namespace
}  // namespace nj4::status
