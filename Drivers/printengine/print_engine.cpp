/*
 * Holds what print engines have in common: the channel rows that halftoning works on and the raw
 * sink that takes the printer's bytes. AllocChannelRows has to come before ClearChannelRows and
 * SetScreenAngles, which do nothing without rows. A job runs from OpenJob or OpenJobOnSink through
 * WriteData to CloseJob or AbandonJob, and WriteError stays set once a write fails, so a caller
 * can write a whole job and test it at the end. Rows and job are independent of each other.
 */
#include "Drivers/printengine/print_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Drivers/halftone/level_tables.h"
#include "Drivers/halftone/packing.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

constexpr double kMaxScreenAngle = 90.0;
// Screen steps are fixed-point numbers with 16 fraction bits, so 65536 stands for 1.
constexpr double kFixedOne = 65536.0;

[[noreturn]] void AbstractCall(const char* operation) {
    throw AbstractCallError((std::string("abstract print engine operation called: ") + operation).c_str());
}

std::int32_t PackedBytes(std::int32_t width, std::int32_t dotMode) {
    // Dot mode 2 packs four pixels to a byte, other modes eight, rounded up: a width of 10 takes 3
    // bytes or 2.
    return dotMode == 2 ? (width + 3) / 4 : (width + 7) / 8;
}

}  // namespace

TPrintEngine::TPrintEngine(HalftoneState& halftone, SinkOpener opener)
    : halftone_(halftone), opener_(std::move(opener)) {}

TPrintEngine::~TPrintEngine() { FreeChannelRows(); }

void TPrintEngine::SetInkSet(std::int32_t) { AbstractCall("SetInkSet"); }
void TPrintEngine::SetupChannels() { AbstractCall("SetupChannels"); }
void TPrintEngine::StartJob() { AbstractCall("StartJob"); }
void TPrintEngine::PrintChannelRows(ChannelRows&) { AbstractCall("PrintChannelRows"); }
void TPrintEngine::EndJob() { AbstractCall("EndJob"); }
// Does nothing instead of throwing, so an engine without vector support can ignore cut lines.
void TPrintEngine::PlotVector(std::int32_t, float, float) {}

void TPrintEngine::AllocChannelRows(std::int32_t channelCount, std::int32_t dotMode, bool withErrorRows,
                                    std::int32_t width) {
    // Both checks come before FreeChannelRows, so a rejected call leaves the existing rows usable.
    if (channelCount < 0 || channelCount > kInkChannels)
        throw std::invalid_argument("channel count " + std::to_string(channelCount) + " outside 0..8");
    if (width < 0) throw std::invalid_argument("row width " + std::to_string(width) + " is negative");
    FreeChannelRows();
    auto rows = std::make_unique<ChannelRows>();
    rows->Width = width;
    rows->Direction = 1;
    rows->ChannelCount = channelCount;
    for (std::int32_t i = 0; i < channelCount; ++i) {
        rows->OutputOrder[i] = i;
        // The cosine of 0 degrees: an unrotated screen until SetScreenAngles runs.
        rows->Screens[i].StepCos = 65536;
        rows->RowStore[i].assign(static_cast<std::size_t>(width) + kRowSpare, 0);
        rows->Rows[i] = rows->RowStore[i].data();
        // Error diffusion needs these rows to carry its error; pass withErrorRows when that mode
        // will be used.
        if (withErrorRows) {
            rows->ErrorStore[i].assign(static_cast<std::size_t>(width) + kRowSpare, 0);
            rows->ErrorRows[i] = rows->ErrorStore[i].data();
        }
    }
    // The worst case of PackBits over the packed row (a row of width 0 still
    // packs one byte).
    const auto size = static_cast<std::int32_t>(PackBitsBound(static_cast<std::size_t>(PackedBytes(width, dotMode))));
    rows->PackStore.assign(static_cast<std::size_t>(size), 0);
    rows->PackBuffer = rows->PackStore.data();
    rows->PackBufferSize = size;
    rows_ = std::move(rows);
    // A plain view of the rows that rows_ owns; a new allocation or FreeChannelRows invalidates
    // copies of it.
    ChannelRowsPtr = rows_.get();
}

void TPrintEngine::FreeChannelRows() {
    rows_.reset();
    ChannelRowsPtr = nullptr;
}

