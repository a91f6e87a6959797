/*
 * Drives SendSpoolFile without a real printer: the fixture replaces the printer list, the queue
 * opener and the last-error lookup, and a memory sink logs what would reach the queue. A call
 * opens the queue, then reads the file block by block, reporting progress to the view and letting
 * it process messages, where a test can pause or abort. Results are checked through the sink log,
 * the recorded view states and the questions put to the scripted user. Result 0 means that the
 * queue or the file could not be opened or read; a transfer that the user aborts still gives 1.
 */
#include "send_spool_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>

#include "novajet4/host_string.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "interrupt_watch.h"
#include "spool_print_job.h"
#include "terminal_spool_view.h"
#include "temp_home.h"
#include "tests/support/memory_sink.h"

namespace nj4::spool {
namespace {

using platform::Button;
using platform::MessageKind;

// Records what the window would show and plays the user's part.
struct RecordingView : SpoolView {
    std::vector<SpoolProgress> shown;
    int pumps = 0;
    // Runs inside each message pump with a count that starts at 1, so a test can act at a chosen
    // point of the transfer.
    std::function<void(SpoolControls&, int pump)> user;
    // Changes and the final state share one list, so shown.back() after a call is the finished
    // state.
    void spoolChanged(const SpoolProgress& p) override { shown.push_back(p); }
    void spoolFinished(const SpoolProgress& p) override { shown.push_back(p); }
    void processMessages(SpoolControls& controls) override {
        ++pumps;
        if (user) user(controls, pumps);
    }
};

class SendSpoolFileTest : public ::testing::Test {
protected:
    // Services is built from ui, so ui has to be declared before it. nj4 is the entry flagged as
    // default, which is the one shown for index -1.
    SendSpoolFileTest() : services(ui) {
        services.view = &view;
        services.listPrinters = [] {
            return std::vector<platform::PrinterEntry>{{"draft", "file:///dev/null", false},
                                                       {"nj4", "socket://127.0.0.1:9100", true}};
        };
        services.openQueue = [this](int index, const std::string& doc) {
            openedIndex = index;
            openedDocument = doc;
            platform::OpenResult r;
            // A refused open returns before the log is reset and hands back no sink.
            if (openError != 0) {
                r.errorCode = openError;
                r.message = openMessage;
                return r;
            }
            *sink = test::SinkLog();
            sink->failWrites = failWrites;
            sink->closeFailsAfterFailedWrite = false;  // a retried block went through
            // The sink shares the log with the fixture, so the log can still be read after the
            // sender has destroyed the sink.
            r.sink = std::make_unique<test::MemorySink>(sink);
            return r;
        };
        services.lastError = [] { return ENOSPC; };
    }

    // Writes job.prn and keeps the same bytes in content for comparison. The i / 251 term keeps
    // blocks apart: byte 0 is 0, while byte 16384 is 65. A second call replaces both the file and
    // content.
    std::string file(std::size_t size) {
        const auto path = dir / "job.prn";
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i) out.put(char(i * 7 + i / 251));
        content.clear();
        for (std::size_t i = 0; i < size; ++i) content.push_back(std::uint8_t(i * 7 + i / 251));
        return path.string();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& q : ui.questions()) texts.push_back(q.text);
        return texts;
    }

    test::TempDir dir;
    platform::ScriptedUi ui;
    RecordingView view;
    SpoolServices services;
    // Holds the numbers of the writes that fail, counted from 0.
    std::set<std::size_t> failWrites;
    int openError = 0;
    std::string openMessage;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    // -1 is a valid index, the default queue, so the starting value has to be something else.
    int openedIndex = -99;
    std::string openedDocument;
    std::vector<std::uint8_t> content;
};

TEST_F(SendSpoolFileTest, SendsTheFileInBlocksOf16384Bytes) {
    // One byte more than a block gives the smallest file that needs two writes.
    const std::string name = file(16385);
    ASSERT_EQ(SendSpoolFile(name, 0, services), 1);
    EXPECT_EQ(sink->writeSizes(), (std::vector<std::size_t>{16384, 1}));
    EXPECT_EQ(sink->bytes, content);
    EXPECT_EQ(sink->closes, 1);
    EXPECT_EQ(openedIndex, 0);
    EXPECT_EQ(openedDocument, "OstrandRIP");
    EXPECT_TRUE(ui.questions().empty());

    // The window's values along the way: first block 99 %, then 100 %.
    std::vector<int> percents;
    // States without a data-sent text are left out, as they carry no transfer progress.
    for (const auto& p : view.shown)
        if (!p.dataSentText.empty()) percents.push_back(p.percent);
    // 16384 of 16385 bytes is 99.99 percent, cut to 99, so 100 appears only when the last byte is
    // out.
    EXPECT_EQ(percents, (std::vector<int>{0, 99, 100, 100}));
    const SpoolProgress& last = view.shown.back();
    EXPECT_EQ(last.queueEntry, "draft on file:///dev/null");
    EXPECT_EQ(last.fileName, "job.prn");
    EXPECT_EQ(last.fileSizeText, "0.02 Mb");
    EXPECT_EQ(last.dataSentText, "0.02 Mb");
    EXPECT_FALSE(last.abortVisible);
}

