// `novajet4 profile build`: measurements → printer model → ink table, gamut
// boundary and profile. The three files (PROFILE.icc, PROFILE.LUT with the ink
// table, PROFILE.fwd with the printer model) are written together at the end
// or not at all.
#pragma once

#include "forward_model.h"
#include "gma_tuning.h"

#include <filesystem>
#include <functional>
#include <string>

namespace nj4::profilebuild {

struct BuildOptions {
    std::filesystem::path measurements;
    // The patch chart's description when the measurements name their
    // patches only by SAMPLE_ID or SAMPLE_LOC (chart_measurements.h).
    std::filesystem::path chart;
    std::filesystem::path output;    // the profile file (".icc")
    double inkLimitPercent = 300.0;  // total ink limit, 100..400
    std::string inkSet = "CMYK";
    std::string description = "Generic CMYK";
    int resolution = 300;
    int threads = 0;  // 0 = hardware threads
    FitOptions fit;
    std::string buildId;  // empty: a new one
};

// The options a profile was built with, read from its build record, with
// the build identifier it carries, so that building again writes the same
// files. Throws std::invalid_argument naming the profile when it has no
// build record.
BuildOptions rebuildOptions(const std::filesystem::path& profile);

struct BuildReport {
    std::filesystem::path profile, inkTable, model;
    int patches = 0;
    double fitSeconds = 0, boundarySeconds = 0, inkTableSeconds = 0, gamutMappingSeconds = 0, writeSeconds = 0;
    // Per intent (GMA_0 ... GMA_3) the section written, its measured figures
    // and the preset procedure's.
    std::array<GmaChoice, kProfileIntents> gamutMappings{};
};

// step: a short name of what runs; done/total: its progress.
using BuildProgress = std::function<void(const std::string& step, int done, int total)>;

// Throws MeasurementError for unusable measurements, std::invalid_argument
// for bad options and std::runtime_error for everything else, each with a
// message naming what was wrong; no file is changed then.
BuildReport buildProfile(const BuildOptions& options, const BuildProgress& progress = {});

}  // namespace nj4::profilebuild
