/*
 * Checks the one-line progress output for people without a status window, at two levels. The first
 * tests call TerminalProgress directly with made-up times and compare the exact bytes it wrote to
 * a temporary file. The later ones attach a TerminalStatusView to a StatusModel, so that a refresh
 * travels from the model through the view to the printer, and a Ctrl-C travels back as an abort
 * question.
 */
#include "terminal_progress.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "answering_ui.h"
#include "interrupt_watch.h"
#include "status_model.h"
#include "terminal_status_view.h"

namespace nj4::status {
namespace {

// What a progress printer wrote, read back from a temporary file.
class Capture {
public:
    Capture() : file_(std::tmpfile()) {}
    ~Capture() { std::fclose(file_); }
    std::FILE* file() { return file_; }
    std::string text() {
        // The printer writes through the same FILE, so its buffered output is flushed before the
        // position goes back to the start.
        std::fflush(file_);
        std::string out;
        std::rewind(file_);
        // ch is an int because EOF has to differ from every byte value.
        for (int ch; (ch = std::fgetc(file_)) != EOF;) out += char(ch);
        return out;
    }

private:
    std::FILE* file_;
};

TEST(TerminalProgress, TerminalRedrawsOneLineInPlace) {
    Capture out;
    {
        // The inner scope matters: the closing newline expected below is written when the printer
        // is destroyed.
        TerminalProgress p(out.file(), ProgressMode::Terminal);
        p.show("Printing...", "a 10%", 0);
        p.show("Printing...", "a 10%", 10);  // unchanged: not redrawn
        p.show("Printing...", "a 20%", 20);
    }
    // "\r" returns to the start of the line and "\x1b[K" erases what a longer earlier text left
    // behind.
    EXPECT_EQ(out.text(), "\ra 10%\x1b[K\ra 20%\x1b[K\n");
}

TEST(TerminalProgress, PlainPrintsStagesAndEveryFewSecondsAndTheLastState) {
    Capture out;
    TerminalProgress p(out.file(), ProgressMode::Plain, 5000);
    p.show("Printing...", "1%", 0);
    p.show("Printing...", "2%", 1000);         // held back
    p.show("Printing...", "3%", 5000);         // interval passed
    p.show("Printing...", "4%", 6000);         // held back
    p.show("Printing Footer...", "5%", 6500);  // new stage: at once
    p.show("Printing Footer...", "6%", 6600);
    // "6%" came 100 ms after the last printed line and was held back; finish prints it so that the
    // final state is not lost.
    p.finish();
    EXPECT_EQ(out.text(), "1%\n3%\n5%\n6%\n");
}

TEST(TerminalProgress, QuietPrintsNothing) {
    Capture out;
    {
        TerminalProgress p(out.file(), ProgressMode::Quiet);
        p.show("Printing...", "1%", 0);
    }
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(TerminalProgress(out.file()).mode(), ProgressMode::Plain);  // a file is no terminal
}

TEST(TerminalStatusView, ShowsStagePagePercentTimesSizesAndSpeed) {
    Capture out;
    TerminalProgress progress(out.file(), ProgressMode::Plain);
    // No question provider is given, and the clock always reads 0; the 30 seconds come from the
    // tick passed to RefreshStatus.
    TerminalStatusView view(progress, nullptr, [] { return 0u; });
    StatusModel model;
    model.setView(&view);
    StatusInputs in;
    in.stageText = "Printing...";
    in.pageNumber = 2;
    in.xResolution = in.yResolution = 300;
    in.outHeight = 1000;
    in.rowNumber = 500;
    in.pageCount = 1;
    in.bytesSent = 2048;
    model.OpenStatusWindow(in, {}, 0);
    model.RefreshStatus(in, 30'000);
    model.CloseStatusWindow();
    // The last line, when the job closes, has nothing left and the size sent.
    EXPECT_EQ(out.text(),
              "Printing...  page 2   50%  0:30 elapsed, 0:35 left  2.00 Kb of 3.99 Kb  0.06 in/sec. 5.08 m/hr.\n"
              "Printing...  page 2   50%  0:30 elapsed, 0:00 left  2.00 Kb of 2.00 Kb  0.06 in/sec. 5.08 m/hr.\n");
}

TEST(TerminalStatusView, CtrlCAsksTheAbortQuestion) {
    Capture out;
    TerminalProgress progress(out.file(), ProgressMode::Quiet);
    test::AnsweringUi ui;
    TerminalStatusView view(progress, &ui, [] { return 0u; });
    StatusModel model;
    model.setView(&view);
    StatusInputs in;
    model.OpenStatusWindow(in, {}, 0);

    // Must exist before the signal is raised, since the default action of SIGINT would end the
    // test program.
    InterruptWatch watch;
    std::raise(SIGINT);  // recorded, not fatal
    model.RefreshStatus(in, 0);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "Abort Printing?");
    // One millisecond after the last refresh the rate limit would refuse the call, and the
    // confirmed abort would not reach in.status yet.
    model.forceRefresh();
    model.RefreshStatus(in, 1);
    EXPECT_EQ(in.status, 1);
    // The view has consumed the interrupt, so one Ctrl-C leads to one question.
    EXPECT_FALSE(InterruptWatch::takeInterrupt());
}

}  // namespace
}  // namespace nj4::status
