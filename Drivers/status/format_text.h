// printf-style formatting into a std::string.
#pragma once

#include <string>

namespace nj4::status {

[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

}  // namespace nj4::status
