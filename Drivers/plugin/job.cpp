#include "Drivers/plugin/job.h"

#include <array>
#include <cstring>
#include <exception>
#include <typeinfo>
#include <vector>

#include "Drivers/halftone/screen_source.h"
#include "Drivers/plugin/counted_text.h"
#include "Drivers/plugin/failure_report.h"
#include "Drivers/plugin/job_record.h"
#include "Drivers/plugin/job_settings_check.h"
#include "Drivers/plugin/profile_calls.h"
#include "novajet4/input_types.h"
#include "novajet4/setting_ranges.h"
#include "novajet4/system_paths.h"
#include "Drivers/printengine/print_engine_multi.h"
#include "platform/spooler.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

// Runs one step of a guarded sequence: a failure does not stop the steps
// after it, and its reason is shown as a warning.
template <typename F>
void Guarded(Driver& d, F&& step) {
    try {
        step();
    } catch (...) {
        ReportCurrentFailure(d, platform::MessageKind::Warning);
    }
}

void Refresh(Driver& d) {
    Guarded(d, [&] { d.Status->Refresh(d.Settings, d.Engine && d.Engine->WriteError); });
}

std::array<double, kInkChannels> Angles(const PluginSettings& s) {
    std::array<double, kInkChannels> a{};
    std::memcpy(a.data(), s.ScreenAngles, sizeof s.ScreenAngles);
    return a;
}

void ConfigureEngine(Driver& d) {
    TPrintEngine& e = *d.Engine;
    const PluginSettings& s = d.Settings;
    e.XResolution = s.XResolution;
    e.YResolution = s.YResolution;
    e.PassCount = s.Passes;
    e.DotStyle = s.DotStyle;
    e.SetInkSet(s.InkSet);
    ScreenFileSearch where;
    where.DataDir = GetPath("DataDir", d.Registry(), PlatformPathDefaults());
    where.XResolution = s.XResolution;
    where.YResolution = s.YResolution;
    LoadScreenSource(*d.Halftone, s.DitherMethod, where);
    e.SetHalftoneMode(s.DitherMethod);
    SetNoise(*d.Halftone, kNoiseRange.clamp(s.Noise));
    e.OutWidth = s.OutWidth;
    e.OutHeight = s.OutHeight;
    e.AllocChannelRows(e.InkCount, e.DotMode, s.ErrorDiffusion != 0, s.OutWidth);
    e.SetupChannels();
    e.SetScreenAngles(Angles(s));
}

// The header reads the pass count and the direction from the settings
// record when it is written.
void ConnectStreamSettings(Driver& d) {
    if (auto* multi = dynamic_cast<TPrintEngine_Multi*>(d.Engine.get()))
        multi->StreamSettingsSource = [&d] { return StreamSettings{d.Data.Passes, d.Data.Unidirectional}; };
}

// The engine's way to the queue: the driver's opener (the platform's queues
// and files unless a test sets one). A refused open keeps its error code in
// the engine's OpenFailure for the "Cant Open Printer!" message.
SinkOpener JobOpener(Driver& d) {
    return [&d](int printerIndex, const std::string& docName, const std::string& outputFile) {
        return d.Opener ? d.Opener(printerIndex, docName, outputFile)
                        : platform::openRawJob(printerIndex, docName, outputFile);
    };
}

// The provider the job's status display asks through: a test's, or null for
// the display's own (the windows' provider, or the process-wide one).
std::shared_ptr<platform::UserInteraction> JobUi(Driver& d) { return d.UiOverride; }

// A job the user aborted that writes into a file is discarded: the file the
// user stopped is incomplete. A queue gets the job as the job loop ended it.
void FinishOutput(Driver& d) {
    if (!d.Engine) return;
    if (d.Status->AbortConfirmed() && !d.Engine->OutputFile.empty())
        d.Engine->AbandonJob();
    else if (!d.Engine->CloseJob())
        d.Engine->WriteError = 1;
}

