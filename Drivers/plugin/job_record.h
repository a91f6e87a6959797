// The job record PluginSettings: its refresh from the settings record and
// the printer description of Query_Printer.
#pragma once

#include <cstdint>

#include "Drivers/plugin/plugin_data_record.h"
#include "novajet4/plugin.h"

namespace nj4 {

inline constexpr const char* kStageInitializing = "Initializing Printjob...";
inline constexpr const char* kStageHeader = "Printing Header...";
inline constexpr const char* kStagePrinting = "Printing...";
inline constexpr const char* kStageFooter = "Printing Footer...";
inline constexpr const char* kStageFinalizing = "Finalizing Printjob...";
inline constexpr const char* kStagePrintError = "Print Error Detected!";

// Status 0, fresh ticks and counters, the job settings copied from the
// record, the job sizes 0, InputType 1, RenderSettings 1.
void RefreshPluginSettings(PluginSettings& s, const PluginDataRecord& d, std::uint32_t now);

// 6 separation tables for ink sets 1 and 3, otherwise 4.
std::int32_t SeparationInksFor(std::int32_t inkSet);

// Fills the caller's PrinterInfo (strings: length byte and characters only).
void FillPrinterInfo(PrinterInfo& info, const PluginDataRecord& d);

}  // namespace nj4
