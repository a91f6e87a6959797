/*
 * Renders the preview under settings that are borrowed for one call, and collects the settings of
 * a profile's print modes. The working record and the palette of the preview are shared state, so
 * proofs swap them in, render and swap them back.
 */
#include "Drivers/Gamut/tools/soft_proof_source.h"

#include <string>

#include "Drivers/Gamut/tools/gma_preview_edit.h"
#include "platform/ini.h"

namespace nj4 {

// The palette is derived from the working record, so it has to be remapped after each change of
// that record, both before rendering and after restoring.
template <class Render>
auto SoftProofSource::under(const GmaSettings& g, Render render) {
    const GmaSettings saved = core_.gma.working;
    core_.gma.working = g;
    RemapPreviewPalette(preview_, core_);
    auto result = render();
    core_.gma.working = saved;
    RemapPreviewPalette(preview_, core_);
    return result;
}

std::optional<ColourPicture> SoftProofSource::proof(const GmaSettings& g) {
    return under(g, [&] { return RenderPreview(preview_, 0, 0); });
}

std::optional<ColourPicture> SoftProofSource::original() {
    // The working record is untouched here, so remapping from it is enough to bring the palette
    // back.
    ResetPreviewPalette(preview_, core_.colour);
    auto picture = RenderPreview(preview_, 0, 0);
    RemapPreviewPalette(preview_, core_);
    return picture;
}

std::optional<ColourPicture> SoftProofSource::labProof(const GmaSettings& g) {
    return under(g, [&] { return RenderMappedLab(preview_, core_, g); });
}

std::vector<GmaSettings> PrintModeRecords(const std::filesystem::path& profile) {
    std::vector<GmaSettings> records;
    if (profile.empty() || !std::filesystem::exists(profile)) return records;
    const platform::IniFile ini(profile);
    const std::vector<PrintMode> modes = ProfilePrintModes(profile);
    for (const PrintMode& mode : modes) {
        // Fresh defaults for each mode keep values of the previous one from carrying over.
        GmaSettings g = DefaultGmaSettings();
        LoadGmaSection(g, ModeWithDescription(modes, mode.description)->section, ini);
        records.push_back(g);
    }
    return records;
}

}  // namespace nj4