// With more than one thread allowed (OSTRANDRIP_THREADS), the NovaJet
// engine's rows go through the row pipeline, which runs that engine's pass;
// 1 keeps the one-thread path, and so does an engine class of its own (one
// that may do more in PrintChannelRows).
// Started once the separation tables are built: whole source rows are then
// separated and scaled on the workers too, where the separation allows it.
void StartRowThreads(Driver& d) {
    const int threads = platform::threadCap();
    if (threads <= 1 || !d.Engine || typeid(*d.Engine) != typeid(TPrintEngine_Multi)) return;
    auto& multi = static_cast<TPrintEngine_Multi&>(*d.Engine);
    if (multi.ChannelRowsPtr) d.Pipeline = std::make_unique<RowPipeline>(multi, threads, d.Separation->Ahead());
}

// Every row handed over is written before anything else goes out.
void DrainRows(Driver& d) {
    if (d.Pipeline) d.Pipeline->Drain();
}

bool AskToContinue(Driver& d) {
    using platform::Button;
    return d.Ui().messageBox(platform::MessageKind::Confirmation, kProblemQuestion, Button::Abort | Button::Retry) ==
           Button::Retry;
}

}  // namespace

std::uint8_t PreparePrintJob(Driver& d, std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t outWidth,
                             std::int32_t outHeight, std::int32_t inputType, const std::string& jobName) {
    Guarded(d, [&] { d.Pipeline.reset(); });
    Guarded(d, [&] { d.Engine.reset(); });
    if (const std::string problem = JobSettingsProblem(d.Data); !problem.empty()) {
        Guarded(d, [&] {
            d.Ui().messageBox(platform::MessageKind::Error, std::string(kBadJobSettings) + problem,
                              platform::Buttons(platform::Button::Ok));
        });
        return 1;
    }
    Guarded(d, [&] { RefreshPluginSettings(d.Settings, d.Data, platform::tickCount()); });
    WriteCounted(d.Settings.JobName, jobName);
    d.Settings.InputType = inputType;
    d.Settings.SourceWidth = sourceWidth;
    d.Settings.SourceHeight = sourceHeight;
    d.Settings.OutWidth = outWidth;
    d.Settings.OutHeight = outHeight;
    try {
        d.Engine = d.EngineClass(*d.Halftone, JobOpener(d));
        if (!d.Engine) throw std::runtime_error("The print engine could not be created");
        ConnectStreamSettings(d);
    } catch (...) {
        ReportCurrentFailure(d);
        d.Engine.reset();
        return 1;
    }
    try {
        ConfigureEngine(d);
        const std::int32_t inks = d.Settings.SeparationInks;
        d.Separation->AllocateBuffers(d, sourceWidth, inks);
        d.Separation->BuildTables(d, inputType, inks);
        StartRowThreads(d);
        if (const std::string& why = d.Separation->CacheProblem(); !why.empty())
            ReportFailure(d, why, platform::MessageKind::Warning);
        return 0;
    } catch (...) {
        ReportCurrentFailure(d);
        return 1;
    }
}

void FinalizePrintJob(Driver& d) {
    Guarded(d, [&] { d.Pipeline.reset(); });
    Guarded(d, [&] { d.Separation->ReleaseTables(); });
    Guarded(d, [&] { d.Separation->ReleaseBuffers(); });
    Guarded(d, [&] { d.Engine.reset(); });
    ResetFailureReports(d);
}

std::uint8_t OpenPrinter(Driver& d) {
    try {
        if (!d.Engine) return 1;
        Guarded(d, [&] { d.Status->Open(d.Settings, d.Separation->Preview(), JobUi(d)); });
        const std::string outputFile = CountedToString(d.Settings.OutputFile);
        if (d.Engine->OpenJob(d.Settings.PrinterIndex, CountedToString(d.Settings.JobName), outputFile)) return 0;
        d.Status->ForceRefresh();
        Refresh(d);
        const auto& failure = d.Engine->OpenFailure;
        const std::string text =
            failure.errorCode != 0 ? platform::systemErrorText(failure.errorCode) : failure.message;
        d.Ui().messageBox(platform::MessageKind::Error, std::string(kCantOpenPrinter) + text,
                          platform::Buttons(platform::Button::Ok));
        return 1;
    } catch (...) {
        ReportCurrentFailure(d);
        return 1;
    }
}

