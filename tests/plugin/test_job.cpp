/*
 * Drives the print job entry points in the order a host calls them, from PreparePrintJob through
 * OpenPrinter, StartDoc and the rows to FinalizePrintJob, and checks return codes, the bytes
 * reaching an in-memory sink, the stage text and the release of the engine. The fixture's
 * startJob, row and endJob cover the usual path; tests of a failure or an early end make some
 * calls themselves. RipBitmap is checked as the single call that runs a whole job from a bitmap.
 * Two tests without the fixture check how job settings are copied into the host's records. Driver,
 * sink and scripted UI are shared within a test, so loops over several jobs reset what they
 * compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Drivers/plugin/counted_text.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/job_record.h"
#include "Drivers/plugin/model_status.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/printengine/print_engine_multi.h"
#include "job_fixture.h"
#include "tests/support/memory_sink.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// Records the order of source rows (by the first byte of plane 3) and
// output rows the job hands to the separation.
class RecordingSeparation : public BlankSeparation {
public:
    std::vector<std::string> events;
    // Does not forward to the base class, so a source row leaves only its event. Plane 3 must hold
    // at least one byte.
    void SeparateRow(Driver&, const std::uint8_t*, const std::uint8_t*, const std::uint8_t* p3, const std::uint8_t*,
                     std::int32_t) override {
        events.push_back("src" + std::to_string(p3[0]));
    }
    void ScaleRowToEngine(TPrintEngine& engine) override {
        // The base class runs first, so the engine has been given its row before the event is
        // logged.
        BlankSeparation::ScaleRowToEngine(engine);
        events.push_back("out");
    }
};

TEST_F(JobTest, WholeJobSendsHeaderRowsAndTrailer) {
    startJob();
    EXPECT_EQ(CountedToString(d.Settings.StageText), kStagePrinting);
    for (int r = 0; r < kH; ++r) {
        // Index -1 hands over a source row; an index from 0 up asks for that output row.
        EXPECT_EQ(row(-1), 0);
        EXPECT_EQ(row(r), 0);
        EXPECT_EQ(JobStatusValue(d), 0);
    }
    // RowNumber is the index of the last output row, not a count of rows.
    EXPECT_EQ(d.Settings.RowNumber, kH - 1);
    // Compared before endJob, so the counter has to match the header and row data sent so far.
    EXPECT_EQ(d.Settings.BytesSent, static_cast<std::int32_t>(sink->bytes.size()));
    endJob();
    const std::string header = JobHeaderText(kW, kH, 300, 300, StreamSettings{4, 0});
    const std::string trailer = JobTrailerText(kW, kH, 300, 300);
    // Strictly greater, because row data must lie between header and trailer. It also keeps the
    // subtraction below from wrapping around.
    ASSERT_GT(sent().size(), header.size() + trailer.size());
    EXPECT_EQ(sent().substr(0, header.size()), header);
    EXPECT_EQ(sent().substr(sent().size() - trailer.size()), trailer);
    EXPECT_TRUE(sink->closed());
    // A normal end gives 1 as well, the same value as a confirmed abort.
    EXPECT_EQ(JobStatusValue(d), 1);
    EXPECT_EQ(CountedToString(d.Settings.StageText), kStageFinalizing);
    EXPECT_FALSE(d.Engine);
}

// Unidirectional changes only after PreparePrintJob and still appears in the header, so the header
// must be built from the live record and not from a copy taken while preparing.
TEST_F(JobTest, HeaderReadsPassesAndDirectionOfTheRecordWhenWritten) {
    d.Data.Passes = 2;
    ASSERT_EQ(PreparePrintJob(d, kW, kH, kW, kH, 5, "job"), 0);
    d.Data.Unidirectional = 1;
    ASSERT_EQ(OpenPrinter(d), 0);
    ASSERT_EQ(StartDoc(d, "doc"), 0);
    const std::string header = JobHeaderText(kW, kH, 300, 300, StreamSettings{2, 1});
    // The whole output is compared: before the first row nothing but the header may have been
    // sent.
    EXPECT_EQ(sent(), header);
    ClosePrinter(d);
    FinalizePrintJob(d);
}

TEST_F(JobTest, WriteFailureLatchesAndCloseStillReleases) {
    // Which row first reports the error is the one-thread path's (with more
    // threads, rows in flight report it when they are written).
    test::ScopedEnv oneThread{"OSTRANDRIP_THREADS", "1"};
    sink->failFromWrite = 3;  // the header gets through, then the queue stops
    startJob();
    std::vector<int> results;
    for (int r = 0; r < kH; ++r) {
        row(-1);
        results.push_back(row(r));
    }
    // With the sink working again, a further 1 can only come from the error the engine has
    // latched.
    sink->failFromWrite = 1 << 30;  // later writes would succeed again
    results.push_back(row(kH));
    // The rows 0 to kH - 1 plus the extra row kH give four results, so this list fits a kH of 3.
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(CountedToString(d.Settings.StageText), kStagePrintError);
    // The engine outlives the write error and is released only when the job is closed.
    ASSERT_TRUE(d.Engine);
    EXPECT_EQ(d.Engine->WriteError, 1);
    endJob();
    EXPECT_TRUE(sink->closed());
    EXPECT_FALSE(d.Engine);
}

TEST_F(JobTest, ConfirmedAbortEndsTheJobAtTheNextRefresh) {
    startJob();
    auto* status = dynamic_cast<ModelStatus*>(d.Status.get());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->IsOpen());
    // The answer has to be queued before abortClicked, which asks the question at once.
    ui->pushAnswer(platform::Button::Yes);
    status->Model().abortClicked(*ui);
    // Confirming alone does not change the status; that waits for a refresh, which ForceRefresh
    // makes due. The rows still return 0, so a host learns of the abort from JobStatusValue and
    // not from PrintRow.
    EXPECT_EQ(JobStatusValue(d), 0);
    status->ForceRefresh();
    EXPECT_EQ(row(-1), 0);
    EXPECT_EQ(row(0), 0);
    EXPECT_EQ(JobStatusValue(d), 1);
    endJob();
    EXPECT_FALSE(status->IsOpen());
}

TEST_F(JobTest, RefusedQueueShowsTheMessageAndFails) {
    sink->refuseOpen = true;
    ASSERT_EQ(PreparePrintJob(d, kW, kH, kW, kH, 5, "job"), 0);
    EXPECT_EQ(OpenPrinter(d), 1);
    ASSERT_FALSE(ui->questions().empty());
    EXPECT_EQ(ui->questions().back().text, std::string(kCantOpenPrinter) + platform::systemErrorText(2));
    // After a failed open the host still makes both closing calls, and they must cope with a
    // printer that never opened.
    ClosePrinter(d);
    FinalizePrintJob(d);
    EXPECT_FALSE(d.Engine);
}

TEST_F(JobTest, DebugPrintModes) {
    for (int mode : {1, 2}) {
        sink->bytes.clear();
        d.Switches.DebugPrintMode = mode;
        startJob();
        // Taken after startJob, so that only bytes added by the rows would count as a difference.
        const std::size_t headerSize = sink->bytes.size();
        EXPECT_EQ(row(-1), 0) << mode;
        EXPECT_EQ(row(0), 0) << mode;
        EXPECT_EQ(sink->bytes.size(), headerSize) << mode;
        endJob();
    }
}

// A missing plane fails that one call only: the complete row sent afterwards is accepted, so the
// error does not latch as a write error does.
TEST_F(JobTest, SourceRowWithoutItsPlanesFails) {
    startJob();
    std::vector<std::uint8_t> plane(kW, 0);
    EXPECT_EQ(PrintRow(d, plane.data(), plane.data(), plane.data(), nullptr, kW, -1), 1);  // no code plane
    EXPECT_EQ(PrintRow(d, nullptr, plane.data(), plane.data(), plane.data(), kW, -1), 1);
    EXPECT_EQ(row(-1), 0);
    endJob();
}

// Without an engine the calls split in two: rows, OpenPrinter and StartDoc report failure with 1,
// while StartPage, StartCut and PrintVector do nothing and return 0. Closing must also work with
// nothing to close.
TEST_F(JobTest, EntryPointsWithoutAJobFailOrDoNothing) {
    EXPECT_EQ(row(0), 1);
    EXPECT_EQ(OpenPrinter(d), 1);
    EXPECT_EQ(StartDoc(d, "doc"), 1);
    EXPECT_EQ(StartPage(d, 1), 0);
    EXPECT_EQ(StartCut(d), 0);
    EXPECT_EQ(PrintVector(d, 0, 1.0, 2.0), 0);
    endJob();
    EXPECT_EQ(JobStatusValue(d), 1);
}

TEST_F(JobTest, SecondPrepareReplacesTheEngine) {
    ASSERT_EQ(PreparePrintJob(d, kW, kH, kW, kH, 5, "one"), 0);
    // A new engine can be allocated at the old one's address, so a marked field tells them apart
    // where comparing pointers might not.
    d.Engine->WriteError = 1;  // marks the first engine
    ASSERT_EQ(PreparePrintJob(d, kW, kH, 2 * kW, kH, 5, "two"), 0);
    ASSERT_TRUE(d.Engine);
    EXPECT_EQ(d.Engine->WriteError, 0);
    EXPECT_EQ(d.Engine->OutWidth, 2 * kW);
    FinalizePrintJob(d);
}

// Settings a host handed over that the engine cannot print with refuse the
// job with a message naming the field and its range; nothing is set up.
TEST_F(JobTest, SettingsOutOfRangeRefuseTheJobWithAMessage) {
    struct Case {
        const char* what;
        void (*set)(PluginDataRecord&);
    };
    // Each text is the exact end of the message: field, value, range. NaN needs its own case
    // because it compares false with both bounds, so a plain test for below or above would let it
    // through.
    const Case cases[] = {
        {"XResolution 2000000000 is outside 1 to 720", [](PluginDataRecord& r) { r.XResolution = 2000000000; }},
        {"YResolution 0 is outside 1 to 720", [](PluginDataRecord& r) { r.YResolution = 0; }},
        {"DitherMethod 99 is outside 0 to 5", [](PluginDataRecord& r) { r.DitherMethod = 99; }},
        {"InkSet -1 is outside 0 to 10", [](PluginDataRecord& r) { r.InkSet = -1; }},
        {"DotStyle 6 is outside 0 to 5", [](PluginDataRecord& r) { r.DotStyle = 6; }},
        {"UcrSettings.X1 1e+300 is outside 0 to 1", [](PluginDataRecord& r) { r.Ucr.X1 = 1e300; }},
        {"UcrSettings.Y2 nan is outside 0 to 1", [](PluginDataRecord& r) { r.Ucr.Y2 = std::nan(""); }},
        {"ScreenAngles inf is outside -360 to 360", [](PluginDataRecord& r) { r.ScreenAngles[7] = HUGE_VAL; }},
    };
    // Restored before each case, so that exactly one field is out of range and the message can
    // only name that one.
    const PluginDataRecord good = d.Data;
    for (const Case& c : cases) {
        d.Data = good;
        c.set(d.Data);
        ui->clear();
        EXPECT_EQ(PreparePrintJob(d, kW, kH, kW, kH, 5, "job"), 1) << c.what;
        EXPECT_FALSE(d.Engine);
        ASSERT_EQ(ui->questions().size(), 1u) << c.what;
        EXPECT_EQ(ui->questions()[0].text, std::string(kBadJobSettings) + c.what);
        // Finalizing after a refused prepare must be harmless, as no engine exists.
        FinalizePrintJob(d);
    }
}

// A noise amplitude beyond its range is clamped to it: the job runs.
TEST_F(JobTest, NoiseBeyondItsRangeIsClamped) {
    // The minimum is written as a subtraction because 2147483648 does not fit an int; its negation
    // would have a wider type and the list would mix types.
    for (std::int32_t noise : {2147483647, -2147483647 - 1}) {
        d.Data.Noise = noise;
        ASSERT_EQ(PreparePrintJob(d, kW, kH, kW, kH, 5, "job"), 0);
        EXPECT_EQ(d.Halftone->NoiseAmplitude, noise > 0 ? 128 : 0);
        FinalizePrintJob(d);
    }
}

// The exception must not leave the entry point: it is turned into the return value 1.
TEST_F(JobTest, EngineCreationFailureReturnsOne) {
    d.EngineClass = [](HalftoneState&, SinkOpener) -> std::unique_ptr<TPrintEngine> { throw std::bad_alloc(); };
    EXPECT_EQ(PreparePrintJob(d, kW, kH, kW, kH, 5, "job"), 1);
    EXPECT_FALSE(d.Engine);
}

TEST_F(JobTest, RipBitmapFeedsRowsInOrderAndMapsSourceRows) {
    // The driver owns the recorder from the next line on; rec is only for reading events and stays
    // valid while d.Separation is not replaced.
    auto* rec = new RecordingSeparation;
    d.Separation.reset(rec);
    nj4_bitmap* bmp = nj4_bitmap_create(4, 3, 32);
    for (int y = 0; y < 3; ++y) nj4_bitmap_row(bmp, y)[2] = static_cast<std::uint8_t>(y);  // red byte -> plane 3
    d.Data.YResolution = 500;  // 3 source rows at 300 dpi -> 5 output rows
    const std::int32_t dpi[2] = {300, 300};
    EXPECT_EQ(RipBitmap(d, bmp, dpi, 1, "job", "doc", 0.0f), 0);
    // Output row n takes source row n * 3 / 5 rounded down, giving 0, 0, 1, 1, 2. A source row is
    // separated once, when it first comes up, and then scaled for each output row using it.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"src0", "out", "out", "src1", "out", "out", "src2", "out"}));
    EXPECT_TRUE(sink->closed());
    EXPECT_FALSE(d.Engine);

    rec->events.clear();
    // 3 * 100 / 300 leaves one output row, so source rows 1 and 2 are never separated.
    d.Data.YResolution = 100;  // one output row: source row 0
    EXPECT_EQ(RipBitmap(d, bmp, dpi, 1, "job", "doc", 0.0f), 0);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"src0", "out"}));
    nj4_bitmap_free(bmp);
}

// A zero resolution in one direction is enough to skip the job. The result is 0, not a failure,
// and the sink is neither written nor closed.
TEST_F(JobTest, RipBitmapWithoutResolutionPrintsNothing) {
    nj4_bitmap* bmp = nj4_bitmap_create(4, 3, 32);
    const std::int32_t dpi[2] = {0, 300};
    EXPECT_EQ(RipBitmap(d, bmp, dpi, 1, "job", "doc", 0.0f), 0);
    EXPECT_TRUE(sink->writes.empty());
    EXPECT_FALSE(sink->closed());
    nj4_bitmap_free(bmp);
}

TEST_F(JobTest, RipBitmapAsksAndReportsFailedRows) {
    sink->failFromWrite = 3;
    ui->pushAnswer(platform::Button::Abort);
    nj4_bitmap* bmp = nj4_bitmap_create(4, 3, 32);
    const std::int32_t dpi[2] = {300, 300};
    EXPECT_EQ(RipBitmap(d, bmp, dpi, 1, "job", "doc", 0.0f), 1);
    const auto& asked = ui->questions();
    // The problem question comes once, not once per failed row, since the queued Abort ends the
    // job.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const auto& q) { return q.text == kProblemQuestion; }), 1);
    EXPECT_TRUE(sink->closed());
    EXPECT_FALSE(d.Engine);
    nj4_bitmap_free(bmp);
}

TEST(JobRecordTest, RefreshCopiesTheJobSettings) {
    PluginDataRecord r;
    r.XResolution = 150;
    r.YResolution = 300;
    r.DitherMethod = 0;
    r.Noise = 7;
    r.PrinterIndex = 2;
    r.OutputFile.set("out.prn");
    r.ScreenAngles[7] = 12.5;
    PluginSettings s{};
    // Stale values set on purpose: the refresh must clear OutHeight but leave PageCount alone.
    s.OutHeight = 99;
    s.PageCount = 4;
    RefreshPluginSettings(s, r, 1234);
    EXPECT_EQ(s.Status, 0);
    EXPECT_EQ(s.StartTicks, 1234u);
    // Resolution times a fixed 210 and 297 with no further scaling: 31500 and 89100 here.
    EXPECT_EQ(s.SheetWidth, 150 * 210);
    EXPECT_EQ(s.SheetHeight, 300 * 297);
    EXPECT_EQ(s.OutHeight, 0);
    EXPECT_EQ(s.FlagOne, 1);
    EXPECT_EQ(s.InputType, 1);
    EXPECT_EQ(s.RenderSettings, 1);
    EXPECT_EQ(s.ErrorDiffusion, 1);
    EXPECT_EQ(s.Noise, 7);
    EXPECT_EQ(s.PrinterIndex, 2);
    EXPECT_EQ(s.ScreenAngles[7], 12.5);
    EXPECT_EQ(CountedToString(s.OutputFile), "out.prn");
    EXPECT_EQ(CountedToString(s.StageText), kStageInitializing);
    EXPECT_EQ(s.PageCount, 4);  // only StartDoc resets it

    const std::pair<int, int> inks[] = {{0, 4}, {1, 6}, {2, 4}, {3, 6}, {4, 4}, {5, 4}, {9, 4}};
    for (auto [inkSet, tables] : inks) {
        r.InkSet = inkSet;
        RefreshPluginSettings(s, r, 0);
        EXPECT_EQ(s.SeparationInks, tables) << inkSet;
    }
    // Styles 3 and 5 take two bits, the others listed one. Style 6 is refused by PreparePrintJob,
    // but the refresh itself still gives it one bit.
    const std::pair<int, int> bits[] = {{0, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 1}};
    for (auto [style, bpp] : bits) {
        r.DotStyle = style;
        r.DitherMethod = 2;
        RefreshPluginSettings(s, r, 0);
        EXPECT_EQ(s.BitsPerPixel, bpp) << style;
        EXPECT_EQ(s.ErrorDiffusion, 0);
    }
}

TEST(JobRecordTest, PrinterInfoForRollAndSheetMedia) {
    PluginDataRecord r;
    r.RollMedia = 1;
    r.RollWidthIndex = 2;
    r.CustomWidth = 500;
    r.CustomLength = 700;
    r.XResolution = 150;
    PrinterInfo info;
    // The fill pattern makes bytes that FillPrinterInfo leaves untouched recognisable.
    std::memset(&info, 0xEE, sizeof info);
    FillPrinterInfo(info, r);
    EXPECT_EQ(info.Version, 100);
    EXPECT_EQ(CountedToString(info.DriverId), "Novajet_4");
    EXPECT_EQ(CountedToString(info.Title), "Encad NovaJet 4 Driver V2.0");
    EXPECT_EQ(CountedToString(info.ShortName), "Novajet_4");
    EXPECT_EQ(CountedToString(info.DeviceName), "Novajet_4");
    EXPECT_EQ(info.DriverId[10], 0xEE);  // only the characters are written
    EXPECT_EQ(info.Value5, 5);
    EXPECT_EQ(info.Value215, 215);
    // On roll media the width comes from RollWidthIndex and the length is 0; the custom 500 by 700
    // counts only for sheets, as checked below.
    EXPECT_EQ(info.MediaWidth, 1045.0);
    EXPECT_EQ(info.MediaLength, 0.0);
    // Stays 300 although the record asks for 150, so it is not taken from XResolution.
    EXPECT_EQ(info.XDpi, 300);
    EXPECT_EQ(info.YDpi, 300);
    EXPECT_EQ(info.PluginDataSize, 2248);
    r.RollMedia = 0;
    FillPrinterInfo(info, r);
    EXPECT_EQ(info.MediaWidth, 500.0);
    EXPECT_EQ(info.MediaLength, 700.0);
}

}  // namespace
}  // namespace nj4
