/*
 * Prints a raster job page by page through the driver's entry points. runFilterJob reads the page
 * headers, has pages that are cut after their content trimmed first, and runs a new PageJob for
 * each page. The PageJob checks the header, places the raster on its paper, hands the settings to
 * the driver and then gives the job loop a PageRows to pull rows from. Rows are read forward only,
 * straight from the input. Bad input is thrown as an exception, which runFilterJob reports and
 * turns into a failed job; driver failures come back as a HostJobResult.
 */
#include "filter_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "novajet4/setting_ranges.h"
#include "page_geometry.h"
#include "plugin_data_edit.h"
#include "profile_choice.h"
#include "raster_rows.h"
#include "roll_fit.h"
#include "hosts/loader/plugin_object.h"
#include "hosts/loader/read_ahead_rows.h"
#include "novajet4/input_types.h"

namespace nj4::cups {

namespace {

constexpr std::int32_t kLoadProfileGma = 25;  // Choose_Plugin_Data: the profile's default GMA

// Writes one prefixed line and flushes it, so that it is seen while the page is still printing.
void message(const FilterSetup& s, const char* prefix, const std::string& text) {
    std::fprintf(s.messages, "%s: %s\n", prefix, text.c_str());
    std::fflush(s.messages);
}

// The flag pointer may be null, in which case the job cannot be cancelled.
bool cancelled(const FilterSetup& s) { return s.cancelled && *s.cancelled; }

// The settings of one page, handed to the driver before its job starts.
PluginData pageSettings(const EntryPoints& p, const FilterSetup& s, const RasterPage& page,
                        const std::string& printerStream) {
    // Starts from the driver's current record, so fields that no step below changes keep the
    // driver's values. The size check stops the job when driver and filter disagree on the
    // record's layout.
    PluginData data{};
    if (p.getPluginData(&data) != NJ4_PLUGIN_DATA_SIZE)
        throw std::runtime_error("The driver's settings record has an unexpected size");
    // The print options go in before the profile is chosen, because chooseProfile is given the
    // record they fill.
    applyPrintOptions(data, s.options, mediaForPage(page.widthPoints, page.lengthPoints), page.dpiX, page.dpiY);
    const std::optional<ChosenProfile> profile = chooseProfile(s.options.profile, data, s.hostFolder);
    if (profile) {
        applyProfile(data, profile->path, profile->ucr);
        message(s, "INFO", "Printer profile " + profile->path);
    } else {
        // The record came from the driver and may still name a profile, which must not stay in
        // force for this page.
        clearProfile(data);
        if (!s.options.useDefaultSeparation)
            message(s, "WARNING",
                    s.options.profile.kind == ProfileChoice::Kind::None
                        ? "No printer profile chosen: the page prints with the plain default separation, colours "
                          "are not matched"
                        : "No installed printer profile fits the job: the page prints with the plain default "
                          "separation, colours are not matched");
    }
    setCountedString(data.OutputFile, printerStream);
    p.setPluginData(&data, sizeof data);
    // Has to follow setPluginData, which tells the driver which profile is meant. The record
    // returned below is the one that was sent, without changes the driver makes in this step.
    if (profile) p.choosePluginData(kLoadProfileGma);
    return data;
}

// A page's rows as the driver takes them: the raster rows with the paper
// the page puts around them.
class PageRows : public JobRows {
public:
    PageRows(const FilterSetup& s, RowSource& in, const RasterPage& page, const RasterFormat& format,
             const PagePlacement& placement, std::int32_t sourceWidth)
        : s_(s), in_(in), page_(page), format_(format), top_(placement.top),
          planes_(sourceWidth, placement.left, page.width) {
        // Room for a full raster line is set aside here, before the driver's job starts.
        row_.reserve(page.bytesPerLine);
    }
    bool load(std::int32_t source, std::string& why) override;
    const std::uint8_t* plane(int index) const override { return planes_.plane(index); }
    bool cancelled() const override { return nj4::cups::cancelled(s_); }

private:
    const FilterSetup& s_;
    RowSource& in_;
    const RasterPage& page_;
    const RasterFormat format_;
    const std::int32_t top_;
    RowPlanes planes_;
    std::vector<std::uint8_t> row_;
    // Rows taken from in_ so far; once one has been read, row_ holds raster row rowsRead_ - 1.
    std::int32_t rowsRead_ = 0;
};

// Source rows count from the top of the paper, raster rows from the top of the image. With top_ at
// 10, source row 5 is white paper and source row 12 is raster row 2.
bool PageRows::load(std::int32_t source, std::string& why) {
    const std::int32_t rasterRow = source - top_;
    if (rasterRow < 0 || rasterRow >= page_.height) {
        planes_.fillWhite();
        return true;
    }
    // Reads on until row_ holds the wanted row, dropping rows in between; asking for the same row
    // again reads nothing. Source rows must therefore be asked for in rising order, since an
    // earlier row cannot be fetched again.
    while (rowsRead_ <= rasterRow) {
        if (!in_.readRow(row_)) {
            why = "The raster page ended after " + std::to_string(rowsRead_) + " rows";
            return false;
        }
        ++rowsRead_;
    }
    planes_.fill(format_, row_.data());
    return true;
}

// What went wrong in a page's job, as the filter's ERROR: line; empty when
// nothing did or the driver has said why itself.
std::string jobFailure(const HostJobResult& r, const std::string& printerStream) {
    switch (r.failed) {
    case JobStep::None:
    case JobStep::Prepare: return "";
    case JobStep::OpenPrinter: return "The driver could not open its output " + printerStream;
    case JobStep::StartDoc: return "The driver could not write the job header";
    case JobStep::LoadRow: return r.why;
    case JobStep::SeparateRow: return "The driver could not separate source row " + std::to_string(r.row);
    case JobStep::PrintRow: return "The driver could not write row " + std::to_string(r.row) + " of the page";
    }
    // Reached only if the step is none of the values listed above.
    return "The driver's job failed";
}

// The job of a single page. It keeps references to the page, the row source and the setup, so
// these must outlive run().
class PageJob {
public:
    PageJob(const EntryPoints& p, const FilterSetup& s, RowSource& in, const RasterPage& page, int number)
        : p_(p), s_(s), in_(in), page_(page), number_(number) {}

