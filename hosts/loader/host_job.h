// The job loop of every host that prints rows through the entry points:
// Prepare_PrintJob, OpenPrinter, StartDoc, each page's rows, EndDoc,
// ClosePrinter and Finalize_PrintJob, in the order and with the source-row
// mapping of the driver's own bitmap job (Plugin_Rip_BMP). A host that feeds
// the same picture with the same settings gets the same printer bytes.
// `novajet4 rip` and the CUPS filter both run their jobs here; each supplies
// its rows and turns the result into its own messages.
#pragma once

#include <cstdint>
#include <string>

#include "novajet4/plugin.h"

namespace nj4 {

class TPluginObject;

// The entry points one job uses, from its preparation to its end.
struct JobEntryPoints {
    Prepare_PrintJob_fn preparePrintJob = nullptr;
    Finalize_PrintJob_fn finalizePrintJob = nullptr;
    Plugin_OpenPrinter_fn openPrinter = nullptr;
    Plugin_StartDoc_fn startDoc = nullptr;
    Plugin_StartPage_fn startPage = nullptr;
    Plugin_EndPage_fn endPage = nullptr;
    Plugin_EndDoc_fn endDoc = nullptr;
    Plugin_ClosePrinter_fn closePrinter = nullptr;
    Plugin_PrintRow_fn printRow = nullptr;
    Plugin_Status_fn status = nullptr;
};

// The job entry points of a loaded plug-in.
JobEntryPoints jobEntryPoints(const TPluginObject& plugin);

// The source row that feeds output row `outRow`: (H - 1) * n / (outH - 1),
// row 0 when the output has one row.
std::int32_t sourceRowFor(std::int32_t outRow, std::int32_t sourceHeight, std::int32_t outHeight);

// Where a job's source rows come from.
class JobRows {
public:
    virtual ~JobRows() = default;
    // Makes source row `source` the current one. Rows are asked for in
    // rising order, each once. Returns false, with `why` said, when the row
    // cannot be had; that ends the job.
    virtual bool load(std::int32_t source, std::string& why) = 0;
    // The current row's four planes of the job's source width: blue, green,
    // red and the fourth byte, as a 32-bit bitmap holds them.
    virtual const std::uint8_t* plane(int index) const = 0;
    // Asked after every output row: true ends the rows as the driver's own
    // cancel (status 1) does, without EndPage.
    virtual bool cancelled() const { return false; }
};

struct HostJob {
    std::int32_t sourceWidth = 0, sourceHeight = 0;  // the picture, in pixels
    std::int32_t outWidth = 0, outHeight = 0;        // the output, in dots
    std::int32_t inputType = 0;                      // novajet4/input_types.h
    std::string name;                                // the job's and its document's name
    std::int32_t pages = 1;                          // page passes (the driver's RenderSettings)
};

// The step of a job that failed.
enum class JobStep { None, Prepare, OpenPrinter, StartDoc, LoadRow, SeparateRow, PrintRow };

struct HostJobResult {
    JobStep failed = JobStep::None;
    std::int32_t row = -1;  // the source row (LoadRow, SeparateRow) or output row (PrintRow) that failed
    std::string why;        // the row source's reason (LoadRow)
    bool stopped = false;   // the driver's status or the host's cancel ended the rows
    bool ok() const { return failed == JobStep::None; }
};

// Runs one job. A prepared job always reaches EndDoc, ClosePrinter and
// Finalize_PrintJob, also when a step failed or `rows` threw; a job the
// driver could not prepare is closed and finalized at once.
HostJobResult runHostJob(const JobEntryPoints& plugin, const HostJob& job, JobRows& rows);

}  // namespace nj4
