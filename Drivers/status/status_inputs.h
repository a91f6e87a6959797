// What the status display reads from the job: a handful of job-record
// values, the engine's write error and the preview planes. The plug-in fills
// these from its own records; nothing here knows those records.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "novajet4/ink_sets.h"

namespace nj4::status {

// Filling this for every row costs two string copies; a caller on the row
// path checks StatusModel::refreshDue first.
struct StatusInputs {
    std::int32_t status = 0;  // 0 while printing, 1 once closed or aborted
    std::string jobName;
    std::uint32_t startTicks = 0;
    std::int32_t pageNumber = 0;
    std::int32_t bytesSent = 0;
    std::int32_t rowNumber = 0;
    std::string stageText;
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    std::int32_t outWidth = 0;
    std::int32_t outHeight = 0;
    std::int32_t inkSet = 0;
    std::int32_t separationInks = 4;
    std::int32_t pageCount = 0;
    std::int32_t renderSettings = 1;
    bool writeError = false;  // the engine's latched write error
};

// The preview planes of the row separation: one byte plane of width x height
// per separation ink (255 = no ink); planes beyond separationInks are null.
struct PreviewView {
    int width = 0;
    int height = 0;
    int separationInks = 4;
    std::array<const std::uint8_t*, kInkChannels> planes{};
    int previewRow = -1;  // last preview row filled, -1 before the first

    const std::uint8_t* plane(int ink) const {
        return ink >= 0 && ink < kInkChannels && ink < separationInks ? planes[ink] : nullptr;
    }
};

}  // namespace nj4::status
