// A printer profile file: its gamut, GMA sections, curves, search and info
// records, loaded as a job loads it (without its ink table).
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "fuzz/fuzz_support.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = nj4::fuzz::InputFile(data, size, "fuzz.icc");
    // One core serves every input of the process, so whatever a profile puts into it must be taken
    // out again before the next run.
    static auto core = std::make_unique<nj4::ColourCore>();
    nj4::ProfileState profile;
    try {
        nj4::LoadProfile(profile, *core, file.string(), false, 0.0, nj4::fuzz::ScratchFolder());
        nj4::fuzz::Use(profile);
    } catch (const std::exception&) {}
    // Stands after the catch so that it also runs when the load threw halfway.
    nj4::UnloadProfile(profile, *core);
    try {
        // The same bytes again, now as plain INI text. Each section name is tried as a GMA section
        // from fresh defaults, so no value carries over from the section before; an exception
        // skips the remaining sections.
        const auto ini = nj4::platform::IniFile::fromText(std::string(reinterpret_cast<const char*>(data), size));
        for (const std::string& section : ini.sections()) {
            nj4::GmaSettings g = nj4::DefaultGmaSettings();
            nj4::LoadGmaSection(g, section, ini);
            nj4::fuzz::Use(g);
        }
    } catch (const std::exception&) {}
    try {
        // Both readers share one try: the info lines are reached only if the search info did not
        // throw.
        nj4::fuzz::Use(nj4::ReadProfileSearchInfo(file, nj4::UcrSettings{}));
        nj4::fuzz::Use(nj4::ProfileInfoLines(file));
    } catch (const std::exception&) {}
    return 0;
}
