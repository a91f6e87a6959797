/*
 * Runs the whole build from measurements to finished files, and reads the options of an earlier
 * build back from its profile. Options and target paths are checked first, then the model is
 * fitted, the gamut surface sampled, the ink table computed, the gamut mappings chosen and the
 * files written. Each stage uses the results of those before it, so their order is fixed. The
 * profile's content is gathered along the way, while a separate report collects paths, timings and
 * the chosen mappings for the caller.
 */
#include "profile_build.h"

#include "chart_measurements.h"

#include "Drivers/Gamut/profile/profile_build_id.h"
#include "novajet4/ink_sets.h"
#include "platform/atomic_file.h"
#include "platform/ini.h"
#include "black_generation_curves.h"
#include "halftone_linearisation.h"
#include "gamut_surface.h"
#include "ink_table_builder.h"
#include "primary_alignment.h"
#include "primary_pull.h"
#include "gma_tuning.h"
#include "printer_space.h"
#include "profile_writer.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace nj4::profilebuild {

namespace {

constexpr int kSurfaceSteps = 24;  // samples along each edge of the control box's faces

// The steady clock keeps the durations right when the system time is changed during a build.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void checkOptions(const BuildOptions& o) {
    // The negated range also refuses NaN.
    if (!(o.inkLimitPercent >= 100.0 && o.inkLimitPercent <= 400.0))
        throw std::invalid_argument("the ink limit must lie between 100 and 400 %");
    if (nj4::FindInkSet(o.inkSet) < 0) {
        std::string names;
        // Entries named "?" are left out, so the message offers only names that mean something to
        // the user.
        for (const char* n : kInkSetNames)
            if (std::string(n) != "?") names += std::string(names.empty() ? "" : ", ") + n;
        throw std::invalid_argument("unknown ink set \"" + o.inkSet + "\"; known: " + names);
    }
    if (o.output.empty()) throw std::invalid_argument("no output profile given");
    if (o.resolution <= 0) throw std::invalid_argument("the resolution must be positive");
}

}  // namespace

