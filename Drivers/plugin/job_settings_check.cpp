/*
 * Checks the settings record field by field and stops at the first problem, so the order of the
 * checks decides which message the user sees.
 */
#include "Drivers/plugin/job_settings_check.h"

#include <initializer_list>

#include "novajet4/setting_ranges.h"

namespace nj4 {

std::string JobSettingsProblem(const PluginDataRecord& d) {
    // The pairs hold the ranges by reference and the values widened or copied, so the record
    // itself is not touched.
    for (const auto& [range, value] :
         std::initializer_list<std::pair<const IntRange&, std::int32_t>>{{kXResolutionRange, d.XResolution},
                                                                         {kYResolutionRange, d.YResolution},
                                                                         {kDitherMethodRange, d.DitherMethod},
                                                                         {kInkSetRange, d.InkSet},
                                                                         {kDotStyleRange, d.DotStyle}})
        if (auto why = OutOfRange(range, value); !why.empty()) return why;
    // The ink set has already passed its range here; this second test can still refuse a value
    // inside it.
    if (auto why = InkSetProblem(d.InkSet); !why.empty()) return why;
    for (const auto& [range, value] : std::initializer_list<std::pair<const RealRange&, double>>{
             {kUcrX1Range, d.Ucr.X1}, {kUcrY1Range, d.Ucr.Y1}, {kUcrX2Range, d.Ucr.X2}, {kUcrY2Range, d.Ucr.Y2}})
        if (auto why = OutOfRange(range, value); !why.empty()) return why;
    for (double angle : d.ScreenAngles)
        if (auto why = OutOfRange(kScreenAngleRange, angle); !why.empty()) return why;
    return {};
}

}  // namespace nj4
