/*
 * Sends chart pictures through the driver's bitmap jobs at the charts' own resolution. A single
 * ink picture is turned into a bitmap for RipBitmap, while a split pair stays as it is and a
 * callback supplies its rows one by one.
 */
#include "Drivers/calibration/ink_jobs.h"

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/plugin/job.h"
#include "Drivers/separation/separation_state.h"

namespace nj4::calibration {

std::uint8_t printInkPicture(Driver& d, const InkPicture& picture, const std::string& jobName,
                             const std::string& docName, float curveGamma) {
    // Owned here, so the bitmap lives until RipBitmap has returned and is then freed.
    const BitmapHandle bitmap = picture.toBitmap();
    const std::int32_t dpi[2] = {kChartDpi, kChartDpi};
    return RipBitmap(d, bitmap.get(), dpi, kInputDirectInk, jobName, docName, curveGamma);
}

std::uint8_t RipInkBitmaps(Driver& d, const SplitInkPictures& pictures, const std::string& jobName,
                           const std::string& docName) {
    const BitmapJob job{pictures.first.width(),
                        pictures.first.height(),
                        {kChartDpi, kChartDpi},
                        kInputDirectInk,
                        jobName,
                        docName,
                        0.0f};
    // Both pictures are read at the same source row with the first one's width, so the pair must
    // match in size.
    return RunBitmapJob(d, job, [&](std::int32_t source, std::int32_t row) {
        return PrintInkBitmapRow(d, pictures.first.pixel(0, source), pictures.second.pixel(0, source),
                                 pictures.first.width(), row);
    });
}

}  // namespace nj4::calibration
