/*
 * Feeds the status window model from the plug-in settings. Each call builds a fresh snapshot of
 * the inputs, and Refresh carries two of its fields back.
 */
#include "Drivers/plugin/ModelStatus.h"

#include "Drivers/plugin/CountedText.h"
#include "platform/system.h"

namespace nj4 {

// The counted texts are converted to strings here; writeError comes from the caller because it is
// not read from the settings.
status::StatusInputs StatusInputsFrom(const PluginSettings& s, bool writeError) {
    status::StatusInputs in;
    in.status = s.Status;
    in.jobName = CountedToString(s.JobName);
    in.startTicks = s.StartTicks;
    in.pageNumber = s.PageNumber;
    in.bytesSent = s.BytesSent;
    in.rowNumber = s.RowNumber;
    in.stageText = CountedToString(s.StageText);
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

void ModelStatus::Open(const PluginSettings& settings, const status::PreviewView& preview) {
    model_.OpenStatusWindow(StatusInputsFrom(settings, false), preview, platform::tickCount());
}

// Does nothing unless the window is open. The model works on the local copy, so any other field it
// changed would be lost on return.
void ModelStatus::Refresh(PluginSettings& settings, bool writeError) {
    if (!model_.isOpen()) return;
    status::StatusInputs in = StatusInputsFrom(settings, writeError);
    model_.RefreshStatus(in, platform::tickCount());
    settings.Status = in.status;        // a confirmed abort
    settings.OutHeight = in.outHeight;  // the flat button clears it
}

}  // namespace nj4
