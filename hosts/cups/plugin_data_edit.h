// Writes a job's settings into the driver's settings record (the blob a host
// exchanges with Get_Plugin_Data / Set_Plugin_Data).
#pragma once

#include <cstdint>
#include <string>

#include "novajet4/plugin.h"
#include "page_geometry.h"
#include "print_options.h"

namespace nj4::cups {

// The print mode as the driver's settings form sets it (DRAFT 150 dpi and 2
// passes, NORMAL and HIRES 300 dpi and 4 passes, dot style N), CUSTOM taking
// the page's raster resolution; then the explicit passes and dot style, the
// halftoning, the ink set, the print direction and the media.
void applyPrintOptions(PluginData& data, const PrintOptions& options, const PageMedia& media, std::int32_t rasterDpiX,
                       std::int32_t rasterDpiY);

// ProfileName := path (at most 255 characters, else std::invalid_argument)
// and the black-generation curve and ink limit := the profile's (mode kept).
void applyProfile(PluginData& data, const std::string& path, const NJ4_UcrSettings& profileUcr);
// ProfileName := empty.
void clearProfile(PluginData& data);
std::string profileName(const PluginData& data);

// A counted string of at most 255 characters (else std::invalid_argument).
void setCountedString(std::uint8_t (&field)[NJ4_COUNTED_STRING_SIZE], const std::string& text);

}  // namespace nj4::cups
