// novajet4 gui gma-editor [--profile P] [--hue H] [--picture IMAGE]: the
// gamut-mapping editor for a profile file (a bare name is looked for in the
// host's profile folder), showing hue H (degrees) first, with IMAGE as the
// working image of its image preview.
#include <QImage>

#include <filesystem>
#include <iostream>
#include <string>

#include "Drivers/Gamut/tools/make_gma_form.h"
#include "command.h"
#include "gui_forms.h"
#include "host_folders.h"

namespace {

// Bad arguments exit with 2, while a profile or picture that cannot be found or read exits with 1,
// both before the editor opens.
int openGmaEditor(const nj4::cli::GuiArgs& args) {
    std::filesystem::path profile;
    std::string pictureFile;
    int hue = 0;
    for (std::size_t i = 0; i < args.rest.size(); ++i) {
        const std::string& a = args.rest[i];
        // An option given last, without its value, matches none of the branches below and is
        // reported as an unknown argument.
        const bool hasValue = i + 1 < args.rest.size();
        if (a == "--profile" && hasValue) {
            profile = args.rest[++i];
        } else if (a == "--picture" && hasValue) {
            pictureFile = args.rest[++i];
        } else if (a == "--hue" && hasValue) {
            try {
                // The index moves on before stoi can throw, so args.rest[i] in the handler is the
                // rejected value and not "--hue".
                hue = std::stoi(args.rest[++i]);
            } catch (const std::exception&) {
                std::cerr << "novajet4 gui gma-editor: --hue needs a whole number of degrees, not '" << args.rest[i]
                          << "'\n";
                return nj4::cli::kExitUsage;
            }
        } else {
            std::cerr << "novajet4 gui gma-editor: unknown argument '" << a
                      << "' (use --profile FILE, --hue DEGREES, --picture IMAGE)\n";
            return nj4::cli::kExitUsage;
        }
    }
    // Only a bare name is looked up in the Profiles folder, and a file of that name in the current
    // folder wins. A path with a folder part is taken as it stands.
    if (!profile.empty() && !std::filesystem::exists(profile) && !profile.has_parent_path())
        profile = std::filesystem::path(nj4::cli::DataFolder()) / "Profiles" / profile;
    // Without --profile the path stays empty, passes this check and goes to the editor like that.
    if (!profile.empty() && !std::filesystem::exists(profile)) {
        std::cerr << "novajet4 gui gma-editor: no profile file " << profile << "\n";
        return nj4::cli::kExitFailed;
    }
    nj4::ColourPicture picture;
    if (!pictureFile.empty()) {
        const QImage image(QString::fromStdString(pictureFile));
        if (image.isNull()) {
            std::cerr << "novajet4 gui gma-editor: cannot read the picture " << pictureFile << "\n";
            return nj4::cli::kExitFailed;
        }
        picture = nj4::ColourPictureFromImage(image);
    }
    // The editor gets a null pointer when there is no working image. Otherwise it gets the address
    // of a local, which is valid only until this function returns.
    nj4::EditGamutMappings(profile, hue, 0, picture.empty() ? nullptr : &picture);
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_GUI_FORM("gma-editor", "the gamut-mapping editor", openGmaEditor);
