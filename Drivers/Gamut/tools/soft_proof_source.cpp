#include "Drivers/Gamut/tools/soft_proof_source.h"

#include <map>
#include <string>

#include "Drivers/Gamut/profile_keys.h"
#include "platform/ini.h"

namespace nj4 {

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
    ResetPreviewPalette(preview_, core_.colour);
    auto picture = RenderPreview(preview_, 0, 0);
    RemapPreviewPalette(preview_, core_);
    return picture;
}

std::optional<ColourPicture> SoftProofSource::labProof(const GmaSettings& g) {
    return under(g, [&] { return RenderMappedLab(preview_, core_, g); });
}

std::vector<GmaSettings> ProfilePrintModes(const std::filesystem::path& profile) {
    std::vector<GmaSettings> modes;
    if (profile.empty() || !std::filesystem::exists(profile)) return modes;
    const platform::IniFile ini(profile);
    std::map<std::string, std::string> firstWithDescription;
    for (int i = 0; i <= kLastPrintModeSection; ++i) {
        const std::string section = profile_keys::IntentGmaSection(i);
        const std::string desc = ini.readString(section, profile_keys::kGmaDescription, "");
        if (desc.empty()) continue;
        firstWithDescription.try_emplace(desc, section);
        GmaSettings g = DefaultGmaSettings();
        LoadGmaSection(g, firstWithDescription[desc], ini);
        modes.push_back(g);
    }
    return modes;
}

}  // namespace nj4
