// The descriptive lines of a profile ("Profile Info") that the profile lists
// show, tab-separated.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nj4 {

std::vector<std::string> ProfileInfoLines(const std::filesystem::path& profile);

}  // namespace nj4