std::uint8_t StartDoc(Driver& d, const std::string& docName) {
    try {
        WriteCounted(d.Settings.JobName, docName);
        WriteCounted(d.Settings.StageText, kStageHeader);
        d.Settings.PageCount = 0;
        if (!d.Engine) return 1;
        d.Engine->StartJob();
        return d.Engine->WriteError;
    } catch (...) {
        ReportCurrentFailure(d);
        return 1;
    }
}

std::int32_t StartPage(Driver& d, std::int32_t page) {
    Guarded(d, [&] {
        d.Settings.StartTicks = platform::tickCount();
        d.Settings.PageNumber = page;
        WriteCounted(d.Settings.StageText, kStagePrinting);
        d.Settings.PageCount += 1;
        d.Status->ClearPreview();
        if (d.Engine) {
            d.Engine->SetScreenAngles(Angles(d.Settings));
            d.Engine->StartPage();
        }
    });
    return 0;
}

void EndPage(Driver& d) {
    Guarded(d, [&] {
        DrainRows(d);
        if (d.Engine) d.Engine->EndPage();
    });
}

std::int32_t StartCut(Driver& d) {
    Guarded(d, [&] {
        DrainRows(d);
        if (d.Engine) d.Engine->StartCut();
    });
    return 0;
}

void EndCut(Driver& d) {
    Guarded(d, [&] {
        DrainRows(d);
        if (d.Engine) d.Engine->EndCut();
    });
}

std::int32_t PrintVector(Driver& d, std::int32_t flags, double first, double second) {
    Guarded(d, [&] {
        DrainRows(d);
        if (d.Engine) d.Engine->PlotVector(flags, static_cast<float>(first), static_cast<float>(second));
    });
    return 0;
}

void EndDoc(Driver& d) {
    Guarded(d, [&] {
        WriteCounted(d.Settings.StageText, kStageFooter);
        DrainRows(d);
        if (d.Engine) d.Engine->EndJob();
    });
}

void ClosePrinter(Driver& d) {
    d.Settings.Status = 1;
    WriteCounted(d.Settings.StageText, kStageFinalizing);
    Guarded(d, [&] { d.Status->ForceRefresh(); });
    Refresh(d);
    Guarded(d, [&] { DrainRows(d); });
    Guarded(d, [&] { FinishOutput(d); });
    Guarded(d, [&] {
        if (d.Status->IsOpen()) d.Status->Close();
    });
}

namespace {

// After a source row is separated: the preview row that the output row
// count has reached.
std::int32_t ReachedPreviewRow(const Driver& d, const ChannelRows& rows) {
    const std::int32_t outH = d.Settings.OutHeight;
    if (outH <= 0) return d.Separation->PreviewRow();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(d.Separation->PreviewHeight()) * (rows.RowNumber + 1) /
                                     outH);
}

void AdvancePreview(Driver& d, const ChannelRows& rows) {
    if (const std::int32_t preview = ReachedPreviewRow(d, rows); preview != d.Separation->PreviewRow())
        d.Separation->UpdatePreviewRow(d, preview);
}

// A whole source row that fills no preview row (the preview reads the
// separated rows) is separated on the row pipeline's workers; false when the
// caller separates it.
bool SeparateAhead(Driver& d, const AheadSeparation::Planes& planes, std::int32_t count) {
    if (!d.Pipeline || !d.Engine || !d.Engine->ChannelRowsPtr) return false;
    const std::int32_t preview = ReachedPreviewRow(d, *d.Engine->ChannelRowsPtr);
    if (preview != d.Separation->PreviewRow() && preview < d.Separation->PreviewHeight()) return false;
    return d.Pipeline->SubmitSource(planes, count);
}

