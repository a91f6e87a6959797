// novajet4 gui gma-windows [PICTURE] [--profile P] [--cascade] [--large]: the
// GMA window list over the soft proof of PICTURE (the preview's test picture
// without one), filled with a window for every print mode of the profile (the
// four presets when it has none) and the original, tiled (or cascaded), small
// (or large).
// novajet4 gui sample-wizard [PICTURE] [--profile P]: the sample print
// wizard over the same windows (--page intro|tiles|header|layout|print).
// novajet4 gui colour-graph [--profile P] [--hue H]: the per-hue parameter
// graph of the profile's first print mode.
// All three open in this process; nothing is printed from them.
#include <QImage>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/palette_preview.h"
#include "Drivers/Gamut/tools/colour_graph_form.h"
#include "Drivers/Gamut/tools/gma_preview_edit.h"
#include "Drivers/Gamut/tools/lab_image_print.h"
#include "Drivers/Gamut/tools/print_wizard_form.h"
#include "Drivers/Gamut/tools/sample_layout.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"
#include "Drivers/Gamut/tools/window_holder_form.h"
#include "Drivers/plugin/gma_preview_choice.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/ui/window_host.h"
#include "command.h"
#include "gui_forms.h"
#include "platform/system.h"

namespace {

struct WindowsArgs {
    std::string picture, profile;
    bool cascade = false, large = false;
    double hue = 0;
};

WindowsArgs parseWindowsArgs(const std::string& form, const std::vector<std::string>& rest) {
    WindowsArgs a;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--profile" && i + 1 < rest.size())
            a.profile = rest[++i];
        else if (arg == "--hue" && i + 1 < rest.size())
            a.hue = std::stod(rest[++i]);
        else if (arg == "--cascade")
            a.cascade = true;
        else if (arg == "--large")
            a.large = true;
        else if (!arg.starts_with("--") && a.picture.empty())
            a.picture = arg;
        else
            throw std::invalid_argument(form + " takes [PICTURE] --profile P --cascade --large, not " + arg);
    }
    return a;
}

// The colour core over the profile and the preview over the picture.
struct Preview {
    nj4::ColourCore core;
    nj4::PreviewState state;
    std::unique_ptr<nj4::SoftProofSource> source;

    explicit Preview(const WindowsArgs& a) {
        const auto profile = nj4::cli::guiProfileFile(a.profile);
        if (!profile.empty()) nj4::LoadProfileGma(core, profile);
        nj4::ColourPicture picture = nj4::GmaTestPicture();
        if (!a.picture.empty()) {
            const QImage image(QString::fromStdString(a.picture));
            if (image.isNull()) throw std::runtime_error("cannot read the picture " + a.picture);
            picture = nj4::PictureFromImage(image);
        }
        nj4::SetPreviewImage(state, core.colour, picture, nj4::kPreviewFitSize, nj4::kPreviewFitSize);
        nj4::RemapPreviewPalette(state, core);
        source = std::make_unique<nj4::SoftProofSource>(core, state);
    }
};

void fillList(nj4::TFWINDOWHOLDER& list, Preview& preview, bool cascade, bool large) {
    list.AddAllPrintModes();  // asks nothing while the list is empty
    list.AddOriginal(preview.core.gma.working);
    if (large) list.SetAllSmall(false);
    if (cascade)
        list.CascadeWindows();
    else
        list.TileWindows();
}

template <class Open>
int runForm(const char* form, const nj4::cli::GuiArgs& args, Open open) {
    try {
        const WindowsArgs a = parseWindowsArgs(form, args.rest);
        if (!nj4::ui::WindowsAvailable()) return nj4::cli::kExitFailed;
        Preview preview(a);
        open(a, preview);
        return nj4::cli::kExitOk;
    } catch (const std::exception& e) {
        std::cerr << "novajet4 gui " << form << ": " << e.what() << "\n";
        return nj4::cli::kExitUsage;
    }
}

int openGmaWindows(const nj4::cli::GuiArgs& args) {
    return runForm("gma-windows", args, [](const WindowsArgs& a, Preview& preview) {
        nj4::TFWINDOWHOLDER list(*preview.source, nj4::platform::hostProgramFolder());
        list.show();  // the panel gets its width before the windows are placed
        fillList(list, preview, a.cascade, a.large);
        nj4::ui::RunModal(list);
    });
}

int openSampleWizard(const nj4::cli::GuiArgs& args) {
    return runForm("sample-wizard", args, [](const WindowsArgs&, Preview& preview) {
        nj4::TFWINDOWHOLDER list(*preview.source, nj4::platform::hostProgramFolder());
        fillList(list, preview, false, false);
        nj4::Tfprintwiz wizard(*preview.source, list.visibleRecords(),
                               nj4::NextSampleFile(nj4::platform::hostProgramFolder()), {},
                               nj4::platform::hostProgramFolder());
        nj4::ui::RunModal(wizard);
    });
}

int openColourGraph(const nj4::cli::GuiArgs& args) {
    return runForm("colour-graph", args, [](const WindowsArgs& a, Preview& preview) {
        const auto modes = nj4::PrintModeRecords(preview.core.gma.profileFile);
        const nj4::GmaSettings g = modes.empty() ? preview.core.gma.working : modes.front();
        nj4::TFCOLORGRAPH graph(preview.core.colour);
        graph.ShowGraph(g, nj4::NearestAnchor(g, int(a.hue)));
        nj4::ui::RunModal(graph);
    });
}

}  // namespace

NJ4_GUI_FORM("gma-windows", "the GMA window list over a picture's soft proof", openGmaWindows);
NJ4_GUI_FORM("sample-wizard", "the GMA sample print wizard", openSampleWizard);
NJ4_GUI_FORM("colour-graph", "the per-hue parameters of a print mode", openColourGraph);
