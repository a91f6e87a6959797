// What the GMA windows and the sample wizard take from the GMA preview they
// hang off: the preview picture's soft proof under any GmaSettings (display
// colours for the screen, Lab bytes for print), the unadjusted picture, the
// profile, and the profile's print modes. The working record of the colour
// core is the preview's; every call here leaves it as it found it.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "Drivers/Gamut/colour_picture.h"
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/palette_preview.h"

namespace nj4 {

// The method of the record that marks the window of the unadjusted picture.
inline constexpr std::int32_t kOriginalMethod = -1;

class SoftProofSource {
public:
    SoftProofSource(ColourCore& core, PreviewState& preview) : core_(core), preview_(preview) {}

    bool hasPicture() const { return preview_.hasPicture(); }
    int width() const { return preview_.width; }
    int height() const { return preview_.height; }
    // The soft proof in display colours under `g`; nothing without a picture.
    std::optional<ColourPicture> proof(const GmaSettings& g);
    // The picture without gamut mapping, in display colours.
    std::optional<ColourPicture> original();
    // The soft proof under `g` as Lab bytes (L * 2.55, a + 128, b + 128) for print.
    std::optional<ColourPicture> labProof(const GmaSettings& g);
    // Any display picture as Lab bytes (the header and the labels of a sheet).
    ColourPicture toLab(const ColourPicture& display) { return PictureToLab(core_.colour, display); }

    const GmaSettings& working() const { return core_.gma.working; }
    const std::filesystem::path& profile() const { return core_.gma.profileFile; }
    // The host's sheet width in millimetres (0: none handed over).
    double sheetWidthMm() const { return preview_.mediaWidth / 1000.0; }
    ColourCore& core() { return core_; }

private:
    // Runs `render` under `g` and puts the working record and the palette back.
    template <class Render>
    auto under(const GmaSettings& g, Render render);

    ColourCore& core_;
    PreviewState& preview_;
};

// The records of the profile's print modes in list order, each read from the
// first section with its description (as choosing it in the print-mode list
// does). A missing file gives none.
std::vector<GmaSettings> PrintModeRecords(const std::filesystem::path& profile);

}  // namespace nj4