// Before a row is separated on the calling thread: the row separated ahead
// last becomes the separated rows, which the new row continues.
void TakeBackSeparatedRows(Driver& d) {
    if (!d.Pipeline) return;
    if (const AheadSeparation::Rows rows = d.Pipeline->TakeBackSource(); rows[0] != nullptr)
        d.Separation->AdoptSeparatedRows(rows);
}

// Output row `row`: the separated row scaled into the engine, halftoned and sent.
std::uint8_t PrintOutputRow(Driver& d, ChannelRows& rows, std::int32_t row) {
    if (d.Switches.DebugPrintMode == 2) return 0;
    d.Settings.RowNumber = row;
    if (!d.Pipeline || !d.Pipeline->ScalesFromSource()) d.Separation->ScaleRowToEngine(*d.Engine);
    rows.Direction = -rows.Direction;
    rows.RowNumber = row;
    if (d.Pipeline) {
        d.Pipeline->Submit(rows);
        // Rows in flight are written later, and a write error shows on the
        // rows after it; the page's last row waits for all of them, so that
        // its result tells whether the page got out.
        if (row >= d.Settings.OutHeight - 1) d.Pipeline->Drain();
    } else {
        d.Engine->PrintChannelRows(rows);
    }
    d.Settings.BytesSent = d.Engine->BytesWritten;
    std::uint8_t result = 0;
    if (d.Engine->WriteError) {
        result = 1;
        WriteCounted(d.Settings.StageText, kStagePrintError);
        Guarded(d, [&] { d.Status->ForceRefresh(); });
    }
    Refresh(d);
    return result;
}

// The row contract shared by both row feeders: row < 0 separates the source
// row (separate() returns false for missing planes), else prints output row.
template <typename Separate>
std::uint8_t HandleRow(Driver& d, std::int32_t row, Separate separate) {
    if (d.Switches.DebugPrintMode == 1) return 0;
    try {
        if (!d.Engine || !d.Engine->ChannelRowsPtr) return 1;
        ChannelRows& rows = *d.Engine->ChannelRowsPtr;
        if (row >= 0) return PrintOutputRow(d, rows, row);
        if (!separate()) return 1;
        AdvancePreview(d, rows);
        return 0;
    } catch (...) {
        ReportCurrentFailure(d);
        return 1;
    }
}

}  // namespace

std::uint8_t PrintRow(Driver& d, const std::uint8_t* plane1, const std::uint8_t* plane2, const std::uint8_t* plane3,
                      const std::uint8_t* plane4, std::int32_t count, std::int32_t row) {
    return HandleRow(d, row, [&] {
        // The planes a source row needs (the code plane for direct inks).
        if (!plane1 || !plane2 || !plane3 || (d.Settings.InputType == kInputDirectInk && !plane4)) return false;
        if (SeparateAhead(d, {plane1, plane2, plane3}, count)) return true;
        TakeBackSeparatedRows(d);
        d.Separation->SeparateRow(d, plane1, plane2, plane3, plane4, count);
        return true;
    });
}

std::uint8_t PrintInkBitmapRow(Driver& d, const std::uint8_t* pixels1, const std::uint8_t* pixels2, std::int32_t count,
                               std::int32_t row) {
    return HandleRow(d, row, [&] {
        if (!pixels1 || !pixels2) return false;
        TakeBackSeparatedRows(d);
        d.Separation->SeparateInkBitmapRow(d, pixels1, pixels2, count);
        return true;
    });
}

std::int32_t JobStatusValue(const Driver& d) { return d.Settings.Status; }

