// The job lifecycle: Idle -> Prepared -> Open -> Document -> pages ->
// Closed -> Idle. Each function is the body of one job entry point, with
// the entry point's result: a failure's reason is shown to the user
// (failure_report.h) and becomes the result. Only RipBitmap throws, for its
// "RenderSettings<1" assertion; RipBmp and the calibration prints catch it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Drivers/plugin/driver.h"
#include "novajet4/bitmap.h"

namespace nj4 {

inline constexpr const char* kCantOpenPrinter = "Cant Open Printer!\r\r";
// Opens the message of a job refused for a setting out of range.
inline constexpr const char* kBadJobSettings = "Cannot print with these settings: ";
inline constexpr const char* kProblemQuestion =
    "There was a problem with the current print job.\rDo you wish to continue?";

std::uint8_t PreparePrintJob(Driver& d, std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t outWidth,
                             std::int32_t outHeight, std::int32_t inputType, const std::string& jobName);
void FinalizePrintJob(Driver& d);
std::uint8_t OpenPrinter(Driver& d);
std::uint8_t StartDoc(Driver& d, const std::string& docName);
std::int32_t StartPage(Driver& d, std::int32_t page);
void EndPage(Driver& d);
std::int32_t StartCut(Driver& d);
void EndCut(Driver& d);
std::int32_t PrintVector(Driver& d, std::int32_t flags, double first, double second);
void EndDoc(Driver& d);
void ClosePrinter(Driver& d);
std::uint8_t PrintRow(Driver& d, const std::uint8_t* plane1, const std::uint8_t* plane2, const std::uint8_t* plane3,
                      const std::uint8_t* plane4, std::int32_t count, std::int32_t row);
// Plugin_PrintRow's contract for two 24-bit ink rows (K, C, M and Y, O, G
// amounts) instead of the four planes.
std::uint8_t PrintInkBitmapRow(Driver& d, const std::uint8_t* pixels1, const std::uint8_t* pixels2, std::int32_t count,
                               std::int32_t row);
std::int32_t JobStatusValue(const Driver& d);

// The reference job loop over a source picture of width x height pixels:
// prepare (output size from the settings' resolution and dpi), open, start
// the document, the pages' rows (each source row handed with row -1 when it
// changes, then every output row), end, close, finalize; a failed step asks
// the problem question. feed(sourceRow, row) hands one row to the driver and
// returns its result. Returns 1 when a step failed.
struct BitmapJob {
    std::int32_t width = 0, height = 0;
    std::int32_t dpi[2] = {0, 0};
    std::int32_t inputType = 1;
    std::string jobName, docName;
    float curveGamma = 0.0f;  // 0 keeps the profile's ink curves
};
using BitmapRowFeeder = std::function<std::uint8_t(std::int32_t sourceRow, std::int32_t row)>;
std::uint8_t RunBitmapJob(Driver& d, const BitmapJob& job, const BitmapRowFeeder& feed);

// The reference job loop over a 32-bit bitmap; 1 when a step failed.
std::uint8_t RipBitmap(Driver& d, const nj4_bitmap* bitmap, const std::int32_t dpi[2], std::int32_t inputType,
                       const std::string& jobName, const std::string& docName, float curveGamma);
// Plugin_Rip_BMP: a private 32-bit copy, the GMA switch set from applyGma.
std::uint8_t RipBmp(Driver& d, const nj4_bitmap* bitmap, std::int32_t inputType, const std::int32_t* dpi, bool applyGma,
                    const std::string& jobName, const std::string& docName);

// Source row that feeds output row n of outH rows from H source rows.
inline std::int32_t SourceRowFor(std::int32_t n, std::int32_t outH, std::int32_t H) {
    return outH == 1 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(H - 1) * n / (outH - 1));
}

}  // namespace nj4
