// Profiles damaged in the ways a user meets, each with the message the
// driver gives for it, word for word. Used to check that the reason reaches
// the user of every host.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nj4::test {

struct DamagedProfile {
    std::string name;            // file name in the folder
    std::filesystem::path file;  // where it was written
    std::string message;         // what the driver says about it
};

// Writes the damaged profiles into `folder` (created when missing).
inline std::vector<DamagedProfile> WriteDamagedProfiles(const std::filesystem::path& folder) {
    struct Text {
        const char* name;
        const char* ini;
        std::string message;  // "{file}" stands for the profile's path
    };
    const Text texts[] = {
        {"BrokenGamut.icc", "[Profile Info]\nProfile_Desc=Broken gamut\n[GBD]\nCOUNT=1\n0=!!!!\n",
         "The gamut boundary (section GBD) is damaged: Invalid base64 data: character '!' outside the alphabet at "
         "position 0"},
        {"DarkWhite.icc", "[Profile Info]\nProfile_Desc=Dark white\n[WhitePoint]\nXn=0.9\nYn=0\nZn=0.8\n",
         "The WhitePoint of profile {file} needs a positive Yn and numbers for Xn and Zn"},
    };
    std::filesystem::create_directories(folder);
    std::vector<DamagedProfile> out;
    for (const Text& t : texts) {
        const std::filesystem::path file = folder / t.name;
        std::ofstream(file, std::ios::binary) << t.ini;
        std::string message = t.message;
        if (const auto at = message.find("{file}"); at != std::string::npos) message.replace(at, 6, file.string());
        out.push_back({t.name, file, message});
    }
    return out;
}

}  // namespace nj4::test