void TPrintEngine::ClearChannelRows() {
    // Resets Width pixels per channel; the spare bytes and the error rows keep their contents.
    if (!rows_) return;
    for (std::int32_t i = 0; i < rows_->ChannelCount; ++i)
        std::memset(rows_->Rows[i], kNoInk, static_cast<std::size_t>(rows_->Width));
}

void TPrintEngine::SetScreenAngles(const std::array<double, kInkChannels>& angles) {
    if (!rows_) return;
    for (int i = 0; i < kInkChannels; ++i) {
        double angle = angles[i];
        // Written as a negation so that NaN also becomes 0.
        if (!(angle >= 0))
            angle = 0;
        else if (angle > kMaxScreenAngle)
            angle = kMaxScreenAngle;
        const double radians = std::numbers::pi * angle / 180.0;
        auto& sc = rows_->Screens[i];
        // Setting angles restarts the screen phase, so call this before the first row and not
        // between rows.
        sc.AccX = 0;
        sc.AccY = 0;
        // 45 degrees gives 46341 for both steps; 90 degrees gives a cosine step of 0 and a sine
        // step of 65536.
        sc.StepCos = static_cast<std::int32_t>(std::nearbyint(std::cos(radians) * kFixedOne));
        sc.StepSin = static_cast<std::int32_t>(std::nearbyint(std::sin(radians) * kFixedOne));
    }
}

void TPrintEngine::SetHalftoneMode(std::int32_t mode) {
    HalftoneMode = mode;
    HalftoneRoutineFn = mode != kHalftoneErrorDiffusion ? &ScreenRow : &ErrorDiffuseRow;
    // DotMode must be set before this call. The two tables get 3 and 6 levels in dot mode 2,
    // otherwise 1 and 2.
    const std::int32_t base = DotMode == 2 ? 3 : 1;
    BuildLevelTables(halftone_, mode != kHalftoneErrorDiffusion, base, 2 * base);
}

bool TPrintEngine::OpenJob(std::int32_t printerIndex, const std::string& docName, const std::string& outputFile) {
    // Stays set if the open is refused; OpenJobOnSink clears it once a sink is in place.
    WriteError = 1;
    BytesWritten = 0;
    DocName = docName;
    OutputFile = outputFile;
    platform::OpenResult result =
        opener_ ? opener_(printerIndex, docName, outputFile) : platform::openRawJob(printerIndex, docName, outputFile);
    DeviceName = result.deviceName;
    PortName = result.portName;
    OpenFailure.errorCode = result.sink ? 0 : result.errorCode;
    OpenFailure.message = result.sink ? std::string() : result.message;
    if (!result.sink) {
        // A queue that was found but refused the document: its error number.
        if (result.errorCode != 0 && !result.deviceName.empty())
            platform::ui().messageBox(platform::MessageKind::Error, std::to_string(result.errorCode),
                                      platform::Buttons(platform::Button::Ok));
        return false;
    }
    return OpenJobOnSink(std::move(result.sink));
}

bool TPrintEngine::OpenJobOnSink(std::unique_ptr<platform::RawJobSink> sink) {
    BytesWritten = 0;
    if (!sink) {
        WriteError = 1;
        return false;
    }
    // Finish or abandon an earlier job first: a sink still held is destroyed here without close().
    sink_ = std::move(sink);
    IsOpen = 1;
    WriteError = 0;
    return true;
}

void TPrintEngine::WriteData(const void* buffer, std::int32_t count) {
    if (!sink_) {  // no open job: the write fails
        WriteError = 1;
        return;
    }
    // An empty write succeeds when a job is open; without a sink it has already set WriteError
    // above.
    if (count <= 0) return;
    const std::size_t written = sink_->write(buffer, static_cast<std::size_t>(count));
    if (sink_->failed()) WriteError = 1;
    BytesWritten += static_cast<std::int32_t>(written);
}

bool TPrintEngine::CloseJob() {
    // With no job open the result is true. WriteError is not consulted, so test it separately.
    bool ok = true;
    if (sink_) {
        ok = sink_->close();
        sink_.reset();
    }
    IsOpen = 0;
    return ok;
}

void TPrintEngine::AbandonJob() {
    if (sink_) {
        sink_->abandon();
        sink_.reset();
    }
    IsOpen = 0;
}

}  // namespace nj4
