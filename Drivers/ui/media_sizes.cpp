/*
 * Turns a picked list row into page dimensions in millimetres. A standard size is flattened into
 * tab-separated item text, and that same text is parsed back when a size is wanted, so the text
 * itself carries the dimensions and the two functions must agree on its layout. Roll widths are
 * found by row index instead. No state is kept beyond the constant tables.
 */
#include "Drivers/ui/media_sizes.h"

#include <cstdlib>

#include "Drivers/plugin/settings_record.h"

namespace nj4 {

// No entry is wider than it is high, so the stored order is the portrait one. "Custom" has null
// dimensions and must keep unit 0, which stops StandardSizeItemText from reading them.
const std::array<StandardSize, 42> kStandardSizes = {{
    {"ANSI A", "8.5", "11", 'i'},   {"ANSI B", "11", "17", 'i'},    {"ANSI C", "17", "22", 'i'},
    {"ANSI D", "22", "34", 'i'},    {"ANSI E", "34", "44", 'i'},    {"ISO A4", "210", "297", 'm'},
    {"ISO A3", "297", "420", 'm'},  {"ISO A2", "420", "594", 'm'},  {"ISO A1", "594", "840", 'm'},
    {"ISO A0", "841", "1189", 'm'}, {"Arch A", "9", "12", 'i'},     {"Arch B", "12", "18", 'i'},
    {"Arch C", "18", "24", 'i'},    {"Arch D", "24", "36", 'i'},    {"Arch E", "36", "48", 'i'},
    {"DIN A0", "881", "1229", 'm'}, {"DIN A1", "634", "881", 'm'},  {"DIN A2", "460", "634", 'm'},
    {"DIN A3", "337", "460", 'm'},  {"DIN A4", "250", "337", 'm'},  {"ISO B3", "353", "500", 'm'},
    {"ISO B2", "500", "707", 'm'},  {"ISO B1", "707", "1000", 'm'}, {"ISO B0", "1000", "1414", 'm'},
    {"E1", "30", "42", 'i'},        {"E2", "27", "39", 'i'},        {"E3", "26", "38", 'i'},
    {"GA 1", "19", "25", 'i'},      {"GA 2", "23", "35", 'i'},      {"GA 3", "24", "29", 'i'},
    {"GA 4", "25", "38", 'i'},      {"GA 5", "35", "45", 'i'},      {"GA 6", "20", "28", 'i'},
    {"GA 7", "22", "26", 'i'},      {"GA 8", "32", "44", 'i'},      {"GA 9", "36", "45", 'i'},
    {"GA 10", "40", "50", 'i'},     {"RA0", "860", "1220", 'm'},    {"RA1", "610", "860", 'm'},
    {"2A", "1189", "1682", 'm'},    {"COREL", "30", "30", 'i'},     {"Custom", nullptr, nullptr, 0},
}};

const std::array<const char*, 6> kRollWidthItems = {"24 Inch", "36 Inch", "42 Inch", "50 Inch", "54 Inch", "60 Inch"};

const std::array<const char*, 5> kInkSetItems = {"0.   4 Color CMYK", "1.   6 Color CMYK+Or+Gr",
                                                 "2.   6 Color CMYK+Lc+Lm", "3.   8 Color CMYK+Or+Gr+Lc+Lm",
                                                 "4.   8 Color CMYK+Lc+Lm+Mc+mM"};

const std::array<const char*, 6> kDotStyleItems = {"0.  N", "1.  K4", "2.  K5", "3.  V1", "4.  V2", "5.  V3"};

std::string StandardSizeItemText(const StandardSize& s) {
    if (!s.unit) return s.name;
    return std::string(s.name) + "\t" + s.width + "\t" + s.height + "\t" + s.unit;
}

// "ANSI A", 8.5, 11, i gives 215.9 x 279.4 in portrait and 279.4 x 215.9 in landscape.
std::optional<PageSize> SizeOfStandardItem(const std::string& itemText, bool portrait) {
    const auto tab = itemText.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    std::string parts[3];
    int n = 0;
    std::size_t start = tab + 1;
    // The last part has no tab behind it and runs to the end of the text. Text with fewer parts
    // leaves the loop early with n below 3 and is turned down afterwards.
    while (n < 3) {
        const auto next = itemText.find('\t', start);
        parts[n++] = itemText.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (next == std::string::npos) break;
        start = next + 1;
    }
    if (n != 3) return std::nullopt;
    const double factor = parts[2] == "i" ? 25.4 : 1.0;
    const double first = factor * std::strtod(parts[0].c_str(), nullptr);
    const double second = factor * std::strtod(parts[1].c_str(), nullptr);
    return portrait ? PageSize{first, second} : PageSize{second, first};
}

// C++ keeps the sign of the dividend in %, so the second + 6 is needed for indexes below -6: -8
// gives -2, then 4. The result is within 0..5 for negative rows too.
int RollWidthIndexOf(int listIndex) { return ((listIndex + 6) % 6 + 6) % 6; }

double RollWidthOf(int listIndex) { return kRollWidthsMm[RollWidthIndexOf(listIndex)]; }

}  // namespace nj4
