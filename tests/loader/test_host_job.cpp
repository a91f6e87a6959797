// The hosts' job loop against a stand-in driver that records every call:
// the calling order, which source row feeds which output row, and that a
// job is ended (EndDoc, ClosePrinter, Finalize_PrintJob) whatever fails.
#include "hosts/loader/host_job.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "hosts/loader/read_ahead_rows.h"

namespace nj4 {
namespace {

// The entry points below are lambdas without captures, so this state reaches them through the
// global g. An empty failAt matches no call, because every recorded text has at least a word in
// it.
struct Recorder {
    std::vector<std::string> calls;
    std::string failAt;                // the call that returns 1, e.g. "open" or "row 2"
    std::int32_t statusAfterRow = -1;  // Plugin_Status returns 1 once this output row was printed
    std::int32_t lastRow = -1;
};
// Set for the length of one HostJobTest test; calling an entry point outside that fixture would
// dereference null.
Recorder* g = nullptr;

// The call is recorded before it is judged, so a failing call is itself the last entry before the
// closing calls. The match is on the whole text, numbers included.
std::uint8_t result(const std::string& call) {
    g->calls.push_back(call);
    return call == g->failAt ? 1 : 0;
}

JobEntryPoints recordingEntryPoints() {
    JobEntryPoints e;
    e.preparePrintJob = [](int32_t w, int32_t h, int32_t ow, int32_t oh, int32_t type, const uint8_t* name) {
        // The name is a counted string: byte 0 holds the length and the characters follow without
        // a terminator. The fixture's job thus gives "prepare 3x2 5x4 1 doc".
        return result("prepare " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(ow) + "x" +
                      std::to_string(oh) + " " + std::to_string(type) + " " +
                      std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    };
    // Entry points that return nothing go straight into the list; failAt has no effect on them.
    e.finalizePrintJob = [] { g->calls.push_back("finalize"); };
    e.openPrinter = []() { return result("open"); };
    e.startDoc = [](const uint8_t*) { return result("startdoc"); };
    e.startPage = [](int32_t p) -> int32_t { return result("startpage " + std::to_string(p)); };
    e.endPage = [] { g->calls.push_back("endpage"); };
    e.endDoc = [] { g->calls.push_back("enddoc"); };
    e.closePrinter = [] { g->calls.push_back("close"); };
    e.printRow = [](const uint8_t* b, const uint8_t*, const uint8_t*, const uint8_t*, int32_t count, int32_t outCount,
                    int32_t row) {
        // A negative row asks for separation of a source row. The first plane's first byte names
        // that row in the record: "src 10 3/5" is source row 1, 3 pixels wide, for 5 output
        // pixels.
        if (row < 0)
            return result("src " + std::to_string(b[0]) + " " + std::to_string(count) + "/" + std::to_string(outCount));
        // Noted before the result is known, so a row that fails also counts as the last one for
        // status.
        g->lastRow = row;
        return result("row " + std::to_string(row));
    };
    // Polling is not recorded, so how often the loop asks does not change the expected calls. The
    // test for lastRow >= 0 matters because both fields start at -1 and would otherwise compare
    // equal before any row was printed.
    e.status = []() -> int32_t { return g->lastRow >= 0 && g->lastRow == g->statusAfterRow ? 1 : 0; };
    return e;
}

// Source row s has the value 10 * s in its first plane.
class NumberedRows : public JobRows {
public:
    static constexpr std::size_t kPlaneBytes = 8;  // at least the jobs' source width
    // Source row numbers; -1 switches each of them off.
    std::int32_t failAt = -1, throwAt = -1, cancelAfterLoad = -1;
    bool load(std::int32_t source, std::string& why) override {
        if (source == throwAt) throw std::runtime_error("out of memory");
        if (source == failAt) {
            why = "row " + std::to_string(source) + " is damaged";
            return false;
        }
        // The value is kept in a byte, so it identifies rows 0 to 25 (250) and wraps from row 26
        // on (260 becomes 4). A plane() pointer taken earlier does not keep the former row's data
        // across this assignment.
        planes_.assign(4, std::vector<std::uint8_t>(kPlaneBytes, std::uint8_t(10 * source)));
        loaded_ = source;
        return true;
    }
    const std::uint8_t* plane(int index) const override { return planes_[std::size_t(index)].data(); }
    // Becomes true through load() alone: with cancelAfterLoad 0 it holds as soon as source row 0
    // is loaded, while that row's output is still to be printed.
    bool cancelled() const override { return cancelAfterLoad >= 0 && loaded_ >= cancelAfterLoad; }

private:
    std::vector<std::vector<std::uint8_t>> planes_;
    std::int32_t loaded_ = -1;
};

class HostJobTest : public ::testing::Test {
protected:
    void SetUp() override { g = &recorder; }
    void TearDown() override { g = nullptr; }
    HostJobResult run(NumberedRows& rows) { return runHostJob(recordingEntryPoints(), job, rows); }
    // The calls from StartDoc on.
    std::vector<std::string> afterStartDoc() const {
        // Without a "startdoc" entry the result is empty; the check keeps at + 1 from stepping
        // past the end.
        auto at = std::find(recorder.calls.begin(), recorder.calls.end(), "startdoc");
        return {at == recorder.calls.end() ? at : at + 1, recorder.calls.end()};
    }

    Recorder recorder;
    // A source of 3x2 and an output of 5x4. Two source rows over four output rows means output
    // rows 0 to 2 come from source row 0 and row 3 from source row 1, which the expected lists
    // below rely on.
    HostJob job{3, 2, 5, 4, 1, "doc", 1};
};

TEST(HostJobRows, SourceRowsSpreadOverTheOutputRows) {
    auto rows = [](int h, int outH) {
        std::vector<int> r;
        for (int n = 0; n < outH; ++n) r.push_back(sourceRowFor(n, h, outH));
        return r;
    };
    // The expected values equal n * (h - 1) / (outH - 1) rounded down, so the first and last rows
    // of both sides meet: for 10 to 5, n = 3 gives 27 / 4 = 6 and n = 4 gives 9.
    EXPECT_EQ(rows(10, 5), (std::vector<int>{0, 2, 4, 6, 9}));
    EXPECT_EQ(rows(3, 6), (std::vector<int>{0, 0, 0, 1, 1, 2}));
    // With one output row outH - 1 is zero, so this case cannot go through that division; source
    // row 0 is taken.
    EXPECT_EQ(rows(7, 1), (std::vector<int>{0}));
    // 99999 * 99999 is about 10^10, more than 32 bits hold, so the product needs a wider type.
    EXPECT_EQ(sourceRowFor(99999, 100000, 100000), 99999);  // no overflow
    EXPECT_EQ(sourceRowFor(299999, 300000, 300000), 299999);
}

// Each source row is separated once (row -1) before the output rows it
// feeds; every page pass repeats the rows.
TEST_F(HostJobTest, RowsGoInTheBitmapJobsOrder) {
    job.pages = 2;
    NumberedRows rows;
    const HostJobResult r = run(rows);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.stopped);
    const std::vector<std::string> page = {"src 0 3/5", "row 0", "row 1", "row 2", "src 10 3/5", "row 3", "endpage"};
    std::vector<std::string> expected = {"prepare 3x2 5x4 1 doc", "open", "startdoc", "startpage 1"};
    expected.insert(expected.end(), page.begin(), page.end());
    expected.push_back("startpage 2");
    // The second pass starts at source row 0 again, so a row source must be able to go back after
    // its last row.
    expected.insert(expected.end(), page.begin(), page.end());
    expected.insert(expected.end(), {"enddoc", "close", "finalize"});
    EXPECT_EQ(recorder.calls, expected);
}

// Whatever fails, a prepared job gets EndDoc, ClosePrinter and
// Finalize_PrintJob; a failed row or a cancel ends the page without EndPage.
TEST_F(HostJobTest, EveryEndingClosesTheJob) {
    struct Case {
        const char* name;
        std::string failAt;
        std::int32_t loadFailsAt, statusAfterRow, cancelAfterLoad;
        JobStep failed;
        // A source row for SeparateRow and LoadRow, an output row for PrintRow. It is compared
        // just for cases that fail, so the -1 of the stopped cases is not checked.
        std::int32_t row;
        bool stopped;
        std::vector<std::string> tail;  // the calls after StartDoc
    };
    const std::vector<std::string> end = {"enddoc", "close", "finalize"};
    auto with = [&](std::vector<std::string> v) {
        v.insert(v.end(), end.begin(), end.end());
        return v;
    };
    // Both cancel cases show when the loop asks: after an output row was printed. The driver's
    // cancel after row 2 stops the job before source row 1 is separated, and the host's, already
    // true after the first load, still lets row 0 through.
    const Case cases[] = {
        {"open fails", "open", -1, -1, -1, JobStep::OpenPrinter, -1, false, {}},
        {"header fails", "startdoc", -1, -1, -1, JobStep::StartDoc, -1, false, with({})},
        {"separation fails", "src 10 3/5", -1, -1, -1, JobStep::SeparateRow, 1, false,
         with({"startpage 1", "src 0 3/5", "row 0", "row 1", "row 2", "src 10 3/5"})},
        {"row fails", "row 1", -1, -1, -1, JobStep::PrintRow, 1, false,
         with({"startpage 1", "src 0 3/5", "row 0", "row 1"})},
        {"source ends", "", 1, -1, -1, JobStep::LoadRow, 1, false,
         with({"startpage 1", "src 0 3/5", "row 0", "row 1", "row 2"})},
        {"driver cancels", "", -1, 2, -1, JobStep::None, -1, true,
         with({"startpage 1", "src 0 3/5", "row 0", "row 1", "row 2"})},
        {"host cancels", "", -1, -1, 0, JobStep::None, -1, true, with({"startpage 1", "src 0 3/5", "row 0"})},
    };
    for (const Case& c : cases) {
        // Assigned in place, so g stays valid while the calls of the previous case are dropped.
        recorder = Recorder{};
        recorder.failAt = c.failAt;
        recorder.statusAfterRow = c.statusAfterRow;
        NumberedRows rows;
        rows.failAt = c.loadFailsAt;
        rows.cancelAfterLoad = c.cancelAfterLoad;
        const HostJobResult r = run(rows);
        EXPECT_EQ(r.failed, c.failed) << c.name;
        EXPECT_EQ(r.stopped, c.stopped) << c.name;
        if (c.failed != JobStep::None) {
            EXPECT_EQ(r.row, c.row) << c.name;
        }
        // StartDoc is not reached here, so the whole list is compared. EndDoc and ClosePrinter are
        // called even though OpenPrinter failed.
        if (c.failed == JobStep::OpenPrinter) {
            EXPECT_EQ(recorder.calls,
                      (std::vector<std::string>{"prepare 3x2 5x4 1 doc", "open", "enddoc", "close", "finalize"}));
        } else {
            EXPECT_EQ(afterStartDoc(), c.tail) << c.name;
        }
        if (c.failed == JobStep::LoadRow) {
            EXPECT_EQ(r.why, "row 1 is damaged");
        }
    }
}

// Rows read ahead on a thread of their own give the job loop the very calls
// and results of rows read in turn: page passes, source rows spread over
// more or fewer output rows, a ring smaller than the page, a row that cannot
// be had, one that throws, a driver that fails or cancels mid-page.
TEST_F(HostJobTest, RowsReadAheadGiveTheCallsAndResultsOfRowsReadInTurn) {
    struct Case {
        const char* name;
        std::int32_t sourceHeight, outHeight, pages;
        std::string failAt;
        std::int32_t loadFailsAt, throwAt, statusAfterRow;
        // Rows the read-ahead ring holds; 2 and 3 are smaller than the pages they are used with,
        // so the reading thread has to wait for slots to be reused.
        int depth;
    };
    const Case cases[] = {
        {"two page passes", 2, 4, 2, "", -1, -1, -1, 8},
        {"fewer output rows", 25, 7, 1, "", -1, -1, -1, 8},
        {"more output rows, a small ring", 9, 40, 1, "", -1, -1, -1, 2},
        {"a row that cannot be had", 12, 12, 1, "", 5, -1, -1, 3},
        {"a row that throws", 12, 12, 1, "", -1, 4, -1, 3},
        {"the driver fails a row", 12, 30, 1, "row 7", -1, -1, -1, 2},
        {"the driver cancels", 12, 30, 1, "", -1, -1, 9, 2},
    };
    for (const Case& c : cases) {
        job.sourceHeight = c.sourceHeight;
        job.outHeight = c.outHeight;
        job.pages = c.pages;
        // Runs the case once from a fresh recorder and fresh rows, so the two runs share no state
        // and may be evaluated in either order.
        auto runOnce = [&](bool ahead) {
            recorder = Recorder{};
            recorder.failAt = c.failAt;
            recorder.statusAfterRow = c.statusAfterRow;
            NumberedRows rows;
            rows.failAt = c.loadFailsAt;
            rows.throwAt = c.throwAt;
            HostJobResult r;
            std::string thrown;
            try {
                if (ahead) {
                    // Declared inside the block, so the reader is destroyed before the rows it
                    // reads from, also when an exception leaves the block.
                    ReadAheadRows readAhead(rows, job, c.depth);
                    r = runHostJob(recordingEntryPoints(), job, readAhead);
                } else {
                    r = run(rows);
                }
            } catch (const std::exception& e) {
                // An exception raised in load() has to reach the caller of runHostJob with the
                // same text in both runs. r then keeps its defaults, and the recorded calls show
                // how far the job got.
                thrown = e.what();
            }
            // The tuple holds a copy of the calls, which the next run's reset of the recorder
            // cannot change.
            return std::tuple{recorder.calls, static_cast<int>(r.failed), r.row, r.why, r.stopped, thrown};
        };
        EXPECT_EQ(runOnce(true), runOnce(false)) << c.name;
    }
}

// Unlike a failure of OpenPrinter, a failed prepare is followed by no EndDoc. The text in failAt
// repeats the fixture's job and must change with it.
TEST_F(HostJobTest, AJobThatCannotBePreparedIsClosedAtOnce) {
    recorder.failAt = "prepare 3x2 5x4 1 doc";
    NumberedRows rows;
    EXPECT_EQ(run(rows).failed, JobStep::Prepare);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"prepare 3x2 5x4 1 doc", "close", "finalize"}));
}

TEST_F(HostJobTest, ARowSourceThatThrowsStillEndsTheJob) {
    NumberedRows rows;
    rows.throwAt = 1;
    EXPECT_THROW(run(rows), std::runtime_error);
    // Source row 1 throws after source row 0 was separated and printed, so the list has well over
    // three entries to step back from.
    const std::vector<std::string> tail(recorder.calls.end() - 3, recorder.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"enddoc", "close", "finalize"}));
}

}  // namespace
}  // namespace nj4
