// The job's status display without windows: the progress line on stderr,
// the preview and coverage files written when the job closes, and Ctrl-C
// asking the abort question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Drivers/plugin/counted_text.h"
#include "Drivers/plugin/job_record.h"
#include "Drivers/plugin/model_status.h"
#include "Drivers/status/coverage_report.h"
#include "Drivers/printengine/print_engine_multi.h"
#include "Drivers/status/interrupt_watch.h"
#include "job_fixture.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/file_contents.h"

namespace nj4 {
namespace {

namespace fs = std::filesystem;
using platform::Button;
using test::StderrCapture;

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const fs::path& p) {
    const std::string b = nj4::test::readFileText(p);
    // Width and height end at byte 24: 8 bytes of signature, 8 of chunk length and type, then 4
    // each. The compare starts at 1 to skip the signature's non-ASCII first byte. Anything else
    // yields 0 by 0, which matches no real picture.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](std::size_t at) {
        // PNG stores numbers high byte first, so 00 00 01 2C reads as 300. The cast to unsigned
        // keeps bytes from 0x80 up from being sign-extended into the higher ones.
        return int(std::uint8_t(b[at]) << 24 | std::uint8_t(b[at + 1]) << 16 | std::uint8_t(b[at + 2]) << 8 |
                   std::uint8_t(b[at + 3]));
    };
    return {be(16), be(20)};
}

class JobStatusTest : public JobTest {
protected:
    // Sends one source row before each output row and ignores the results, as these tests look at
    // the display.
    void allRows() {
        for (int r = 0; r < kH; ++r) {
            row(-1);
            row(r);
        }
    }
    // The cast to a reference throws std::bad_cast if the driver holds another kind of display,
    // which fails the test instead of reading a wrong object.
    ModelStatus& status() { return dynamic_cast<ModelStatus&>(*d.Status); }
};

TEST_F(JobStatusTest, ProgressLineOnStderrUnlessQuiet) {
    for (const char* mode : {"plain", "quiet"}) {
        test::ScopedEnv env("OSTRANDRIP_STATUS", mode);
        StderrCapture err(home.path() / "stderr.txt");
        startJob();
        allRows();
        endJob();
        // Read only after endJob, because the finalizing line is printed while the job closes.
        const std::string said = err.finish();
        if (std::string(mode) == "quiet") {
            EXPECT_EQ(said, "");
            continue;
        }
        // Position 0 means the output starts with the printing stage; the finalizing line may
        // stand anywhere after it.
        EXPECT_EQ(said.find(std::string(kStagePrinting) + "  page 1  "), 0u) << said;
        EXPECT_NE(said.find(std::string(kStageFinalizing) + "  page 1  100%"), std::string::npos) << said;
        EXPECT_EQ(said.back(), '\n');
    }
}

TEST_F(JobStatusTest, PreviewAndCoverageWrittenWhenTheJobCloses) {
    const fs::path preview = home.path() / "preview.png", coverage = home.path() / "coverage.txt";
    test::ScopedEnv p("OSTRANDRIP_JOB_PREVIEW", preview.string());
    test::ScopedEnv c("OSTRANDRIP_JOB_COVERAGE", coverage.string());
    startJob();
    allRows();
    EXPECT_FALSE(fs::exists(preview)) << "written when the job closes";
    endJob();
    // The display and its model outlive the job, so the files can be compared with the data they
    // were made from.
    const status::StatusModel& model = status().Model();
    ASSERT_FALSE(model.compositePicture().empty());
    EXPECT_EQ(pngSize(preview), std::make_pair(model.compositePicture().width(), model.compositePicture().height()));
    const std::string report = nj4::test::readFileText(coverage);
    EXPECT_EQ(report, status::coverageReport(model.coverage(), d.Settings.SeparationInks));
    EXPECT_EQ(report.rfind("Ink Coverage\n  Cyan ", 0), 0u) << report;
    // Files that could be written raise no message.
    EXPECT_TRUE(ui->questions().empty());
}

TEST_F(JobStatusTest, UnwritablePreviewIsReportedAndTheJobStillEnds) {
    // The parent folder does not exist, so writing the preview fails. That must cost one message
    // and nothing more: the sink is still closed.
    test::ScopedEnv p("OSTRANDRIP_JOB_PREVIEW", (home.path() / "no-such-folder" / "preview.png").string());
    startJob();
    allRows();
    endJob();
    ASSERT_EQ(ui->questions().size(), 1u);
    // Searching backwards from position 0 tests the start of the text only; what follows the colon
    // is left open.
    EXPECT_EQ(ui->questions()[0].text.rfind("The job preview was not written: ", 0), 0u) << ui->questions()[0].text;
    EXPECT_TRUE(sink->closed());
}

// Ctrl-C is picked up at a refresh, which asks the abort question; a
// confirmed abort becomes Status 1 at the next refresh. The job then ends as
// the job loop ends an aborted job (no EndPage); an aborted job into a file
// is discarded, an aborted queue job is sent with its trailer.
TEST_F(JobStatusTest, CtrlCAsksAndAConfirmedAbortEndsTheJob) {
    struct Case {
        const char* outputFile;
        Button answer;
        // The status expected after the second refresh, not after the answer itself.
        int status;
        bool abandoned;
    };
    const Case cases[] = {
        {"job.prn", Button::Yes, 1, true}, {"", Button::Yes, 1, false}, {"job.prn", Button::No, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outputFile) + (c.answer == Button::Yes ? " yes" : " no"));
        *sink = {};
        ui->clear();
        // Queued before the refresh that asks, since the scripted provider answers from this
        // queue.
        ui->pushAnswer(c.answer);
        d.Data.OutputFile.set(c.outputFile);
        StderrCapture err(home.path() / "stderr.txt");  // not a terminal: the provider answers
        startJob();
        status::InterruptWatch::raiseInterrupt();
        // Makes row(0) refresh the display, which is where the pending interrupt is noticed.
        d.Status->ForceRefresh();
        row(0);
        ASSERT_EQ(ui->questions().size(), 1u);
        EXPECT_EQ(ui->questions()[0].text, "Abort Printing?");
        EXPECT_EQ(ui->questions()[0].buttons, Button::Yes | Button::No);
        EXPECT_EQ(JobStatusValue(d), 0) << "the next refresh ends the job";
        d.Status->ForceRefresh();
        row(1);
        EXPECT_EQ(JobStatusValue(d), c.status);
        // Only the job answered with No is still running and ends its page; the two aborted ones
        // go straight to EndDoc.
        if (c.status == 0) EndPage(d);
        EndDoc(d);
        ClosePrinter(d);
        FinalizePrintJob(d);
        EXPECT_EQ(sink->abandoned(), c.abandoned);
        // A sink ends either closed or abandoned, never both.
        EXPECT_EQ(sink->closed(), !c.abandoned);
        const std::string trailer = JobTrailerText(kW, kH, 300, 300);
        if (!c.abandoned) {
            ASSERT_GT(sent().size(), trailer.size());
            EXPECT_EQ(sent().substr(sent().size() - trailer.size()), trailer);
        }
        // The question must have used up the interrupt; one left pending would raise the abort
        // question again in the next job.
        EXPECT_FALSE(status::InterruptWatch::takeInterrupt());
    }
}

}  // namespace
}  // namespace nj4
