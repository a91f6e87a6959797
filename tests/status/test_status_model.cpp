/*
 * Drives the status model through window lifetimes with hand-fed tick counts, so no test waits for
 * real time. The fixture keeps one set of inputs that the model both reads and writes: a confirmed
 * abort comes back as in.status. A test opens the window, changes inputs or clicks, then calls
 * RefreshStatus, where the effects show. A counting view takes the place of the screen and ends
 * pauses. The remaining tests check free helper functions for ink buttons, queue names, window
 * placement and grid rows.
 */
#include "status_model.h"

#include <gtest/gtest.h>

#include "answering_ui.h"
#include "queue_entry.h"

namespace nj4::status {
namespace {

using platform::Button;

StatusInputs printingJob() {
    StatusInputs in;
    in.stageText = "Printing...";
    in.jobName = "poster";
    in.xResolution = 300;
    in.yResolution = 600;
    in.outWidth = 3000;
    in.outHeight = 1500;
    in.rowNumber = 10;
    in.pageCount = 1;
    return in;
}

struct CountingView : StatusView {
    int refreshes = 0;
    int pumps = 0;
    // With -1 the first pump of a paused model already releases it; a test that wants a longer
    // pause sets a higher count.
    int releasePauseAfter = -1;
    void statusRefreshed(const StatusModel&) override { ++refreshes; }
    void processMessages(StatusModel& model) override {
        ++pumps;
        // RefreshStatus keeps pumping while the model is paused, so without this release a paused
        // refresh would not return.
        if (model.paused() && pumps >= releasePauseAfter) model.setPaused(false);
    }
};

class StatusModelTest : public ::testing::Test {
protected:
    void open(std::uint32_t now) {
        model.setView(&view);
        model.OpenStatusWindow(in, preview, now);
    }
    StatusInputs in = printingJob();
    PreviewView preview;
    // Declared before the model, so it is destroyed after the model that was given its address.
    CountingView view;
    StatusModel model;
};

TEST_F(StatusModelTest, RefreshesAtMostEvery250Milliseconds) {
    open(1000);
    EXPECT_TRUE(model.RefreshStatus(in, 1000));
    EXPECT_FALSE(model.refreshDue(1100));
    EXPECT_FALSE(model.RefreshStatus(in, 1100));
    EXPECT_FALSE(model.RefreshStatus(in, 1249));
    // The limit is inclusive: after the refresh at 1000 the next is due at 1000 + 250 = 1250,
    // while 1249 is still refused.
    EXPECT_TRUE(model.refreshDue(1250));
    EXPECT_TRUE(model.RefreshStatus(in, 1250));
    model.forceRefresh();
    EXPECT_TRUE(model.RefreshStatus(in, 1251));
    EXPECT_FALSE(model.RefreshStatus(in, 1252));
    // The calls at 1000, 1250 and 1251 count; a refused call must not reach the view.
    EXPECT_EQ(view.refreshes, 3);
}

TEST_F(StatusModelTest, RateLimitHoldsAcrossTheTickCountWrap) {
    // Next refresh due past the wrap: calls just before it must still wait.
    open(0xFFFFFFA0u);
    // 0xFFFFFFA0 + 250 wraps to 0x9A, so a plain "now >= due" would wrongly let 0xFFFFFFF0
    // through.
    EXPECT_TRUE(model.RefreshStatus(in, 0xFFFFFFA0u));  // next due at 0x9A
    EXPECT_FALSE(model.RefreshStatus(in, 0xFFFFFFF0u));
    EXPECT_FALSE(model.RefreshStatus(in, 0x00000099u));
    EXPECT_TRUE(model.RefreshStatus(in, 0x0000009Au));

    // Due just before the wrap, next call just after it: refreshes at once
    // instead of waiting for the tick count to climb back.
    model.forceRefresh();
    EXPECT_TRUE(model.RefreshStatus(in, 0xFFFFFE00u));
    // Due at 0xFFFFFE00 + 250 = 0xFFFFFEFA; tick 0x10 is 528 ms after the refresh although its
    // number is smaller.
    EXPECT_TRUE(model.RefreshStatus(in, 0x00000010u));
}

TEST_F(StatusModelTest, OpeningSetsTheFixedLabelsAndDoesTheFirstRefreshAtOnce) {
    in.inkSet = 0;
    open(77);
    // Each side is divided by its own resolution: 3000 / 300 = 10 and 1500 / 600 = 2.5.
    EXPECT_EQ(model.jobSizeText(), "10.00 x 2.50 in.");
    EXPECT_EQ(model.resolutionText(), "300 x 600 dpi.");
    EXPECT_EQ(model.extraInkButtons(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_TRUE(model.compositePicture().empty());
    EXPECT_TRUE(model.RefreshStatus(in, 77));
    EXPECT_EQ(model.texts().scanLine, "10 / 1500");
    EXPECT_TRUE(model.animationRunning());
}

TEST_F(StatusModelTest, ClearedPageHeightReadsZero) {
    open(0);
    StatusModel::clearOutHeight(in);
    ASSERT_TRUE(model.RefreshStatus(in, 0));
    // The row number stays at 10, so the percentage has to cope with a total of zero.
    EXPECT_EQ(model.texts().scanLine, "10 / 0");
    EXPECT_EQ(model.texts().percent, 0);
}

TEST_F(StatusModelTest, ConfirmedAbortBecomesStatusOneAtTheNextRefresh) {
    open(0);
    test::AnsweringUi ui;
    // The answers are used in order: the first click is declined, the second confirmed.
    ui.answers = {Button::No, Button::Yes};
    model.abortClicked(ui);
    model.RefreshStatus(in, 0);
    EXPECT_EQ(in.status, 0);

    model.abortClicked(ui);
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].text, "Abort Printing?");
    EXPECT_EQ(ui.asked[1].kind, platform::MessageKind::Confirmation);
    EXPECT_EQ(ui.asked[1].buttons, Button::Yes | Button::No);
    EXPECT_EQ(in.status, 0);  // only the refresh turns the tag into the status
    model.RefreshStatus(in, 250);
    EXPECT_EQ(in.status, 1);
    model.RefreshStatus(in, 500);  // a set status stops the animation
    EXPECT_FALSE(model.animationRunning());

    // The tag belongs to the window: a new window starts without it.
    model.CloseStatusWindow();
    // The inputs outlive the window and still hold the 1 from the abort; it is reset so that only
    // a leftover tag could set it again.
    in.status = 0;
    open(1000);
    model.RefreshStatus(in, 1000);
    EXPECT_EQ(in.status, 0);
}

TEST_F(StatusModelTest, WriteErrorShowsTheErrorPictureAndKeepsTheStatus) {
    open(0);
    test::AnsweringUi ui;
    model.abortClicked(ui);  // default answer Yes
    in.writeError = true;
    model.RefreshStatus(in, 0);
    // The tag is set, yet a write error takes precedence and the refresh does not turn it into a
    // status.
    EXPECT_EQ(in.status, 0);
    EXPECT_TRUE(model.errorVisible());
    EXPECT_FALSE(model.animationRunning());
}

TEST_F(StatusModelTest, PauseWaitsInTheMessageLoopAndAbortReleasesIt) {
    open(0);
    view.releasePauseAfter = 5;
    model.setPaused(true);
    EXPECT_TRUE(model.RefreshStatus(in, 0));
    EXPECT_FALSE(model.paused());
    EXPECT_GE(view.pumps, 5);

    test::AnsweringUi ui;
    model.setPaused(true);
    EXPECT_FALSE(model.closeRequested(ui));  // the window never closes
    EXPECT_EQ(ui.asked.at(0).text, "Abort Printing?");
    // Confirming the abort also ends the pause; otherwise the job would stay in the wait loop and
    // not get to see the tag.
    EXPECT_FALSE(model.paused());
    EXPECT_EQ(model.abortTag(), 1);
}

TEST(ExtraInkButtons, FollowTheInkSet) {
    using B = std::array<bool, 4>;  // Orange, Green, Red, Blue
    const std::pair<int, B> cases[] = {
        {0, {false, false, false, false}}, {1, {true, true, false, false}},   {2, {false, false, false, false}},
        {3, {true, true, false, false}},   {4, {false, false, false, false}}, {5, {true, true, true, true}},
        {6, {true, true, true, true}},
    };
    for (const auto& [inkSet, enabled] : cases) EXPECT_EQ(extraInkButtonsEnabled(inkSet), enabled) << inkSet;
}

}  // namespace
}  // namespace nj4::status

