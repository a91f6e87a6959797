/*
 * Takes one print job through the driver's entry points in a fixed order and reports how it ended.
 * runHostJob prepares the job and opens the document, printPage walks the output rows, and JobEnd
 * makes the closing calls on every way out. A failure is recorded as a step in the result, while a
 * cancel only sets its stopped flag.
 */
#include "hosts/loader/host_job.h"

#include "hosts/loader/plugin_object.h"

namespace nj4 {

namespace {

constexpr std::int32_t kStatusCancelled = 1;  // Plugin_Status: the job was cancelled
constexpr std::int32_t kSeparateOnly = -1;    // Plugin_PrintRow's row number for a source row

// Ends a prepared job whatever happens in its rows.
class JobEnd {
public:
    explicit JobEnd(const JobEntryPoints& p) : p_(p) {}
    // Also runs while an exception from the row source unwinds. EndDoc is skipped for a job that
    // was not prepared; the other two calls are made regardless.
    ~JobEnd() {
        if (prepared_) p_.endDoc();
        p_.closePrinter();
        p_.finalizePrintJob();
    }
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;
    // From here on the job also gets its EndDoc.
    void prepared() { prepared_ = true; }

private:
    // Held by reference, so the entry points must outlive this object.
    const JobEntryPoints& p_;
    bool prepared_ = false;
};

std::uint8_t printRow(const JobEntryPoints& p, const HostJob& job, const JobRows& rows, std::int32_t row) {
    return p.printRow(rows.plane(0), rows.plane(1), rows.plane(2), rows.plane(3), job.sourceWidth, job.outWidth, row);
}

// One page's rows; false when a step failed (recorded in `result`).
bool printPage(const JobEntryPoints& p, const HostJob& job, JobRows& rows, HostJobResult& result) {
    // Matches no source row, so the first output row always loads one.
    std::int32_t fed = -1;
    for (std::int32_t n = 0; n < job.outHeight; ++n) {
        const std::int32_t s = sourceRowFor(n, job.sourceHeight, job.outHeight);
        // A source row is loaded and separated once, then printed for each output row that maps to
        // it. With 3 source and 5 output rows the mapping is 0, 0, 1, 1, 2, so loads happen at n =
        // 0, 2 and 4.
        if (s != fed) {
            result.row = s;
            if (!rows.load(s, result.why)) {
                result.failed = JobStep::LoadRow;
                return false;
            }
            if (printRow(p, job, rows, kSeparateOnly) != 0) {
                result.failed = JobStep::SeparateRow;
                return false;
            }
            fed = s;
        }
        if (printRow(p, job, rows, n) != 0) {
            result.failed = JobStep::PrintRow;
            result.row = n;
            return false;
        }
        // A cancel is no failure: true goes back with stopped set, and runHostJob leaves its loop
        // before EndPage.
        if (rows.cancelled() || p.status() == kStatusCancelled) {
            result.stopped = true;
            return true;
        }
    }
    // The field was tracking the loaded row; -1 again means that no row failed.
    result.row = -1;
    return true;
}

}  // namespace

JobEntryPoints jobEntryPoints(const TPluginObject& o) {
    JobEntryPoints e;
    e.preparePrintJob = o.Prepare_PrintJob;
    e.finalizePrintJob = o.Finalize_PrintJob;
    e.openPrinter = o.Plugin_OpenPrinter;
    e.startDoc = o.Plugin_StartDoc;
    e.startPage = o.Plugin_StartPage;
    e.endPage = o.Plugin_EndPage;
    e.endDoc = o.Plugin_EndDoc;
    e.closePrinter = o.Plugin_ClosePrinter;
    e.printRow = o.Plugin_PrintRow;
    e.status = o.Plugin_Status;
    return e;
}

std::int32_t sourceRowFor(std::int32_t outRow, std::int32_t sourceHeight, std::int32_t outHeight) {
    // Keeps the division below from dividing by zero for a one-row output.
    if (outHeight <= 1) return 0;
    // The product is taken in 64 bits: 50000 * 50000 is already beyond a 32-bit integer.
    return std::int32_t(std::int64_t(sourceHeight - 1) * outRow / (outHeight - 1));
}

HostJobResult runHostJob(const JobEntryPoints& p, const HostJob& job, JobRows& rows) {
    HostJobResult result;
    // Declared before JobEnd and so destroyed after it: the name stays alive through the closing
    // calls.
    const CountedArg name(job.name);
    JobEnd end(p);
    if (p.preparePrintJob(job.sourceWidth, job.sourceHeight, job.outWidth, job.outHeight, job.inputType, name.get()) !=
        0) {
        result.failed = JobStep::Prepare;
        return result;
    }
    // Set before the printer is opened, so a failure there or in StartDoc still gets its EndDoc.
    end.prepared();
    if (p.openPrinter() != 0) {
        result.failed = JobStep::OpenPrinter;
        return result;
    }
    if (p.startDoc(name.get()) != 0) {
        result.failed = JobStep::StartDoc;
        return result;
    }
    for (std::int32_t page = 1; page <= job.pages; ++page) {
        p.startPage(page);
        if (!printPage(p, job, rows, result) || result.stopped) break;
        if (p.status() == kStatusCancelled) {
            result.stopped = true;
            break;
        }
        p.endPage();
    }
    // A cancel answered while the last page ended still ends the job as cancelled.
    if (result.ok() && !result.stopped && p.status() == kStatusCancelled) result.stopped = true;
    return result;
}

}  // namespace nj4
