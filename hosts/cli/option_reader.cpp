/*
 * Strict number parsing for command options: text that is not a number to its last character is
 * refused.
 */
#include "hosts/cli/option_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace nj4::cli {

std::optional<long> wholeNumber(const std::string& text, long low, long high) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol reports overflow only through errno, hence the reset above; "12x" stops at the x and
    // is refused.
    if (*end || errno == ERANGE || v < low || v > high) return std::nullopt;
    return v;
}

std::optional<double> finiteNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace nj4::cli