// A file without bytes is not an error: the queue is opened and closed once with nothing written
// between, and the result is 1.
TEST_F(SendSpoolFileTest, EmptyFileGivesAnEmptyJob) {
    ASSERT_EQ(SendSpoolFile(file(0), -1, services), 1);
    EXPECT_TRUE(sink->writes.empty());
    EXPECT_EQ(sink->closes, 1);
    EXPECT_EQ(openedIndex, -1);
    EXPECT_EQ(view.shown.back().queueEntry, "nj4 on socket://127.0.0.1:9100");  // the default queue
}

TEST_F(SendSpoolFileTest, QueueThatCannotBeOpenedSaysWhatFailed) {
    // The queue's account of the failure when it gives one, else the
    // system's text for the code.
    const std::pair<std::string, std::string> cases[] = {
        {"The print server /run/none.sock cannot be reached", "The print server /run/none.sock cannot be reached"},
        {"", platform::systemErrorText(ECONNREFUSED)},
    };
    const auto fileName = file(10);
    for (const auto& [reason, shown] : cases) {
        ui.clear();
        // The error is set after the file has been made, so the queue is the one thing that can
        // fail here.
        openError = ECONNREFUSED;
        openMessage = reason;
        EXPECT_EQ(SendSpoolFile(fileName, 3, services), 0);
        ASSERT_EQ(ui.questions().size(), 1u);
        EXPECT_EQ(ui.questions()[0].kind, MessageKind::Error);
        EXPECT_EQ(ui.questions()[0].text, "Unable to Print!\r\r" + shown);
        EXPECT_EQ(view.shown.back().queueEntry, "");  // no queue 3 in the list
    }
}

// The queue is opened before the file is read, so a bad file must still lead to one close. The box
// shows the system's text without the "Unable to Print!" heading used for a queue that fails.
TEST_F(SendSpoolFileTest, MissingOrUnreadableFileEndsTheDocumentWithResultZero) {
    const std::pair<std::string, int> cases[] = {
        {(dir / "missing.prn").string(), ENOENT},
        {dir.path().string(), EISDIR},
    };
    for (const auto& [name, code] : cases) {
        ui.clear();
        EXPECT_EQ(SendSpoolFile(name, 0, services), 0) << name;
        ASSERT_EQ(messages(), std::vector<std::string>{platform::systemErrorText(code)}) << name;
        EXPECT_TRUE(sink->writes.empty());
        EXPECT_EQ(sink->closes, 1) << "document ended, queue closed";
    }
}

TEST_F(SendSpoolFileTest, FailedBlockAsksAndRetryGoesOnWithoutResending) {
    failWrites = {0};
    ui.pushAnswer(Button::Retry);
    // Retry means carrying on with the next block. Of 32773 bytes the first 16384 are lost, and
    // the queue gets 16384 + 5 = 16389; a resend would show as a fourth write.
    ASSERT_EQ(SendSpoolFile(file(16384 * 2 + 5), 0, services), 1);
    EXPECT_EQ(sink->writeSizes(), (std::vector<std::size_t>{16384, 16384, 5}));
    EXPECT_EQ(sink->bytes, std::vector<std::uint8_t>(content.begin() + 16384, content.end()));
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text, "There was a problem with the current print job.\rDo you wish to continue?");
    EXPECT_EQ(ui.questions()[0].buttons, Button::Abort | Button::Retry);
    EXPECT_EQ(view.shown.back().sent, 16389u);  // what the queue took
}

TEST_F(SendSpoolFileTest, FailedBlockAnsweredAbortEndsTheTransferWithResultOne) {
    // Write 1 is the second block, so the log holds two attempts and the third block is never
    // tried. The question comes first and the error text, taken from lastError, comes last.
    failWrites = {1};
    ui.pushAnswer(Button::Abort);
    ASSERT_EQ(SendSpoolFile(file(16384 * 3), 0, services), 1);
    EXPECT_EQ(sink->writes.size(), 2u);
    EXPECT_EQ(messages().back(), "Printing Error:" + platform::systemErrorText(ENOSPC));
    EXPECT_EQ(sink->closes, 1);
}

