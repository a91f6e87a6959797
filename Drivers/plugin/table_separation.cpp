/*
 * Runs a job's rows through colour separation on one SeparationState that all the methods share.
 * AllocateBuffers and BuildTables prepare that state; then SeparateRow or SeparateInkBitmapRow
 * fills the separated inks of a row and ScaleRowToEngine carries them into the engine's channel
 * rows. Ahead offers the same two steps as functions that write into rows owned by the caller. The
 * preview methods read the same state and pass it to the status display.
 */
#include "Drivers/plugin/table_separation.h"

#include "Drivers/plugin/driver.h"
#include "Drivers/separation/separation_rows.h"
#include "Drivers/separation/spot_color.h"
#include "Drivers/printengine/print_engine.h"
#include "Drivers/printengine/print_engine_generic.h"
#include "Drivers/status/headless_status_options.h"
#include "novajet4/system_paths.h"
#include "platform/system.h"

namespace nj4 {

namespace {

// The progress window of a build when the host wants the job's windows and
// can show them; null (the terminal line) otherwise.
std::unique_ptr<TableBuildProgress> ProgressWindowFor(Driver& d) {
    if (!d.Windows || !status::headlessStatusOptionsFromEnvironment().window || !d.Windows->Available()) return nullptr;
    return d.Windows->ProgressWindow();
}

}  // namespace

// Copies the profile name, ink limits and switches, but borrows the UI, so the job must not
// outlive the driver. The progress pointer is left for the caller to set.
TableJob MakeTableJob(Driver& d) {
    TableJob job;
    job.profileName = d.Data.ProfileName.str();
    job.ucr = d.Data.Ucr;
    job.switches = d.Switches;
    job.hostProgramFolder = platform::hostProgramFolder();
    job.tempDir = GetPath("TempDir", d.Registry(), PlatformPathDefaults());
    job.ui = &d.Ui();
    return job;
}

// The height comes from d.Settings.SourceHeight, which has to be set before this call.
void TableSeparation::AllocateBuffers(Driver& d, std::int32_t sourceWidth, std::int32_t separationInks) {
    PrepareSeparationRows(state_, sourceWidth, d.Settings.SourceHeight, separationInks);
}

void TableSeparation::BuildTables(Driver& d, std::int32_t inputType, std::int32_t separationInks) {
    state_.InputType = inputType;
    // MONO prints black from the picture's lightness: no profile, no tables.
    state_.BlackFromLightness = d.Settings.InkSet == kInkSetMono && inputType != kInputDirectInk;
    // Clearing lastBuild_ also drops a cache error left by an earlier build, so CacheProblem does
    // not report it for a job without tables.
    if (state_.BlackFromLightness) {
        FreeSeparationTables(state_);
        lastBuild_ = {};
        return;
    }
    // The window owns what job.progress points to, so it has to stay in scope until
    // PrepareSeparationTables returns.
    const std::unique_ptr<TableBuildProgress> window = ProgressWindowFor(d);
    TableJob job = MakeTableJob(d);
    job.progress = window.get();
    lastBuild_ = PrepareSeparationTables(state_, d.Profile, *d.Colour, job, d.Data.Gma, inputType, separationInks);
}

void TableSeparation::SeparateRow(Driver&, const std::uint8_t* plane1, const std::uint8_t* plane2,
                                  const std::uint8_t* plane3, const std::uint8_t* plane4, std::int32_t count) {
    nj4::SeparateRow(state_, plane1, plane2, plane3, plane4, count);
}

void TableSeparation::SeparateInkBitmapRow(Driver&, const std::uint8_t* pixels1, const std::uint8_t* pixels2,
                                           std::int32_t count) {
    nj4::SeparateInkBitmapRow(state_, pixels1, pixels2, count);
}

void TableSeparation::ScaleRowToEngine(TPrintEngine& engine) {
    // Without allocated channel rows the separated row is dropped silently.
    if (engine.ChannelRowsPtr) nj4::ScaleRowToEngine(state_, *engine.ChannelRowsPtr);
}

AheadSeparation TableSeparation::Ahead() const {
    // An empty result tells the caller to separate row by row through this object instead.
    if (!SeparatesAnywhere(state_)) return {};
    AheadSeparation ahead;
    ahead.SourceWidth = state_.SourceWidth;
    ahead.Channels = state_.SeparationInks;
    const SeparationState& s = state_;
    // Both functions hold a reference to state_, not a copy. They are valid while this object
    // lives and its tables stay in place, so finish with them before ReleaseTables or a new
    // BuildTables. Three planes are passed on; a fourth is not used here.
    ahead.Separate = [&s](const AheadSeparation::Planes& planes, const AheadSeparation::Rows& rows) {
        SeparateRowInto(s, rows, planes[0], planes[1], planes[2], s.SourceWidth);
    };
    ahead.Scale = [&s](int channel, const std::uint8_t* separated, std::uint8_t* out, std::int32_t width,
                       std::int32_t first,
                       std::int32_t last) { ScaleSeparatedRange(s, channel, separated, out, width, first, last); };
    return ahead;
}

void TableSeparation::UpdatePreviewRow(Driver& d, std::int32_t previewRow) {
    // Draws when the state reports a change for this row, which spares the display a redraw
    // otherwise.
    if (nj4::UpdatePreviewRow(state_, previewRow)) d.Status->DrawPreviewRow(Preview(), previewRow);
}

status::PreviewView TableSeparation::Preview() const {
    status::PreviewView v;
    v.width = state_.PreviewWidth;
    v.height = state_.PreviewHeight;
    v.separationInks = state_.SeparationInks;
    v.previewRow = state_.PreviewRow;
    // Bounded by both the array size and the ink count; an unallocated plane is passed as null.
    for (int i = 0; i < kSeparationChannels && i < state_.SeparationInks; ++i)
        v.planes[i] = state_.PreviewPlanes[i].empty() ? nullptr : state_.PreviewPlanes[i].data();
    return v;
}

// Works on the tables already in state_, with a job that has no progress window.
void TableSeparation::InsertSpotColor(Driver& d, std::int32_t red, std::int32_t green, std::int32_t blue,
                                      std::int32_t radius, std::int32_t L, std::int32_t a, std::int32_t b) {
    nj4::InsertSpotColor(state_, d.Profile, *d.Colour, MakeTableJob(d), d.Data.Gma, red, green, blue, radius, L, a, b);
}

}  // namespace nj4
