/*
 * Checks the message interface without opening a window: the button helpers, the headless provider
 * that answers by itself, the scripted provider that answers from queues, and the process-wide
 * provider behind ui(). Callers reach the current provider through ui(), and setUi swaps it. Each
 * test but the last works on a provider of its own.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

using namespace nj4::platform;

namespace {

TEST(Ui, FirstButtonFollowsTheFixedOrder) {
    EXPECT_EQ(firstButton(Button::Cancel | Button::Ok), Button::Ok);
    EXPECT_EQ(firstButton(Button::Retry | Button::Abort), Button::Abort);
    // The set holds All and No, and No comes first in the order; an empty set, below, gives None.
    EXPECT_EQ(firstButton(Button::All | Button::No), Button::No);
    EXPECT_EQ(firstButton(0), Button::None);
    EXPECT_STREQ(buttonName(Button::Retry), "Retry");
    EXPECT_STREQ(kindName(MessageKind::Error), "Error");
}

TEST(Ui, HeadlessAnswersTheDefaultUnlessGivenAnAnswerForTheText) {
    HeadlessUi headless;
    headless.setQuiet(true);
    const Buttons abortRetry = Button::Abort | Button::Retry;
    // With no default passed, the first offered button in the fixed order is the answer; an empty
    // button set, further down, is answered with Ok.
    EXPECT_EQ(headless.messageBox(MessageKind::Confirmation, "Continue?", abortRetry), Button::Abort);
    EXPECT_EQ(headless.messageBox(MessageKind::Confirmation, "Continue?", abortRetry, Button::Retry), Button::Retry);
    EXPECT_EQ(headless.messageBox(MessageKind::Information, "Done", 0), Button::Ok);
    // The key need not be the whole message: it matches the longer text asked below.
    headless.setAnswer("There was a problem", Button::Retry);
    headless.setAnswer("Overwrite", Button::All);  // not offered below: the default stands
    EXPECT_EQ(headless.messageBox(MessageKind::Confirmation, "There was a problem with the job.\rGo on?", abortRetry),
              Button::Retry);
    EXPECT_EQ(headless.messageBox(MessageKind::Confirmation, "Overwrite it?", Button::Yes | Button::No), Button::Yes);
    EXPECT_EQ(headless.inputBox("Name", "Preset name", "Mine"), "Mine");
    EXPECT_EQ(headless.fileDialog({"Open", "*", "", false}), std::nullopt);
}

TEST(Ui, HeadlessPrintsTheQuestionOnStderr) {
    HeadlessUi headless;
    // Capturing has to start before the question, which is printed during the call. The carriage
    // return in the message must come out as a newline.
    testing::internal::CaptureStderr();
    headless.messageBox(MessageKind::Warning, "Line one\rLine two", Button::Ok | Button::Cancel);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: Line one\nLine two"), std::string::npos) << err;
    EXPECT_NE(err.find("[OK/Cancel] -> OK"), std::string::npos) << err;
}

TEST(Ui, ScriptedAnswersFromItsQueueAndRecordsEveryQuestion) {
    ScriptedUi scripted;
    scripted.pushAnswer(Button::Retry);
    // Input boxes and file dialogs draw on the same text queue in order: the input box gets
    // "typed", the file dialog the nullopt, which stands for a cancelled dialog.
    scripted.pushText(std::string("typed"));
    scripted.pushText(std::nullopt);
    EXPECT_EQ(scripted.messageBox(MessageKind::Confirmation, "Q1", Button::Abort | Button::Retry), Button::Retry);
    EXPECT_EQ(scripted.messageBox(MessageKind::Error, "Q2", Button::Ok), Button::Ok);  // queue empty: default
    EXPECT_EQ(scripted.inputBox("Cap", "Prompt", "init"), "typed");
    EXPECT_EQ(scripted.fileDialog({"Save as", "", "", true}), std::nullopt);
    const auto& q = scripted.questions();
    // Asserted because the checks below index up to q[3].
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].what, "message");
    EXPECT_EQ(q[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(q[0].text, "Q1");
    EXPECT_EQ(q[0].buttons, Button::Abort | Button::Retry);
    EXPECT_EQ(q[1].kind, MessageKind::Error);
    EXPECT_EQ(q[2].what, "input");
    // An input box is recorded as its caption and prompt joined by a colon; a file dialog as its
    // title alone.
    EXPECT_EQ(q[2].text, "Cap: Prompt");
    EXPECT_EQ(q[3].what, "file");
    EXPECT_EQ(q[3].text, "Save as");
}

TEST(Ui, ProcessWideProviderCanBeReplacedAndReset) {
    auto scripted = std::make_shared<ScriptedUi>();
    setUi(scripted);
    EXPECT_EQ(&ui(), scripted.get());
    ui().messageBox(MessageKind::Information, "hello", Button::Ok);
    EXPECT_EQ(scripted->questions().size(), 1u);
    // Null brings back a headless provider, so later tests do not meet this scripted one.
    setUi(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessUi*>(&ui()), nullptr);
    EXPECT_FALSE(ui().hasWindows());
}

}  // namespace
