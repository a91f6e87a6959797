// The print engine base class: spooler side (OpenJob / WriteData / CloseJob
// over a raw byte sink) and the channel-row side shared by every engine
// (AllocChannelRows, FreeChannelRows, ClearChannelRows, SetScreenAngles,
// SetHalftoneMode).
//
// Class hierarchy: TPrintEngine -> TPrintEngine_Generic (halftoning pass) ->
// TPrintEngine_Multi (NovaJet 4 command stream). Operations that the base
// leaves to its subclasses throw AbstractCallError when called on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Drivers/halftone/channel_rows.h"
#include "Drivers/halftone/halftone_rows.h"
#include "Drivers/halftone/halftone_state.h"
#include "platform/spooler.h"

namespace nj4 {

// Calling an operation that no class of the hierarchy implements.
class AbstractCallError : public std::logic_error {
public:
    explicit AbstractCallError(const char* what) : std::logic_error(what) {}
};

// Opens the raw job: (printerIndex, docName, outputFile) -> sink or failure.
// The default is platform::openRawJob; tests pass one that returns an
// in-memory sink.
using SinkOpener =
    std::function<platform::OpenResult(int printerIndex, const std::string& docName, const std::string& outputFile)>;

// Halftone modes.
constexpr std::int32_t kHalftoneErrorDiffusion = 0;
constexpr std::int32_t kHalftonePerChannelScreens = 5;

class TPrintEngine {
public:
    // Base defaults: IsOpen 0, WriteError 0, BytesWritten 0, no ChannelRows,
    // the screen routine, HalftoneMode 1.
    explicit TPrintEngine(HalftoneState& halftone, SinkOpener opener = {});
    virtual ~TPrintEngine();  // frees the channel rows; does not close an open job
    TPrintEngine(const TPrintEngine&) = delete;
    TPrintEngine& operator=(const TPrintEngine&) = delete;

    // ---- virtual operations ----
    virtual void SetInkSet(std::int32_t inkSet);
    virtual void AllocChannelRows(std::int32_t channelCount, std::int32_t dotMode, bool withErrorRows,
                                  std::int32_t width);
    virtual void SetupChannels();
    virtual void StartJob();
    virtual void PrintChannelRows(ChannelRows& rows);
    virtual void EndJob();
    virtual void StartPage() {}
    virtual void EndPage() {}
    virtual void StartCut() {}
    virtual void EndCut() {}
    virtual void PlotVector(std::int32_t flags, float first, float second);

    // ---- spooler side ----
    // printerIndex into the printer list, -1 for the default queue; a
    // non-empty outputFile writes the raw bytes into that file. Shows the
    // system error number when a queue (or file) was selected but refused
    // the document; a queue that does not exist shows nothing. A refused
    // open leaves its system error code and text in OpenFailure.
    bool OpenJob(std::int32_t printerIndex, const std::string& docName, const std::string& outputFile);
    // Opens the job on a sink the caller made (tests, hosts with their own sink).
    bool OpenJobOnSink(std::unique_ptr<platform::RawJobSink> sink);
    // One write; a failure latches WriteError; BytesWritten grows by what the
    // sink reports.
    void WriteData(const void* buffer, std::int32_t count);
    void WriteData(const std::string& text) { WriteData(text.data(), static_cast<std::int32_t>(text.size())); }
    // Ends the job (the sink submits or renames); IsOpen 0. Harmless when no
    // job is open. Returns false when the sink could not finish the job.
    bool CloseJob();
    // Discards an open job instead of finishing it.
    void AbandonJob();

    // ---- channel-row side ----
    void FreeChannelRows();
    void ClearChannelRows();
    void SetScreenAngles(const std::array<double, kInkChannels>& angles);
    void SetHalftoneMode(std::int32_t mode);

    HalftoneState& Halftone() { return halftone_; }
    platform::RawJobSink* Sink() { return sink_.get(); }

    // ---- fields (one layout for every engine) ----
    std::uint8_t IsOpen = 0;
    struct {
        int errorCode = 0;    // errno of the refused open; 0 when it opened
        std::string message;  // the sink's own description of the refusal
    } OpenFailure;
    std::string DeviceName;
    std::string DriverName;
    std::string PortName;
    std::string DocName;     // DocInfo: document name
    std::string OutputFile;  // DocInfo: output file ("" = the queue)
    std::uint8_t WriteError = 0;
    std::int32_t BytesWritten = 0;
    ChannelRows* ChannelRowsPtr = nullptr;  // the engine's ChannelRows record (a member cannot share its type's name)
    HalftoneRoutine HalftoneRoutineFn = &ScreenRow;
    std::int32_t HalftoneMode = 1;
    std::int32_t InkSet = 0;
    std::int32_t PassCount = 4;
    std::int32_t DotStyle = 0;
    std::int32_t InkCount = 4;
    std::int32_t DotMode = 1;
    std::int32_t XResolution = 720;
    std::int32_t YResolution = 720;
    std::int32_t OutWidth = 0;
    std::int32_t OutHeight = 0;

protected:
    HalftoneState& halftone_;

private:
    SinkOpener opener_;
    std::unique_ptr<platform::RawJobSink> sink_;
    std::unique_ptr<ChannelRows> rows_;
};

// The engine class reference the job creates its engine through.
using PrintEngineClass = std::function<std::unique_ptr<TPrintEngine>(HalftoneState&, SinkOpener)>;

}  // namespace nj4