namespace nj4::status {
namespace {

TEST(QueueEntry, NameIsTheTextBeforeOn) {
    // The separator is " on " with both spaces, which is why "Textonly" and "onion online" are not
    // cut.
    const std::pair<const char*, const char*> cases[] = {
        {"nj4 on socket://127.0.0.1:9100", "nj4"},
        {"Generic / Textonly on lpt1", "Generic / Textonly"},
        {"plotter", "plotter"},  // no " on ": the whole entry
        {"onion online", "onion online"},
        {"", ""},
    };
    for (const auto& [entry, name] : cases) EXPECT_EQ(queueNameFromEntry(entry), name) << entry;
    EXPECT_EQ(queueNotAvailableText("plotter"), "Queue for Printer plotter is not available");
}

TEST(StatusWindow, PlacementAndGraphGrid) {
    // The left edge is 1920 - 400 = 1520. In both layouts top plus height is 1032, 8 less than the
    // available 1040.
    EXPECT_EQ(statusWindowPlacement(true, 400, 1920, 1040), (WindowPlacement{1520, 502, 530}));
    EXPECT_EQ(statusWindowPlacement(false, 400, 1920, 1040), (WindowPlacement{1520, 901, 131}));
    // Row i is i * 155 / 10 rounded down: 15.5 gives 15 and 139.5 gives 139.
    EXPECT_EQ(graphGridRows(155), (std::array<int, 9>{15, 31, 46, 62, 77, 93, 108, 124, 139}));
}

}  // namespace
}  // namespace nj4::status
