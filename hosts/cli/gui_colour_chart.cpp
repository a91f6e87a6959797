// novajet4 gui colour-chart [--hue H] [--profile P]: the custom colour chart
// window over a profile's printer gamut (the current settings' profile when
// none is given), opened in this process.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/tools/colour_chart_form.h"
#include "Drivers/ui/window_host.h"
#include "command.h"
#include "gui_forms.h"
#include "platform/system.h"
#include "profile_info.h"

namespace {

struct ChartArgs {
    double hue = 0;
    std::string profile;
};

ChartArgs parseChartArgs(const std::vector<std::string>& rest) {
    ChartArgs a;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if ((arg == "--hue" || arg == "--profile") && i + 1 < rest.size()) {
            const std::string& value = rest[++i];
            if (arg == "--profile")
                a.profile = value;
            else {
                std::size_t used = 0;
                a.hue = std::stod(value, &used);
                if (used != value.size() || a.hue < 0 || a.hue > 360)
                    throw std::invalid_argument("--hue needs degrees from 0 to 360, not " + value);
            }
        } else
            throw std::invalid_argument("colour-chart takes --hue H and --profile P, not " + arg);
    }
    return a;
}

int openColourChart(const nj4::cli::GuiArgs& args) {
    try {
        const ChartArgs a = parseChartArgs(args.rest);
        auto core = std::make_unique<nj4::ColourCore>();
        const auto profile = nj4::cli::guiProfileFile(a.profile);
        if (!profile.empty()) nj4::LoadProfileGma(*core, profile);
        if (!nj4::ui::WindowsAvailable()) return nj4::cli::kExitFailed;
        nj4::Tfcolchart form(core->colour, core->gamut.printer, profile, nj4::platform::hostProgramFolder());
        form.setHue(a.hue);
        nj4::ui::RunModal(form);
        return nj4::cli::kExitOk;
    } catch (const std::exception& e) {
        std::cerr << "novajet4 gui colour-chart: " << e.what() << "\n";
        return nj4::cli::kExitUsage;
    }
}

}  // namespace

// The profile file: a bare name from the Profiles folder, a path, or the stored settings' profile; empty
// when there is none.
std::filesystem::path nj4::cli::guiProfileFile(const std::string& given) {
    const std::string name = given.empty() ? nj4::cli::readStoredSettings().profileName : given;
    if (name.empty()) return {};
    std::filesystem::path file = nj4::ResolveProfilePath(name, nj4::platform::hostProgramFolder());
    if (!std::filesystem::exists(file) && std::filesystem::exists(name)) file = name;
    if (!std::filesystem::exists(file)) throw std::runtime_error("the profile " + file.string() + " does not exist");
    return file;
}

NJ4_GUI_FORM("colour-chart", "the custom colour chart of one hue", openColourChart);
