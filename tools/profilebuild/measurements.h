// Colour measurements of a printed patch chart, as colour instruments and
// profiling tools write them: CGATS text (".ti3", CGATS.17) with keywords, a
// BEGIN_DATA_FORMAT list of field names and BEGIN_DATA rows.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nj4::profilebuild {

// A measurement file that cannot be used; the message names the file and line.
class MeasurementError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMaxInks = 6;

struct Patch {
    std::string id;                      // SAMPLE_ID, or the row number when the file has none
    std::array<double, kMaxInks> ink{};  // ink amounts in percent (0..100), unused inks 0
    std::array<double, 3> xyz{};         // CIE XYZ as measured (Y of a perfect white = 100)
    std::array<double, 3> lab{};         // CIE L*a*b* (D50)
    int line = 0;                        // line of the row in the file
};

struct MeasurementSet {
    std::string source;                 // file name, for messages
    std::vector<std::string> inkNames;  // e.g. CMYK_C CMYK_M CMYK_Y CMYK_K
    std::vector<Patch> patches;
    std::string descriptor;  // DESCRIPTOR keyword, if any
    int inkCount() const { return static_cast<int>(inkNames.size()); }
};

// One line of CGATS text cut into words: blanks separate them, a
// double-quoted word may hold blanks, "#" starts a comment.
std::vector<std::string> splitCgatsWords(const std::string& line);

// Reads a measurement file; throws MeasurementError.
MeasurementSet readMeasurements(const std::filesystem::path& file);
// Parses CGATS text; `source` names it in messages.
MeasurementSet parseMeasurements(const std::string& text, const std::string& source);

}  // namespace nj4::profilebuild