    JobResult run();

private:
    const EntryPoints& p_;
    const FilterSetup& s_;
    RowSource& in_;
    const RasterPage& page_;
    const int number_;
};

// A page the filter can print: a known format, rows as long as their pixels
// need, and within the printer's limits. Throws std::invalid_argument.
RasterFormat checkRasterPage(const RasterPage& page) {
    const RasterFormat format = rasterFormat(page.colorSpace, page.bitsPerColor, page.colorOrder);
    // The product is taken in 64 bits so that a very wide page cannot wrap round and pass. At 3
    // bytes per pixel, 1000 pixels need at least 3000 bytes per line; longer, padded lines are
    // accepted.
    if (page.width <= 0 || page.height <= 0 ||
        page.bytesPerLine < std::uint64_t(page.width) * std::uint64_t(format.bytesPerPixel))
        throw std::invalid_argument("The raster page header is inconsistent (" + std::to_string(page.width) +
                                    " pixels, " + std::to_string(page.bytesPerLine) + " bytes per line)");
    checkPageLimits(page);
    return format;
}

JobResult PageJob::run() {
    // The header is checked before anything is derived from it and before the driver's settings
    // are touched.
    const RasterFormat format = checkRasterPage(page_);
    const PagePlacement placement = placementOnPage(page_.imagingBox, page_.pageSize, page_.dpiX, page_.dpiY);
    HostJob job;
    job.sourceWidth = placement.left + page_.width + placement.right;  // the raster with the paper around it
    job.sourceHeight = placement.top + page_.height + placement.bottom;
    job.inputType = kInputRgb;
    job.name = s_.title;
    // The driver streams the page to the output as it rips it: the printer
    // gets the first bytes long before a banner's last row is ripped.
    const std::string printerStream = "/dev/fd/" + std::to_string(s_.outputFd);
    // The output size below depends on the resolution in this record, which need not be the
    // raster's own, so the settings come first.
    const PluginData data = pageSettings(p_, s_, page_, printerStream);
    const OutputRaster out =
        outputRaster(job.sourceWidth, job.sourceHeight, page_.dpiX, page_.dpiY, data.XResolution, data.YResolution);
    // The limit applies to the dots at the output resolution, so it can only be tested here. The
    // driver's job has not started yet, and throwing leaves none to be ended.
    if (out.width > kMaxPageWidthDots || out.height > kMaxPageLengthDots)
        throw std::invalid_argument("The page is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                                    " dots; the printer takes at most " + std::to_string(kMaxPageWidthDots) + " x " +
                                    std::to_string(kMaxPageLengthDots) + " at " + std::to_string(kMaxResolution) +
                                    " dpi (a 60 inch roll, 50 m long)");
    job.outWidth = out.width;
    job.outHeight = out.height;
    message(s_, "INFO",
            "Printing page " + std::to_string(number_) + ": " + std::to_string(out.width) + " x " +
                std::to_string(out.height) + " dots at " + std::to_string(data.XResolution) + " x " +
                std::to_string(data.YResolution) + " dpi");

    // Everything that may fail to allocate comes before the driver's job
    // starts (the job loop ends a started job in any case).
    PageRows rows(s_, in_, page_, format, placement, job.sourceWidth);
    // Called after pageSettings has given the driver its record and before the job loop prepares
    // the job.
    p_.loadProfile();
    const HostJobResult r = runHostJobReadingAhead(p_, job, rows);
    // A job the driver cannot prepare has had its reason written as an
    // ERROR: line by the driver itself; an ERROR: line of ours after it
    // would take its place as the job's state, so ours is for the log.
    if (r.failed == JobStep::Prepare) message(s_, "DEBUG", "The driver could not prepare the job");
    if (const std::string why = jobFailure(r, printerStream); !why.empty()) message(s_, "ERROR", why);

    // Cancellation outranks the driver's result: a page whose last row went out just as the flag
    // was set still counts as cancelled.
    const JobResult result = cancelled(s_) ? JobResult::Cancelled : r.ok() ? JobResult::Printed : JobResult::Failed;
    // CUPS counts pages from these lines, here one copy of page number_, so a failed or cancelled
    // page writes none.
    if (result == JobResult::Printed) std::fprintf(s_.messages, "PAGE: %d 1\n", number_);
    return result;
}

}  // namespace

// Gives the name of the first entry point that was not found, or null when the table is complete.
// The casts let functions of different signatures share one list.
const char* EntryPoints::missing() const {
    const std::pair<const void*, const char*> all[] = {
        {reinterpret_cast<const void*>(getPluginData), "Get_Plugin_Data"},
        {reinterpret_cast<const void*>(setPluginData), "Set_Plugin_Data"},
        {reinterpret_cast<const void*>(choosePluginData), "Choose_Plugin_Data"},
        {reinterpret_cast<const void*>(loadProfile), "Plugin_Load_Profile"},
        {reinterpret_cast<const void*>(preparePrintJob), "Prepare_PrintJob"},
        {reinterpret_cast<const void*>(finalizePrintJob), "Finalize_PrintJob"},
        {reinterpret_cast<const void*>(openPrinter), "Plugin_OpenPrinter"},
        {reinterpret_cast<const void*>(startDoc), "Plugin_StartDoc"},
        {reinterpret_cast<const void*>(startPage), "Plugin_StartPage"},
        {reinterpret_cast<const void*>(endPage), "Plugin_EndPage"},
        {reinterpret_cast<const void*>(endDoc), "Plugin_EndDoc"},
        {reinterpret_cast<const void*>(closePrinter), "Plugin_ClosePrinter"},
        {reinterpret_cast<const void*>(printRow), "Plugin_PrintRow"},
        {reinterpret_cast<const void*>(status), "Plugin_Status"},
    };
    for (const auto& [fn, name] : all)
        if (!fn) return name;
    return nullptr;
}

JobResult runFilterJob(const EntryPoints& plugin, const FilterSetup& setup, RasterInput& input) {
    RasterPage page;
    int number = 0;
    try {
        // The flag is tested before nextPage, so no further page header is read once the job is
        // cancelled.
        while (!cancelled(setup) && input.nextPage(page)) {
            JobResult r;
            if (cutsAfterContent(page)) {
                // TrimmedPage works from this header, so it is checked beforehand; PageJob::run
                // repeats the check on the trimmed page.
                checkRasterPage(page);
                TrimmedPage trimmed(input, page);
                message(setup, "INFO",
                        "Roll page " + std::to_string(number + 1) + ": " + std::to_string(trimmed.page().height) +
                            " of " + std::to_string(page.height) + " rows carry ink, from row " +
                            std::to_string(trimmed.firstRow()));
                // number goes up as a page's job is created, so the first page is 1; the message
                // above is written earlier and therefore adds 1 itself.
                r = PageJob(plugin, setup, trimmed, trimmed.page(), ++number).run();
            } else {
                r = PageJob(plugin, setup, input, page, ++number).run();
            }
            // The first page that fails or is cancelled ends the whole job, and later pages are
            // not read.
            if (r != JobResult::Printed) return r;
        }
    } catch (const std::exception& e) {
        message(setup, "ERROR", e.what());
        return JobResult::Failed;
    }
    // Tested before the page count, so a job cancelled ahead of its first page is reported as
    // cancelled and not as empty.
    if (cancelled(setup)) return JobResult::Cancelled;
    if (number == 0) {
        message(setup, "ERROR", "The job holds no raster page");
        return JobResult::Failed;
    }
    return JobResult::Printed;
}

}  // namespace nj4::cups
