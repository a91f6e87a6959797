/*
 * Writes the coverage page by walking a fixed ink table and taking each percentage from the labels
 * the CoverageView has already formatted.
 */
#include "coverage_report.h"

#include <array>

#include "format_text.h"

namespace nj4::status {

namespace {
struct InkLabel {
    int channel;
    const char* name;
};
constexpr std::array<InkLabel, kInkChannels> kPageOrder{{
    {kInkCyan, "Cyan"},
    {kInkMagenta, "Magenta"},
    {kInkYellow, "Yellow"},
    {kInkBlack, "Black"},
    {kInkOrange, "Orange"},
    {kInkGreen, "Green"},
    {kInkRed, "Red"},
    {kInkBlue, "Blue"},
}};
}  // namespace

std::string coverageReport(const CoverageView& coverage, int separationInks) {
    std::string text = "Ink Coverage\n";
    for (const InkLabel& ink : kPageOrder) {
        // Tests the channel number, not the place in the table, so the page order can differ from
        // the channel order. With no inks the heading stands alone.
        if (ink.channel >= separationInks) continue;
        text += formatText("  %-8s %s\n", ink.name, coverage.percentLabels()[ink.channel].c_str());
    }
    return text;
}

}  // namespace nj4::status
