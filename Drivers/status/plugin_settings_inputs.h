// Fills the status inputs from the job record of the plug-in boundary.
#pragma once

#include <string>

#include "novajet4/plugin.h"
#include "status_inputs.h"

namespace nj4::status {

// The first byte is the length, 0 to 255, and the characters follow without needing a terminator:
// 3, 'j', 'o', 'b' gives "job". The bytes must hold at least that many characters; a length of 0
// gives an empty string.
inline std::string countedText(const std::uint8_t* counted) {
    return {reinterpret_cast<const char*>(counted + 1), counted[0]};
}

// The two texts go through countedText; the write error comes from the caller, not from `s`.
inline StatusInputs statusInputsFrom(const PluginSettings& s, bool writeError) {
    StatusInputs in;
    in.status = s.Status;
    in.jobName = countedText(s.JobName);
    in.startTicks = s.StartTicks;
    in.pageNumber = s.PageNumber;
    in.bytesSent = s.BytesSent;
    in.rowNumber = s.RowNumber;
    in.stageText = countedText(s.StageText);
    in.xResolution = s.XResolution;
    in.yResolution = s.YResolution;
    in.outWidth = s.OutWidth;
    in.outHeight = s.OutHeight;
    in.inkSet = s.InkSet;
    in.separationInks = s.SeparationInks;
    in.pageCount = s.PageCount;
    in.renderSettings = s.RenderSettings;
    in.writeError = writeError;
    return in;
}

}  // namespace nj4::status
