/*
 * Turns the settings record into the two structures the plug-in hands out: the job record, reset
 * for a new job, and the printer description. Both functions overwrite the caller's structure in
 * place and allocate nothing. The values derived from the ink set and dot style are computed here,
 * so they change when the job record is refreshed, not when the settings record is edited.
 */
#include "Drivers/plugin/job_record.h"

#include <cstring>

#include "Drivers/plugin/counted_text.h"
#include "Drivers/plugin/settings_record.h"
#include "novajet4/input_types.h"

namespace nj4 {

namespace {
constexpr std::int32_t kSheetWidthMm = 210;
constexpr std::int32_t kSheetHeightMm = 297;
constexpr std::int32_t kPrinterInfoVersion = 100;
constexpr std::int32_t kFixedDpi = 300;
constexpr const char* kPrinterTitle = "Encad NovaJet 4 Driver V2.0";
constexpr std::size_t kShortNameCapacity = 15;
}  // namespace

// Any other value, even one outside the known ink sets, gives 4.
std::int32_t SeparationInksFor(std::int32_t inkSet) { return inkSet == 1 || inkSet == 3 ? 6 : 4; }

void RefreshPluginSettings(PluginSettings& s, const PluginDataRecord& d, std::uint32_t now) {
    s.Status = 0;
    s.StartTicks = now;
    s.PageNumber = 0;
    s.BytesSent = 0;
    s.RowNumber = 0;
    WriteCounted(s.StageText, kStageInitializing);

    s.XResolution = d.XResolution;
    s.YResolution = d.YResolution;
    // The sheet is A4 upright, scaled by the resolution: an XResolution of 12 gives 12 * 210 =
    // 2520.
    s.SheetWidth = s.XResolution * kSheetWidthMm;
    s.SheetHeight = s.YResolution * kSheetHeightMm;

    s.SourceWidth = s.SourceHeight = s.OutWidth = s.OutHeight = 0;
    s.Reserved = 0;
    s.FlagOne = 1;
    s.FlagZero = 0;

    s.InkSet = d.InkSet;
    s.DotStyle = d.DotStyle;
    s.Passes = d.Passes;
    s.Noise = d.Noise;
    s.DitherMethod = d.DitherMethod;
    std::memcpy(s.ScreenAngles, d.ScreenAngles, sizeof s.ScreenAngles);
    s.PrinterIndex = d.PrinterIndex;
    // Copies as many bytes as the destination holds, so the record's field must be at least that
    // large.
    std::memcpy(s.OutputFile, &d.OutputFile, sizeof s.OutputFile);
    s.InputType = kInputRgb;
    s.RenderSettings = 1;
    s.ErrorDiffusion = d.DitherMethod == 0 ? 1 : 0;

    // Reads s.InkSet and, below, s.DotStyle, so both must be copied from the record first.
    s.SeparationInks = SeparationInksFor(s.InkSet);
    s.BitsPerPixel = s.DotStyle >= 3 && s.DotStyle <= 5 ? 2 : 1;
}

void FillPrinterInfo(PrinterInfo& info, const PluginDataRecord& d) {
    info.Version = kPrinterInfoVersion;
    WriteCounted(info.DriverId, kDriverId);
    WriteCounted(info.Title, kPrinterTitle);
    WriteCounted(info.ShortName, kDriverId, kShortNameCapacity);
    WriteCounted(info.DeviceName, kDriverId, kShortNameCapacity);
    info.Value5 = 5;
    info.Value215 = 215;
    if (d.RollMedia) {
        // The index is not tested here (the media form keeps it in 0..5);
        // an index outside the table reads as width 0 instead of foreign memory.
        const bool inTable = d.RollWidthIndex >= 0 && d.RollWidthIndex < 6;
        info.MediaWidth = inTable ? kRollWidthsMm[d.RollWidthIndex] : 0.0;
        // Roll media has no fixed length, which is reported as 0.
        info.MediaLength = 0;
    } else {
        info.MediaWidth = d.CustomWidth;
        info.MediaLength = d.CustomLength;
    }
    info.XDpi = kFixedDpi;
    info.YDpi = kFixedDpi;
    info.PluginDataSize = kPluginDataSize;
}

}  // namespace nj4