TEST_F(SendSpoolFileTest, AbortEndsAfterTheCurrentBlockUnlessAnsweredNo) {
    for (Button answer : {Button::Yes, Button::No}) {
        ui.clear();
        // The pump count runs on across calls, so it is reset to make pump 2 mean the same point
        // in both rounds.
        view.pumps = 0;
        ui.pushAnswer(answer);
        view.user = [this](SpoolControls& c, int pump) {
            if (pump == 2) c.abortClicked(ui);  // after the first block went out
        };
        ASSERT_EQ(SendSpoolFile(file(16384 * 3), 0, services), 1);
        // Yes stops after the one block already sent; No lets all three blocks through.
        EXPECT_EQ(sink->writes.size(), answer == Button::Yes ? 1u : 3u);
        EXPECT_EQ(messages(), std::vector<std::string>{"Abort Printing?"});
        EXPECT_EQ(sink->closes, 1);
    }
}

TEST_F(SendSpoolFileTest, PauseHoldsTheTransferInTheMessageLoop) {
    int pumpsWhilePaused = 0;
    view.user = [&](SpoolControls& c, int pump) {
        if (pump == 1) c.setPaused(true);
        // The count goes up from pump 1, where the pause is set, to pump 4, where it is lifted.
        // The sender has to keep pumping while paused, since the pause is ended from inside a
        // pump.
        if (c.paused() && ++pumpsWhilePaused == 4) c.setPaused(false);
    };
    ASSERT_EQ(SendSpoolFile(file(20000), 0, services), 1);
    EXPECT_EQ(pumpsWhilePaused, 4);
    EXPECT_EQ(sink->bytes, content);
}

// No answer is queued, so the reply that ScriptedUi gives by itself is the one that confirms the
// abort. Without a transfer closing is allowed, even after an abort.
TEST(SpoolControls, ClosingDuringATransferIsRefusedAndAsksToAbort) {
    platform::ScriptedUi ui;
    SpoolControls controls;
    EXPECT_FALSE(controls.closeRequested(ui, true));
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[0].text, "canclose");
    EXPECT_EQ(ui.questions()[1].text, "Abort Printing?");
    EXPECT_TRUE(controls.aborted());
    EXPECT_TRUE(controls.closeRequested(ui, false));
}

TEST_F(SendSpoolFileTest, CtrlCOnTheTerminalAsksAndEndsTheTransfer) {
    std::FILE* out = std::tmpfile();
    {
        status::TerminalProgress progress(out, status::ProgressMode::Plain);
        TerminalSpoolView terminal(progress, &ui, [] { return 0u; });
        services.view = &terminal;
        status::InterruptWatch watch;
        // The watch has to exist before the interrupt is raised.
        status::InterruptWatch::raiseInterrupt();  // as if Ctrl-C came before the first block
        ASSERT_EQ(SendSpoolFile(file(16384 * 2), 0, services), 1);
    }
    EXPECT_EQ(messages(), std::vector<std::string>{"Abort Printing?"});
    EXPECT_EQ(sink->writes.size(), 1u);  // the current block still goes out
    EXPECT_EQ(sink->closes, 1);

    std::string text(256, '\0');
    std::rewind(out);
    // The expected text is 190 characters long, so the buffer of 256 holds it whole. 16384 of
    // 32768 bytes give the 50 percent line.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text,
              "Spooling job.prn to draft on file:///dev/null\n"
              "Spooling job.prn to draft on file:///dev/null    0%  0.00 Mb of 0.03 Mb\n"
              "Spooling job.prn to draft on file:///dev/null   50%  0.02 Mb of 0.03 Mb\n");
}

TEST_F(SendSpoolFileTest, SpoolPrintJobReadsTheHostStringAndHoldsAReference) {
    HostString name(file(100));
    std::int32_t refsDuringCall = 0;
    // The fixture's opener is copied first, because the replacement calls it; calling through
    // services.openQueue would call itself.
    auto open = services.openQueue;
    services.openQueue = [&](int index, const std::string& doc) {
        refsDuringCall = name.refCount();
        return open(index, doc);
    };
    EXPECT_EQ(SpoolPrintJobFromHostString(name.get(), 1, services), 1);
    // One reference belongs to name and the second is held by the call; it must be given back
    // before the call returns.
    EXPECT_EQ(refsDuringCall, 2);
    EXPECT_EQ(name.refCount(), 1);
    EXPECT_EQ(openedIndex, 1);
    EXPECT_EQ(sink->bytes, content);

    HostString constant(file(3), kHostStringConstant);  // a constant string is never counted
    EXPECT_EQ(SpoolPrintJobFromHostString(constant.get(), 1, services), 1);
    EXPECT_EQ(constant.refCount(), -1);

    EXPECT_EQ(SpoolPrintJobFromHostString(nullptr, 1, services), 0);  // empty name: no file
}

}  // namespace
}  // namespace nj4::spool
