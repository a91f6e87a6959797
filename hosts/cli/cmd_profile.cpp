// `novajet4 profile`: build a driver profile from colour measurements, check
// a printer model against measurements, and show or find installed profiles.
#include "command.h"
#include "hosts/cli/option_reader.h"

#include <unistd.h>

#include "compile_window.h"
#include "forward_model.h"
#include "measurements.h"
#include "model_check.h"
#include "profile_build.h"
#include "separation_check.h"

#include "Drivers/Gamut/profile/profile_build_id.h"
#include "Drivers/ui/window_host.h"
#include "platform/ini.h"
#include "platform/ui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "profile_info.h"

namespace nj4::cli {

namespace {

namespace pb = nj4::profilebuild;

// Runs the profile subcommands, from building a profile to judging a printer model. runProfile
// hands the arguments to one function per subcommand. Build and compile differ only in where their
// BuildOptions come from, the command line or the profile's build record, and both end in
// buildAndReport unless compile has shown its own window. Check first settles which patches to
// test and which model to use, then sends both through one comparison and prints the report. Bad
// input returns kExitUsage, and other build failures return kExitFailed.
const char* kUsage =
    "usage: novajet4 profile compile PROFILE.icc [--window]\n"
    "       novajet4 profile build MEASUREMENTS -o PROFILE.icc [--ink-limit PERCENT] [--ink-set NAME]\n"
    "                              [--description TEXT] [--resolution DPI] [--threads N] [--chart DESC]\n"
    "       novajet4 profile check PROFILE-OR-MODEL MEASUREMENTS [--list] [--hold-out N]\n"
    "       novajet4 profile check MEASUREMENTS --folds K [--shuffle N] [--grid N] [--smoothness S] [--list]\n"
    "       novajet4 profile check PROFILE MEASUREMENTS --separation [--list]\n"
    "       novajet4 profile info ...\n"
    "       novajet4 profile find ...\n"
    "\n"
    "compile builds PROFILE again from the measurement file its build record names (written by build),\n"
    "        with the same options: ink table, printer model and gamut boundary are rewritten;\n"
    "        --window shows the progress in a window and the result in a message box\n"
    "build   fits a printer model to the measurements (CGATS / .ti3, CMYK in percent) and writes\n"
    "        PROFILE.icc, its ink table PROFILE.LUT and the model PROFILE.fwd; with --chart DESC the\n"
    "        measurements of a chart printed by 'novajet4 chart ... --cgats DESC' need no ink values:\n"
    "        their patches are matched with DESC by SAMPLE_LOC (or SAMPLE_NAME), else by SAMPLE_ID\n"
    "check   compares a model with measurements: CIE76 and CIEDE2000 mean, 95th percentile, max.\n"
    "        The model is a profile made by build, a .fwd file, or a measurement file to fit one from;\n"
    "        --hold-out N fits on all but every N-th patch and checks on those;\n"
    "        --folds K cross-validates: K models, each fitted on all but one K-th of the patches and\n"
    "        checked on that K-th, the figures over every patch once; a patch printed more than once\n"
    "        stays in one K-th with all its prints; --shuffle N deals the patches to the K-ths in an\n"
    "        order drawn from N (1 or more) instead of the chart's (--grid and --smoothness try\n"
    "        other sizes and curvature weights of the model's finer grid);\n"
    "        --separation looks each patch within the ink limit up in the profile's ink table and\n"
    "        compares the model's colour of the inks found with the measured colour\n";

// Writes to stderr and returns the exit code, so a parser can leave with "return usage(...)". An
// empty message prints the help text alone.
int usage(const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "novajet4 profile: %s\n\n", message.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// Worker threads: --threads, else OSTRANDRIP_THREADS, else all.
int threadCount(std::optional<int> asked) {
    // An explicit count wins without a look at the environment. An OSTRANDRIP_THREADS that is not
    // a number or is below 1 is ignored rather than reported, and the result is then 0, which
    // stands for all threads. A fraction is cut off, so "2.9" gives 2.
    if (asked) return *asked;
    if (const char* env = std::getenv("OSTRANDRIP_THREADS")) {
        auto v = finiteNumber(env);
        if (v && *v >= 1) return static_cast<int>(*v);
    }
    return 0;
}

// Declared ahead of its body because runBuild and runCompile, which both end in it, come first.
int buildAndReport(const pb::BuildOptions& options, const char* command);

int runBuild(const std::vector<std::string>& args) {
    pb::BuildOptions options;
    std::optional<int> threads;
    // Reading starts at index 1, since args[0] is still the subcommand name.
    OptionReader in(args, 1);
    auto value = [&] { return in.value(); };
    while (in.next()) {
        const std::string& a = in.arg();
        if (a == "-o" || a == "--output") {
            auto v = value();
            if (!v) return usage(a + " needs a file name");
            options.output = *v;
        } else if (a == "--ink-limit") {
            auto v = value();
            // A missing value and a text that is not a number both leave n empty, so one message
            // covers the two cases.
            auto n = v ? finiteNumber(*v) : std::nullopt;
            if (!n) return usage("--ink-limit needs a percentage");
            options.inkLimitPercent = *n;
        } else if (a == "--ink-set") {
            auto v = value();
            if (!v) return usage("--ink-set needs a name");
            options.inkSet = *v;
        } else if (a == "--description") {
            auto v = value();
            if (!v) return usage("--description needs a text");
            options.description = *v;
        } else if (a == "--resolution") {
            auto v = value();
            // The lower bound is tested before the cast cuts off the fraction, so 0.5 is refused
            // and 600.7 becomes 600.
            auto n = v ? finiteNumber(*v) : std::nullopt;
            if (!n || *n < 1) return usage("--resolution needs dots per inch");
            options.resolution = static_cast<int>(*n);
        } else if (a == "--chart") {
            auto v = value();
            if (!v) return usage("--chart needs the chart's description file");
            options.chart = *v;
        } else if (a == "--threads") {
            auto v = value();
            auto n = v ? finiteNumber(*v) : std::nullopt;
            if (!n || *n < 1) return usage("--threads needs a number of at least 1");
            threads = static_cast<int>(*n);
        } else if (in.isOption()) {
            return usage("unknown option " + a);
        } else if (options.measurements.empty()) {
            // The first bare argument becomes the measurement file. An empty string means "not
            // given yet" here and in the tests after the loop, so a second bare argument ends in
            // the error below.
            options.measurements = a;
        } else {
            return usage("more than one measurement file given");
        }
    }
    // Required names are tested only after the whole line is read, so options and the measurement
    // file may come in any order.
    if (options.measurements.empty()) return usage("no measurement file given");
    if (options.output.empty()) return usage("no output profile given (-o PROFILE.icc)");
    options.threads = threadCount(threads);
    return buildAndReport(options, "build");
}

// novajet4 profile compile PROFILE: builds the profile again from the
// measurements its build record names, with the same options and build
// identifier; the same measurements give the same files.
int runCompile(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool window = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--window")
            window = true;
        else if (!args[i].empty() && args[i][0] == '-')
            return usage("unknown option " + args[i]);
        else
            files.push_back(args[i]);
    }
    if (files.size() != 1) return usage("profile compile needs one profile file");
    pb::BuildOptions options;
    try {
        // The build record supplies all the options except the thread count, which is set further
        // down from the environment because compile has no --threads.
        options = pb::rebuildOptions(files[0]);
    } catch (const std::exception& e) {
        bool shown = false;
        // The message box is used only if a window was asked for and windows can be shown. In
        // other cases the text goes to stderr, so the error is reported exactly once.
        if (window && nj4::ui::WindowsAvailable()) {
            shown = true;
            nj4::platform::ui().messageBox(nj4::platform::MessageKind::Error, e.what(), nj4::platform::Button::Ok);
        }
        if (!shown) std::fprintf(stderr, "novajet4 profile compile: %s\n", e.what());
        return kExitUsage;
    }
    options.threads = threadCount(std::nullopt);
    if (window) {
        bool shown = false;
        // CompileInWindow tells through shown whether it took over the job. If it did, its status
        // is final. If shown stays false, the same options go on to the terminal build, so
        // --window still produces a profile where no window can be opened.
        const int status = nj4::cli::CompileInWindow(options, shown);
        if (shown) return status;
    }
    return buildAndReport(options, "compile");
}

int buildAndReport(const pb::BuildOptions& options, const char* command) {
    // On a terminal the line redraws in place; elsewhere (logs, pipes) each
    // step is one plain line once it is finished.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // Declared outside the try block because the progress callback writes it and the handlers read
    // it. While it is empty no progress line has been drawn, so there is no line to end.
    std::string lastStep;
    auto progress = [&](const std::string& step, int done, int total) {
        if (!terminal) {
            // Steps that are still running print nothing here. With a total of 3, the calls for 1
            // and 2 are silent and the call for 3 writes the "done" line.
            if (done == total) std::fprintf(stderr, "profile: %s done\n", step.c_str());
            return;
        }
        // A new step first ends the line of the one before, so the last count of each step stays
        // on the screen. The carriage return below redraws only within one step.
        if (step != lastStep && !lastStep.empty()) std::fputc('\n', stderr);
        lastStep = step;
        std::fprintf(stderr, "\rprofile: %s %d/%d", step.c_str(), done, total);
        // The progress line has no newline at its end, so it is flushed by hand to appear at once
        // whatever the buffering of stderr.
        std::fflush(stderr);
    };
    try {
        pb::BuildReport r = pb::buildProfile(options, progress);
        // Ends the last progress line before the results go to stdout, which may be the same
        // terminal.
        if (terminal) std::fputc('\n', stderr);
        std::printf("profile:   %s\nink table: %s\nmodel:     %s\n", r.profile.c_str(), r.inkTable.c_str(),
                    r.model.c_str());
        std::printf(
            "patches %d; model fit %.2f s, gamut boundary %.2f s, ink table %.2f s, gamut mappings %.2f s, "
            "writing %.2f s\n",
            r.patches, r.fitSeconds, r.boundarySeconds, r.inkTableSeconds, r.gamutMappingSeconds, r.writeSeconds);
        std::printf(
            "gamut mappings, measured through the printer model on the display's colours (lower score is "
            "better):\n");
        // The position in gamutMappings is the intent number, which also gives the GMA_ label and
        // the name. Both the mapping written and the preset are printed, so the effect of a search
        // can be compared.
        for (int intent = 0; intent < pb::kProfileIntents; ++intent) {
            const auto& m = r.gamutMappings[intent];
            std::printf("  GMA_%d %-10s %s (%d trials)\n", intent, nj4::GmaIntentName(intent),
                        m.tuned ? "searched" : "preset", m.evaluations);
            std::printf("    written: %s\n    preset:  %s\n", pb::describe(m.chosen).c_str(),
                        pb::describe(m.preset).c_str());
        }
        return kExitOk;
    } catch (const pb::MeasurementError& e) {
        // The cursor may still stand behind an unfinished progress line, and without this newline
        // the error would be appended to it. The same guard opens the other two handlers.
        if (terminal && !lastStep.empty()) std::fputc('\n', stderr);
        std::fprintf(stderr, "novajet4 profile %s: %s\n", command, e.what());
        return kExitUsage;
    } catch (const std::invalid_argument& e) {
        // This handler has to stay ahead of the one for std::exception, its base class. Below it,
        // it would never run, and a bad option value would return kExitFailed instead of
        // kExitUsage.
        if (terminal && !lastStep.empty()) std::fputc('\n', stderr);
        std::fprintf(stderr, "novajet4 profile %s: %s\n", command, e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        if (terminal && !lastStep.empty()) std::fputc('\n', stderr);
        std::fprintf(stderr, "novajet4 profile %s: %s\n", command, e.what());
        return kExitFailed;
    }
}

// Decides by the file name alone; the contents are not opened. The extension is compared with its
// dot and in lower case, so "Chart.TI3" matches, while a name without an extension does not.
bool looksLikeMeasurements(const std::filesystem::path& file) {
    auto ext = file.extension().string();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ti3" || ext == ".txt" || ext == ".cgats" || ext == ".it8";
}

// The model of a profile: its "PRINTERMODEL" key, else the profile's name with ".fwd".
std::filesystem::path modelOfProfile(const std::filesystem::path& profile) {
    nj4::platform::IniFile ini(profile);
    std::string name = ini.readString("Lookup Tables", "PRINTERMODEL", "");
    // replace_extension changes the path it is called on, so it works on a copy. For example,
    // /p/matte.icc gives /p/matte.fwd.
    if (name.empty()) return std::filesystem::path(profile).replace_extension(".fwd");
    std::filesystem::path p(name);
    // A bare name is looked for beside the profile: "m.fwd" named in /p/matte.icc gives /p/m.fwd.
    // A name with a folder part is used as it stands.
    return p.has_parent_path() ? p : profile.parent_path() / p;
}

// The profile's ink table checked against the patches within its ink limit.
pb::CheckReport separationReport(const std::filesystem::path& profile, const pb::ForwardModel& model,
                                 const std::vector<pb::Patch>& patches) {
    nj4::platform::IniFile ini(profile);
    // Without this key the table is taken to be the profile's own name with ".LUT". A name that is
    // given is joined to the profile's folder, and an absolute one replaces that folder, as the
    // path operator does.
    std::string table = ini.readString("Lookup Tables", "CIECAM97LUT", "");
    std::filesystem::path tablePath =
        table.empty() ? std::filesystem::path(profile).replace_extension(".LUT") : profile.parent_path() / table;
    // The key counts one full ink as 255, and the check wants full inks. The default 1020 gives
    // 4.0, all four inks at full, and 765 would give 3.0. Dividing by 255.0 rather than 255 keeps
    // fractions, so 700 gives about 2.75.
    double limit = ini.readInteger("PrintedSettings", "UCR_MaxInk", 1020) / 255.0;
    return pb::checkSeparation(model, tablePath, patches, limit);
}

void printCheck(const pb::CheckReport& r, bool list) {
    // The table of single patches is optional and comes first, so the summary figures stay at the
    // end of a long listing.
    if (list) {
        std::printf("%-10s %8s %8s %8s   %8s %8s %8s   %8s\n", "patch", "L*", "a*", "b*", "model L*", "a*", "b*",
                    "dE2000");
        for (const auto& p : r.patches)
            std::printf("%-10s %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f   %8.3f\n", p.id.c_str(), p.measured[0],
                        p.measured[1], p.measured[2], p.modelled[0], p.modelled[1], p.modelled[2], p.dE2000);
    }
    std::printf("patches   %zu\n", r.patches.size());
    std::printf("dE*ab     mean %.3f  95%% %.3f  max %.3f\n", r.dE76.mean, r.dE76.p95, r.dE76.max);
    std::printf("CIEDE2000 mean %.3f  95%% %.3f  max %.3f\n", r.dE2000.mean, r.dE2000.p95, r.dE2000.max);
}

int runCheck(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool list = false, separation = false;
    // Zero means "not given" for these two and for shuffle. The parser refuses 0 for all three, so
    // the tests after the loop can use them as plain yes or no values.
    int holdOutEvery = 0, folds = 0;
    unsigned shuffle = 0;
    pb::FitOptions fit;
    OptionReader in(args, 1);
    // The number after the current option.
    auto number = [&] {
        // Joins two failures into one empty result: no value after the option, or a value that is
        // not a number. Each caller then needs one test before its range check.
        const auto v = in.value();
        return v ? finiteNumber(*v) : std::nullopt;
    };
    while (in.next()) {
        const std::string& a = in.arg();
        if (a == "--grid") {
            auto n = number();
            if (!n || *n < 3 || *n > 17) return usage("--grid needs a number of nodes from 3 to 17");
            fit.gridSize = static_cast<int>(*n);
        } else if (a == "--smoothness") {
            auto n = number();
            if (!n || !(*n > 0)) return usage("--smoothness needs a positive number");
            fit.smoothness = *n;
        } else if (a == "--folds") {
            auto n = number();
            if (!n || *n < 2 || *n > 1000) return usage("--folds needs a number from 2 to 1000");
            folds = static_cast<int>(*n);
        } else if (a == "--shuffle") {
            auto n = number();
            // The upper limit is the largest 32-bit unsigned value, so the cast below cannot
            // overflow. Fractions are refused instead of cut off, because 1.5 and 1 would
            // otherwise name the same order.
            if (!n || *n < 1 || *n > 4294967295.0 || *n != std::floor(*n))
                return usage("--shuffle needs a whole number from 1 to 4294967295");
            shuffle = static_cast<unsigned>(*n);
        } else if (a == "--list") {
            list = true;
        } else if (a == "--separation") {
            separation = true;
        } else if (a == "--hold-out") {
            auto n = number();
            if (!n || *n < 2) return usage("--hold-out needs a number of at least 2");
            holdOutEvery = static_cast<int>(*n);
        } else if (in.isOption()) {
            return usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    // Cross-validation fits its models from the very file it tests, so a second file, a hold-out
    // or an ink table has no place in it.
    if (folds && (files.size() != 1 || separation || holdOutEvery))
        return usage("--folds takes one measurement file, without --separation or --hold-out");
    if (shuffle && !folds) return usage("--shuffle goes with --folds");
    if (!folds && files.size() != 2) return usage("check needs a profile or model and a measurement file");
    try {
        const std::filesystem::path source = files[0];
        // The measurements to test against are the last file. With --folds there is just one file,
        // so files[0] and files.back() are the same.
        const pb::MeasurementSet measured = pb::readMeasurements(files.back());
        std::vector<pb::Patch> test = measured.patches;
        // Only the held-out patches are tested. When the model is fitted from measurements, the
        // same N is applied to that file further down and its other part is used. Giving one file
        // twice therefore fits on one part and checks on the other.
        if (holdOutEvery) test = pb::holdOut(measured.patches, holdOutEvery).heldOut;
        pb::ForwardModel model;
        // crossValidate fits its own models, so this branch reports and returns before a single
        // model is chosen, and the model declared above stays unused.
        if (folds) {
            const pb::CheckReport r = pb::crossValidate(measured.patches, folds, fit, shuffle);
            printCheck(r, list);
            return kExitOk;
        }
        if (separation && (looksLikeMeasurements(source) || source.extension() == ".fwd"))
            return usage("--separation needs a profile made by profile build");
        if (looksLikeMeasurements(source)) {
            auto training = pb::readMeasurements(source).patches;
            // The held-out patches must be removed before fitting. Otherwise the model would be
            // checked on patches it was fitted to, and the errors would come out too small.
            if (holdOutEvery) training = pb::holdOut(training, holdOutEvery).training;
            model = pb::ForwardModel::fit(training);
        } else if (source.extension() == ".fwd") {
            model = pb::ForwardModel::load(source);
        } else {
            // Tested first so that a mistyped profile name is reported as such. Without it the
            // complaint would be about a model file derived from that name.
            if (!std::filesystem::exists(source)) throw std::runtime_error(source.string() + ": no such file");
            const auto modelFile = modelOfProfile(source);
            model = pb::ForwardModel::load(modelFile);
            // Compares the build identifiers of the profile and the model, since the two are
            // separate files and one can be replaced without the other. A .fwd file given directly
            // has no profile to be compared with.
            nj4::CheckSameBuild(source, nj4::ProfileBuildId(nj4::platform::IniFile(source)), modelFile,
                                model.buildId());
        }
        // Both kinds of check return the same report type, so printCheck serves them alike. The
        // separation check also needs the profile itself, to find its ink table and ink limit.
        const pb::CheckReport r = separation ? separationReport(source, model, test) : pb::checkModel(model, test);
        printCheck(r, list);
        return kExitOk;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 profile check: %s\n", e.what());
        return kExitUsage;
    }
}

int runProfile(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        // No arguments at all is an error: the text goes to stderr with kExitUsage. Help that was
        // asked for goes to stdout with kExitOk, so it can be piped.
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    const std::string& sub = args[0];
    if (sub == "build") return runBuild(args);
    if (sub == "compile") return runCompile(args);
    if (sub == "check") return runCheck(args);
    if (sub == "info" || sub == "find") {
        // These two functions expect their own arguments from index 0, so the subcommand name is
        // removed. The build, compile and check functions take the full list and skip it
        // themselves.
        std::vector<std::string> rest(args.begin() + 1, args.end());
        return sub == "info" ? runProfileInfo(rest) : runProfileFind(rest);
    }
    return usage("unknown subcommand " + sub);
}

}  // namespace

NJ4_COMMAND(profile, "build and check printer profiles from colour measurements", runProfile);

}  // namespace nj4::cli