BuildReport buildProfile(const BuildOptions& options, const BuildProgress& progress) {
    checkOptions(options);
    // A bare file name such as press.icc has no parent path; the current folder is checked
    // instead.
    const std::filesystem::path folder =
        options.output.parent_path().empty() ? std::filesystem::path(".") : options.output.parent_path();
    // Checked before the long computation, so that a folder that cannot be written to is reported
    // at once.
    platform::checkWritableFolder(folder);

    // Calling an empty std::function would throw, so this wrapper lets the stages report whether
    // or not the caller wants progress.
    auto report = [&](const std::string& step, int done, int total) {
        if (progress) progress(step, done, total);
    };
    BuildReport out;
    out.profile = options.output;
    // Only the last extension is replaced: press.v2.icc gives press.v2.LUT and press.v2.fwd.
    out.inkTable = std::filesystem::path(options.output).replace_extension(".LUT");
    out.model = std::filesystem::path(options.output).replace_extension(".fwd");

    // A file cannot be put in the place of a folder; finding that out here saves a full build that
    // could not be stored.
    for (const auto& target : {out.profile, out.inkTable, out.model})
        if (std::filesystem::is_directory(target))
            throw std::runtime_error("cannot write " + target.string() + ": it is a folder");

    const MeasurementSet set = options.chart.empty() ? readMeasurements(options.measurements)
                                                     : readChartMeasurements(options.measurements, options.chart);
    // The control points and the table behind them have exactly four inks, so other sets are
    // turned away before the fit.
    if (set.inkCount() != 4)
        throw MeasurementError(set.source + ": the builder models CMYK printers; this file has " +
                               std::to_string(set.inkCount()) + " inks");
    out.patches = static_cast<int>(set.patches.size());

    auto start = std::chrono::steady_clock::now();
    report("fitting the printer model", 0, 1);
    FitOptions fit = options.fit;
    // The build's thread count replaces whatever the fit options carried.
    fit.threads = options.threads;
    // The lambda lets the model be initialised directly from the fit while a measurement error is
    // rethrown with the file's name in front. Other exceptions pass through unchanged. The model
    // is not const because it receives its build identifier later.
    ForwardModel model = [&] {
        try {
            return ForwardModel::fit(set.patches, fit);
        } catch (const MeasurementError& e) {
            throw MeasurementError(set.source + ": " + e.what());
        }
    }();
    report("fitting the printer model", 1, 1);
    out.fitSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    report("gamut boundary", 0, 1);
    // Percent becomes a fraction of one full ink, 300 giving 3.0. The space refers to the model,
    // which therefore has to stay in scope until the last use of the space.
    const PrinterSpace space(model, options.inkLimitPercent / 100.0);
    // Sampled once and used for both the chroma limit and the stored boundary, so the two describe
    // the same gamut.
    const auto surface = sampleSurface(space, kSurfaceSteps);
    const ChromaLimit limit(surface);
    ProfileContent content;
    content.description = options.description;
    content.inkSet = options.inkSet;
    content.mediaDescription = set.descriptor;
    content.resolution = options.resolution;
    // Stored as an absolute path so that a later rebuild finds the file from any working
    // directory.
    content.measurements = std::filesystem::absolute(options.measurements).lexically_normal().string();
    if (!options.chart.empty()) content.chart = std::filesystem::absolute(options.chart).lexically_normal().string();
    content.inkLimitPercent = options.inkLimitPercent;
    // One full ink counts as 255 here, so 300 % becomes 765.
    content.maxInk = static_cast<int>(std::lround(options.inkLimitPercent * 255.0 / 100.0));
    // File names without their folder, because both files lie next to the profile.
    content.inkTableName = out.inkTable.filename().string();
    content.modelName = out.model.filename().string();
    content.paperWhite = model.paperWhite();
    content.black = limit.black();
    content.boundary = gamutBoundary(surface, limit.blackJ());
    content.blackGeneration = blackGenerationCurves(model);
    content.inkCurves.fill(defaultHalftoneInkCurve(options.threads));
    report("gamut boundary", 1, 1);
    out.boundarySeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    // Needs the limit to measure how far each display primary lies outside the gamut.
    const PrimaryPull turn(displayPrimaries(), printerPrimaries(space), limit);
    auto table = buildInkTable(
        space, limit, options.threads, [&](int done, int total) { report("ink table", done, total); }, {}, turn);
    out.inkTableSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    report("gamut mappings", 0, 1);
    {
        const PrimaryPair primaries{displayPrimaryHues(nj4::ColorState()), printerPrimaryHues(space)};
        // The choice works on the finished ink table and the boundary, so it cannot run earlier.
        out.gamutMappings = chooseGmaSections(space, limit, content.boundary, table, primaries, options.threads);
        // Only the settings go into the profile; the full choices with their figures stay in the
        // report.
        for (int intent = 0; intent < kProfileIntents; ++intent)
            content.intents[intent] = out.gamutMappings[intent].settings;
    }
    report("gamut mappings", 1, 1);
    out.gamutMappingSeconds = secondsSince(start);

    start = std::chrono::steady_clock::now();
    report("writing", 0, 1);
    // One identifier for the three files: a set cut short between the
    // renames below is refused by the loaders instead of read as one.
    content.buildId = options.buildId.empty() ? nj4::NewBuildId() : options.buildId;
    // The identifier has to be in the table and the model before their bytes are staged below; set
    // later, it would be missing from the files.
    nj4::PutInkTableBuildId(table, content.buildId);
    model.setBuildId(content.buildId);
    platform::StagedFiles files({.sync = platform::Sync::DataAndFolder});
    // A view of the table's bytes, so the table must stay alive and unchanged while the files are
    // staged.
    files.stage(out.inkTable, std::string_view(reinterpret_cast<const char*>(table.data()), table.size()));
    files.stage(out.model, model.bytes());
    files.stage(out.profile, profileText(content));
    // The targets keep their old content up to here, so an exception during staging changes none
    // of them.
    files.commit();
    report("writing", 1, 1);
    out.writeSeconds = secondsSince(start);
    return out;
}

// Measurements are the one entry that must be present. Each other value read with a fallback keeps
// the default of BuildOptions, so a record without an ink limit gives 300 %. Threads and fit
// options are not in the record and stay at their defaults.
BuildOptions rebuildOptions(const std::filesystem::path& profile) {
    const platform::IniFile ini(profile);
    BuildOptions o;
    o.measurements = ini.readString(kBuildSection, kBuildMeasurements, "");
    if (o.measurements.empty())
        throw std::invalid_argument(profile.string() +
                                    " names no measurement file (it has no [Build] section with Measurements): it "
                                    "cannot be compiled again; build it with novajet4 profile build MEASUREMENTS -o " +
                                    profile.string());
    o.chart = ini.readString(kBuildSection, kBuildChart, "");
    // Building with these options replaces the profile they were read from.
    o.output = profile;
    o.inkLimitPercent = ini.readDouble(kBuildSection, kBuildInkLimit, o.inkLimitPercent);
    o.inkSet = ini.readString(kBuildSection, kBuildInkSet, o.inkSet);
    o.description = ini.readString(kBuildSection, kBuildDescription, o.description);
    o.resolution = int(ini.readInteger(kBuildSection, kBuildResolution, o.resolution));
    // Handed on so that buildProfile uses it again; it makes a new identifier only when this is
    // empty.
    o.buildId = nj4::ProfileBuildId(ini);
    return o;
}

}  // namespace nj4::profilebuild