std::uint8_t RunBitmapJob(Driver& d, const BitmapJob& job, const BitmapRowFeeder& feed) {
    RefreshPluginSettings(d.Settings, d.Data, platform::tickCount());
    if (d.Settings.RenderSettings < 1) throw std::logic_error("RenderSettings<1");
    if (job.dpi[0] == 0 || job.dpi[1] == 0) return 0;

    const std::int32_t W = job.width, H = job.height;
    const auto outW = static_cast<std::int32_t>(static_cast<std::int64_t>(W) * d.Settings.XResolution / job.dpi[0]);
    const auto outH = static_cast<std::int32_t>(static_cast<std::int64_t>(H) * d.Settings.YResolution / job.dpi[1]);
    const std::int32_t renderPasses = d.Settings.RenderSettings;
    LoadJobProfile(d, false, job.curveGamma);

    std::uint8_t result = 0;
    std::uint8_t r = PreparePrintJob(d, W, H, outW, outH, job.inputType, job.jobName);
    if (r != 0 && !AskToContinue(d)) {
        ClosePrinter(d);
        FinalizePrintJob(d);
        d.Ui().setBusyCursor(false);
        return 0;
    }
    r = OpenPrinter(d);
    bool proceed = r == 0 || AskToContinue(d);
    if (proceed) {
        r = StartDoc(d, job.docName);
        proceed = r == 0 || AskToContinue(d);
    }
    for (std::int32_t page = 1; proceed && page <= renderPasses; ++page) {
        StartPage(d, page);
        std::int32_t last = -1;
        for (std::int32_t n = 0; n < outH; ++n) {
            const std::int32_t s = SourceRowFor(n, outH, H);
            if (s != last) {
                // A source row that cannot be separated (a spot colour code
                // of 0x7F) fails the job like a failed output row.
                r = feed(s, -1);
                last = s;
                if (r != 0 && !AskToContinue(d)) {
                    proceed = false;
                    break;
                }
            }
            r = feed(s, n);
            if (r != 0 && !AskToContinue(d)) {
                proceed = false;
                break;
            }
            if (JobStatusValue(d) == 1) break;
        }
        if (!proceed) break;
        if (JobStatusValue(d) == 1) break;
        EndPage(d);
    }
    if (r != 0) result = 1;
    EndDoc(d);
    ClosePrinter(d);
    FinalizePrintJob(d);
    d.Ui().setBusyCursor(false);
    return result;
}

std::uint8_t RipBitmap(Driver& d, const nj4_bitmap* bitmap, const std::int32_t dpi[2], std::int32_t inputType,
                       const std::string& jobName, const std::string& docName, float curveGamma) {
    const std::int32_t W = nj4_bitmap_width(bitmap);
    std::array<std::vector<std::uint8_t>, 4> planes;
    for (auto& p : planes) p.assign(static_cast<std::size_t>(W), 0);
    const BitmapJob job{W, nj4_bitmap_height(bitmap), {dpi[0], dpi[1]}, inputType, jobName, docName, curveGamma};
    return RunBitmapJob(d, job, [&](std::int32_t source, std::int32_t row) {
        if (row < 0) {
            const std::uint8_t* px = nj4_bitmap_row_const(bitmap, source);
            for (std::int32_t x = 0; x < W; ++x)
                for (int c = 0; c < 4; ++c) planes[c][x] = px[4 * x + c];
        }
        return PrintRow(d, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), W, row);
    });
}

std::uint8_t RipBmp(Driver& d, const nj4_bitmap* bitmap, std::int32_t inputType, const std::int32_t* dpi, bool applyGma,
                    const std::string& jobName, const std::string& docName) {
    if (!bitmap || !dpi) return 0;
    nj4_bitmap* copy = nj4_bitmap_copy(bitmap, 32);
    if (!copy) return 0;
    const std::uint8_t keptDisabled = d.Data.Gma.disabled;
    d.Data.Gma.disabled = applyGma ? 0 : 1;
    std::uint8_t result = 0;
    try {
        result = RipBitmap(d, copy, dpi, inputType, jobName, docName, 0.0f);
    } catch (...) {
        ReportCurrentFailure(d);
        result = 0;
    }
    d.Data.Gma.disabled = keptDisabled;
    nj4_bitmap_free(copy);
    return result;
}

}  // namespace nj4
