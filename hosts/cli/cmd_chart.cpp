// novajet4 chart NAME [-o FILE | --queue Q] [--picture PNG] [options]
// Prints one of the calibration charts or profile sheets as the settings
// dialog's "Test Page" button and "Advanced" menu do, through the same
// print commands and the driver's own job path (direct-ink rows at 100 dpi),
// with the host's settings. What the dialog would ask is given as options.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Drivers/calibration/chart_commands.h"
#include "Drivers/calibration/chart_view.h"
#include "Drivers/calibration/ink_bitmap_file.h"
#include "Drivers/calibration/preset_answers.h"
#include "Drivers/calibration/profile_sheets.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/status/headless_status_options.h"
#include "hosts/loader/host_session.h"
#include "command.h"
#include "hosts/cli/option_reader.h"
#include "host_folders.h"
#include "platform/atomic_file.h"
#include "platform/system.h"
#include "queue_choice.h"

namespace {

using nj4::cli::kExitFailed;
using nj4::cli::kExitOk;
using nj4::cli::kExitUsage;
namespace cal = nj4::calibration;

// Printed on stdout for --help and on stderr after a usage error. A new chart or option needs an
// entry here as well as in commandFor or parseArgs, since nothing ties the text to them.
constexpr const char* kUsage =
    "usage: novajet4 chart NAME [-o FILE | --queue NAME|INDEX] [--picture PNG] [options]\n"
    "charts:\n"
    "  test-page                   four ramps (K, C, M, Y), small, gamma 0.45 curves\n"
    "  ramps                       the linear curve test: four ramps with the profile's curves\n"
    "  single-ramp                 one black ramp\n"
    "  patches, patches-5, patches-6   4x4x4 cube with its dark end, 5x5x5, 6x6x6 patches\n"
    "  combinations-cmyk, combinations-cmykorgr, combinations-cmykorgrrdbl\n"
    "                              every combination of up to three primaries\n"
    "  swatches                    the swatches stored in a profile (--profile)\n"
    "  profile-sheet               the one-step profile sheet\n"
    "  custom-profile-1            tone-reproduction ramps and the data file\n"
    "  custom-profile-2            the patch sheet with the returned curves (--profile TRC file)\n"
    "  saved-patches FILE.INK      a saved patch file\n"
    "  ink-mixture \"IX IY IZ [IM] [GAMMA]\"  the ink amounts the driver prints for one ink code\n"
    "options:\n"
    "  -o FILE              write the printer file FILE\n"
    "  --queue Q            print to queue Q (name or index of 'novajet4 queues')\n"
    "  --picture PNG        write the chart as a picture to look at instead of printing it\n"
    "  --set FIELD=VALUE    a settings field for this print only\n"
    "  --profile FILE       the profile (patches: its curves; without one --gamma applies)\n"
    "  --gamma G            the ink curves' gamma of a patch chart without profile (default 0.45)\n"
    "  --inks A..F|CODE     the patch chart's inks (A: C M Y, B: K C M, C: K M O, D: K Y O,\n"
    "                       E: K Y G, F: K C G, or an ink code; default A)\n"
    "  --test-colour N      combination charts: square N in every place (default 0: all)\n"
    "  --cgats FILE         patch charts: write the CGATS description of the patches\n"
    "  --ink-file FILE      patch and profile charts: save the chart as a saved patch file\n"
    "  --information FILE   custom-profile-2: the profile information file to write\n"
    "  --request LABEL=TEXT the profile request's fields (BN, CN, A1, A2, CY, PH, FX, EM, PM, PT,\n"
    "                       RS, IT, MT, IM, IB, IC, MM, MD, MB, MC); remembered for later sheets\n"
    "  --mail               custom-profile-2: open the upload mail in the mail program\n"
    "  --date TEXT          the test pages' \"Created:\" date (default today)\n"
    "  --quiet              no progress line on stderr\n";

// The command line as parsed, before any value is checked. An empty optional means the option was
// absent, which differs from an option given with empty text.
struct ChartArgs {
    std::string name, operand;
    std::optional<std::string> outputFile, queue, picture, profile, gamma, inks, testColour, cgats, inkFile,
        information, date;
    // These two options may be repeated and keep their order; of any other repeated option the
    // last value wins.
    std::vector<std::string> sets, request;
    bool mail = false, quiet = false;
};

// Returns the exit code, so that a caller can report and leave in one statement.
int usage(const std::string& why) {
    std::fprintf(stderr, "novajet4 chart: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

// Asked twice by the parser: to accept a second plain argument, and at the end to demand it.
bool needsOperand(const std::string& name) { return name == "saved-patches" || name == "ink-mixture"; }

// Returns the error text, or an empty string on success. It only sorts the arguments into c;
// whether the chart, queue or field exists is found out later in runChart.
std::string parseArgs(const std::vector<std::string>& args, ChartArgs& c) {
    // Maps each single-value option to the member it fills, so a new one needs just a member and a
    // line here. The pointers lead into c and are used only during this call.
    const std::map<std::string, std::optional<std::string>*> values = {{"-o", &c.outputFile},
                                                                       {"--queue", &c.queue},
                                                                       {"--picture", &c.picture},
                                                                       {"--profile", &c.profile},
                                                                       {"--gamma", &c.gamma},
                                                                       {"--inks", &c.inks},
                                                                       {"--test-colour", &c.testColour},
                                                                       {"--cgats", &c.cgats},
                                                                       {"--ink-file", &c.inkFile},
                                                                       {"--information", &c.information},
                                                                       {"--date", &c.date}};
    nj4::cli::OptionReader in(args);
    while (in.next()) {
        const std::string& a = in.arg();
        if (a == "--mail") {
            c.mail = true;
        } else if (a == "--quiet") {
            c.quiet = true;
        } else if (a == "--set" || a == "--request" || values.count(a)) {
            // The value is taken before the option test below, and a missing one is an error.
            const auto value = in.value();
            if (!value) return a + " needs a value";
            const std::string& v = *value;
            if (a == "--set")
                c.sets.push_back(v);
            else if (a == "--request")
                c.request.push_back(v);
            else
                *values.at(a) = v;
        } else if (in.isOption()) {
            // Checked before the plain arguments, so a mistyped option is reported as such and
            // does not become the chart's name or operand.
            return "unknown option '" + a + "'";
        } else if (c.name.empty()) {
            // The first plain argument is the chart and the second its operand, if the chart takes
            // one. "saved-patches a.INK b" therefore stops at b, and "ramps x" stops at x.
            c.name = a;
        } else if (needsOperand(c.name) && c.operand.empty()) {
            c.operand = a;
        } else {
            return "unexpected argument '" + a + "'";
        }
    }
    if (c.name.empty()) return "no chart named";
    // An operand given as empty text counts as missing too.
    if (needsOperand(c.name) && c.operand.empty()) return c.name + " needs its argument";
    // Each names a destination for the same job, and runChart would let the queue clear the file
    // name.
    if (c.outputFile && c.queue) return "-o and --queue exclude each other";
    return "";
}

// The request fields given as LABEL=TEXT into the stored request.
std::string storeRequestFields(const std::vector<std::string>& fields) {
    // Without --request the stored request is neither read nor rewritten.
    if (fields.empty()) return "";
    // Starts from what is stored, so fields not named on the command line keep their earlier text;
    // with nothing stored it starts from an empty request.
    cal::ProfileRequest r = cal::loadStoredRequest(nj4::platform::userFolder()).value_or(cal::ProfileRequest{});
    for (const std::string& f : fields) {
        const auto eq = f.find('=');
        // Sheet labels end in a colon: "CY=Oslo" is looked up as "CY:". Without "=" substr takes
        // the whole text, so a bare "CY" would find its field too, which is why the check below
        // tests eq as well.
        const std::string label = f.substr(0, eq) + ":";
        int field = -1;
        for (int i = 0; i < cal::kRequestFields; ++i)
            if (label == cal::requestLabel(cal::RequestField(i))) field = i;
        if (eq == std::string::npos || field < 0)
            return "--request takes LABEL=TEXT with a sheet label, not '" + f + "'";
        // Only the first "=" separates, so "RS=a=b" stores "a=b". A label given twice keeps the
        // later text.
        r.set(cal::RequestField(field), f.substr(eq + 1));
    }
    // Reached only when all fields were accepted; one bad field leaves the stored request as it
    // was.
    cal::storeRequest(nj4::platform::userFolder(), r);
    return "";
}

using Command = std::function<cal::CommandResult(cal::CalibrationSession&)>;

// Turns a chart name into a call that needs nothing but the session. Commands with a layout or ink
// set parameter are wrapped in lambdas that fix it, so runChart can treat all charts alike. An
// unknown name gives nullopt.
std::optional<Command> commandFor(const std::string& name) {
    using L = cal::PatchLayout;
    using S = cal::CombinationSet;
    const std::map<std::string, Command> commands = {
        {"test-page", cal::printTestPage},
        {"ramps", cal::printLinearCurveTest},
        {"single-ramp", cal::printSingleRamp},
        {"patches", [](auto& s) { return cal::printColorPatches(s, L::Cube4); }},
        {"patches-5", [](auto& s) { return cal::printColorPatches(s, L::Cube5); }},
        {"patches-6", [](auto& s) { return cal::printColorPatches(s, L::Cube6); }},
        {"combinations-cmyk", [](auto& s) { return cal::printCombinations(s, S::Cmyk); }},
        {"combinations-cmykorgr", [](auto& s) { return cal::printCombinations(s, S::CmykOrGr); }},
        {"combinations-cmykorgrrdbl", [](auto& s) { return cal::printCombinations(s, S::CmykOrGrRdBl); }},
        {"swatches", cal::printSwatches},
        {"profile-sheet", cal::printProfileSheet},
        {"custom-profile-1", cal::printCustomProfilePart1},
        {"custom-profile-2", cal::printCustomProfilePart2},
        {"saved-patches", cal::printSavedPatches},
        {"ink-mixture", cal::calcInkMixture},
    };
    // The map is local, so the caller gets a copy of the command.
    const auto it = commands.find(name);
    if (it == commands.end()) return std::nullopt;
    return it->second;
}

// The dialog's questions, answered from the command line.
std::shared_ptr<cal::PresetAnswersUi> answers(const ChartArgs& c,
                                              std::shared_ptr<nj4::platform::UserInteraction> messages) {
    // Answers are filed under the wording of the question, so these strings must stay equal to the
    // titles the print commands ask with. Questions without an answer here are left to
    // PresetAnswersUi and the message object given to it.
    auto ui = std::make_shared<cal::PresetAnswersUi>(std::move(messages));
    // A run has one file to pick for input: the saved patch file, or else the profile. Without
    // --profile the answer is an empty name.
    const std::string picker = c.name == "saved-patches" ? "Load Ink Image to Print" : "Select Profile File";
    ui->setFile(picker, c.name == "saved-patches" ? c.operand : c.profile.value_or(""));
    if (c.information) ui->setFile("Save Profile Information", *c.information);
    // Set only when given, unlike the ink combination and the test colour below, which get the
    // defaults "A" and "0".
    if (c.gamma) ui->setInput("Enter Gamma", *c.gamma);
    ui->setInput("Enter Ink Combination", c.inks.value_or("A"));
    ui->setInput("testcolor", c.testColour.value_or("0"));
    if (c.name == "ink-mixture") ui->setInput("Calculate Ink Separation", c.operand);
    // With --mail no answer is filed for this question; without it the answer is No.
    if (!c.mail) ui->setConfirmation("Do you Want to Email", nj4::platform::Button::No);
    return ui;
}

// Messages the print commands show, on stderr (information on stdout).
class CommandLineMessages : public nj4::platform::HeadlessUi {
public:
    using nj4::platform::HeadlessUi::messageBox;
    // Shows the text and leaves the choice of button to the base class, which receives the
    // original text, not the changed copy.
    nj4::platform::Button messageBox(nj4::platform::MessageKind kind, const std::string& text,
                                     nj4::platform::Buttons buttons, nj4::platform::Button def) override {
        std::string lines = text;
        // A carriage return alone would move a terminal back to the start of the line and
        // overwrite it; "A\rB" is shown as two lines.
        for (char& ch : lines)
            if (ch == '\r') ch = '\n';
        std::fprintf(kind == nj4::platform::MessageKind::Information ? stdout : stderr, "%s\n", lines.c_str());
        return nj4::platform::HeadlessUi::messageBox(kind, text, buttons, def);
    }
};

// Runs in a fixed order: parse, find the chart, store request fields, build the settings, set up
// driver and session, print, then turn the result into an exit code. Wrong arguments end in
// kExitUsage, exceptions and failed jobs in kExitFailed.
int runChart(const std::vector<std::string>& args) {
    // Only the first argument is tested, so help must be asked for before anything else.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s", kUsage);
        return kExitOk;
    }
    ChartArgs c;
    if (const auto error = parseArgs(args, c); !error.empty()) return usage(error);
    const auto command = commandFor(c.name);
    // Settled before the try block, so a mistyped chart name changes no stored request and loads
    // no plug-in.
    if (!command) return usage("no chart named '" + c.name + "'");
    try {
        // The request is saved before the chart runs, so it stays stored even if the settings
        // below are refused or the print fails.
        if (const auto error = storeRequestFields(c.request); !error.empty()) return usage(error);
        // The host's settings, as the plug-in hands them to any job.
        nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
        session.applyHostSettings();
        // Later steps override earlier ones in this record: the host's settings, then --set in the
        // order given, then -o or --queue. An OutputFile set through --set thus gives way to -o.
        PluginData data = session.data();
        if (const auto error = nj4::ApplyAssignments(data, c.sets); !error.empty()) return usage(error);
        if (c.outputFile) {
            if (auto e = nj4::SetPluginDataField(data, "OutputFile", *c.outputFile); !e.empty()) return usage(e);
        }
        if (c.queue) {
            const auto index = nj4::cli::QueueIndex(*c.queue);
            if (!index) return usage("no print queue '" + *c.queue + "' (see 'novajet4 queues')");
            // The file name is emptied too, because the host's settings or --set may have left one
            // beside the chosen queue.
            data.PrinterIndex = *index;
            data.OutputFile[0] = 0;
        }
        // Done before the driver is created and the environment is read for its switches. It
        // overrides a value the user has exported.
        if (c.quiet) setenv(nj4::status::kStatusModeVariable, "quiet", 1);

        nj4::Driver d;
        d.Switches = nj4::switchesFromEnvironment().switches;
        // The driver receives the finished record with its size, so changes to data after this
        // line are not part of what was handed over.
        nj4::SetPluginData(d.Data, &data, sizeof data);
        auto messages = std::make_shared<CommandLineMessages>();
        messages->setQuiet(true);
        d.UiOverride = answers(c, messages);

        // The session works on d, which is declared first and therefore outlives it. The members
        // set below must be in place before the command runs.
        cal::CalibrationSession s(d);
        s.service = cal::loadProfileService(nj4::platform::userFolder());
        if (c.date) s.today = *c.date;
        // Presets what a dialog would remember from an earlier step: the information file and the
        // picked profile. The same names are also filed as answers to the file questions.
        if (c.information) s.lastInformationFile = *c.information;
        if (c.profile) s.lastPickedProfile = *c.profile;
        std::string failure;
        if (c.picture) {
            // The picture is a variant with a type per kind of chart; the generic lambda lets
            // overload resolution pick the matching writeChartView. Capturing by reference is fine
            // because c outlives the session.
            s.instead = [&](const cal::ChartPicture& chart) {
                std::visit([&](const auto& p) { cal::writeChartView(*c.picture, p); }, chart);
            };
        }
        if (c.cgats)
            s.describePatches = [&](const std::string& text) { nj4::platform::writeFileAtomically(*c.cgats, text); };
        // Like the hooks above, set only when its option was given.
        if (c.inkFile) s.toClipboard = [&](const cal::InkPicture& p) { cal::writeInkBitmapFile(*c.inkFile, p); };

        const cal::CommandResult result = (*command)(s);
        // Cancelled and Refused return without a message from here, and Refused gives the usage
        // code without printing the usage text. Only Printed goes on to the file check.
        switch (result) {
        case cal::CommandResult::Printed: break;
        case cal::CommandResult::Cancelled: return kExitFailed;
        case cal::CommandResult::Refused: return kExitUsage;
        case cal::CommandResult::Failed:
            std::fprintf(stderr, "novajet4 chart: the print job failed\n");
            return kExitFailed;
        }
        std::error_code ec;
        // A command can report success without a file, so one asked for with -o is looked for. Two
        // cases are left out: --picture draws the chart instead of printing it, and ink-mixture
        // calculates amounts. With ec, exists reports an error as false and does not throw.
        if (!c.picture && c.outputFile && c.name != "ink-mixture" && !std::filesystem::exists(*c.outputFile, ec)) {
            std::fprintf(stderr, "novajet4 chart: the printer file %s was not written\n", c.outputFile->c_str());
            return kExitFailed;
        }
        return kExitOk;
    } catch (const std::exception& e) {
        // Catches whatever the steps above throw, such as a picture or CGATS file that cannot be
        // written, and reports it as one line.
        std::fprintf(stderr, "novajet4 chart: %s\n", e.what());
        return kExitFailed;
    }
}

}  // namespace

// The arguments runChart receives start after the word "chart": the parser takes the first plain
// one as the chart's name.
NJ4_COMMAND(chart, "print a test page, patch chart or profile sheet", runChart);
