// Pictures of a decoded printer file: the dots composited subtractively in
// the inks' colours, and one grey picture per channel.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/decode/printer_file.h"

namespace nj4::decode {

struct InkColour {
    std::string letter;
    std::array<double, 3> rgb;  // colour of the ink at full coverage, 0..1
};

// Channel sent at each output position and its ink colour, for the planes
// per row and the ink set (-1: guessed from the plane count: 4 -> 0,
// 6 -> 2, 8 -> 4).
struct PlaneLayout {
    std::int32_t inkSet = 0;
    std::vector<std::int32_t> channelAt;  // per output position
    std::vector<InkColour> inks;          // per channel
};
PlaneLayout LayoutFor(std::int32_t planesPerRow, std::int32_t inkSet = -1);

struct RenderOptions {
    DecodeOptions decode;
    std::int32_t inkSet = -1;
    std::string picture;    // RGB PNG of the composite, "" for none
    std::string planesDir;  // one grey PNG per channel, "" for none
};

// Decodes and writes the pictures; returns what the file held. Throws
// DecodeError for a damaged file and std::runtime_error when a picture
// cannot be written.
JobInfo RenderPrinterFile(std::span<const std::uint8_t> bytes, const RenderOptions& options);

// Name of the grey picture of one channel inside planesDir.
std::string PlanePictureName(std::int32_t channel, const InkColour& ink);

// The --info text.
std::string DescribeJob(const JobInfo& info);

}  // namespace nj4::decode
