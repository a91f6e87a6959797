/*
 * Turns the places of a patch chart into CGATS text that gives the ink percentages of each printed
 * patch. The ink code is resolved twice: as a bit mask that chooses the columns, and as a list
 * that says which ink takes each of the three amounts. Both must agree, as an ink outside CMYK
 * that only the list knew would get no column. Data rows are built before the text is finished
 * because their count is written ahead of them.
 */
#include "Drivers/calibration/patch_description.h"

#include <array>
#include <cstdio>

#include "Drivers/calibration/combination_chart.h"
#include "Drivers/separation/spot_inks.h"

namespace nj4::calibration {

namespace {

constexpr int kCyanMagentaYellowCode = 0;
constexpr int kBlackCode = 1;
// Field order of the ink columns: C, M, Y, K first (as colour instruments
// and profiling tools expect), further inks after them.
constexpr std::array<int, 8> kFieldOrder = {1, 2, 3, 0, 4, 5, 6, 7};
constexpr const char* kInkLetters = "KCMYOGRB";

// Bit n stands for letter n of kInkLetters, so 0x0E is C, M and Y and 0x01 is K.
std::uint8_t maskOfCode(std::uint8_t code) {
    if (code == kCyanMagentaYellowCode) return 0x0E;
    if (code == kBlackCode) return 0x01;
    return SpotMask(code);
}

const char* layoutName(PatchLayout layout) {
    switch (layout) {
    case PatchLayout::Cube4: return "4 x 4 x 4 patch chart with its dark end";
    case PatchLayout::Cube5: return "5 x 5 x 5 patch chart";
    case PatchLayout::Cube6: return "6 x 6 x 6 patch chart";
    }
    return "patch chart";
}

}  // namespace

std::vector<int> inksOfCode(std::uint8_t code) {
    // The top bit is dropped before the code is compared, so 0x81 is read as code 1.
    code &= 0x7F;
    if (code == kCyanMagentaYellowCode) return {1, 2, 3};
    if (code == kBlackCode) return {0, -1, -1};
    const std::uint8_t mask = SpotMask(code);
    std::vector<int> inks;
    // The lowest set bits win when a mask names more than three inks; the padding below keeps
    // three entries, which patchDescription indexes without checking the size.
    for (int bit = 0; bit < 8 && inks.size() < 3; ++bit)
        if (mask & (1 << bit)) inks.push_back(bit);
    while (inks.size() < 3) inks.push_back(-1);
    return inks;
}

std::string sampleLocation(int row, int column) {
    std::string letters;
    // Base 26 without a zero digit, hence the r - 1: row 25 gives Z, row 26 gives r = 27, then 1,
    // so AA.
    for (int r = row + 1; r > 0; r = (r - 1) / 26) letters.insert(letters.begin(), char('A' + (r - 1) % 26));
    return letters + std::to_string(column + 1);
}

std::string patchDescription(const std::vector<PatchPlace>& places, std::uint8_t code, PatchLayout layout) {
    code &= 0x7F;
    const std::vector<int> inks = inksOfCode(code);
    // The fields: C, M, Y, K always, then the chart's other inks.
    std::uint8_t used = maskOfCode(code) | 0x0F;
    std::vector<int> channels;
    for (int ch : kFieldOrder)
        if (used & (1 << ch)) channels.push_back(ch);
    std::string prefix;
    for (int ch : channels) prefix += kInkLetters[ch];

    std::string text = "CGATS.17\n";
    text += "ORIGINATOR \"NovaJet 4 driver\"\n";
    text += std::string("DESCRIPTOR \"") + layoutName(layout) + ", ink code " + std::to_string(code) + " (" +
            inkLetters(maskOfCode(code)) + ")\"\n";
    text += "KEYWORD \"SAMPLE_LOC\"\n";
    text += "NUMBER_OF_FIELDS " + std::to_string(2 + channels.size()) + "\n";
    text += "BEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_LOC";
    for (int ch : channels) text += " " + prefix + "_" + kInkLetters[ch];
    text += "\nEND_DATA_FORMAT\n";

    std::vector<std::string> rows;
    for (const PatchPlace& p : places) {
        if (p.empty) continue;
        std::array<int, 8> amount{};
        const std::uint8_t a[3] = {p.amounts.a0, p.amounts.a1, p.amounts.a2};
        for (int i = 0; i < 3; ++i)
            if (inks[i] >= 0) amount[inks[i]] = a[i];
        // Numbers count only printed patches, so they run on without gaps past empty squares.
        std::string row = std::to_string(rows.size() + 1) + " " + sampleLocation(p.row, p.column);
        for (int ch : channels) {
            char value[16];
            std::snprintf(value, sizeof value, " %.3f", amount[ch] * 100.0 / 255.0);
            row += value;
        }
        rows.push_back(row);
    }
    text += "NUMBER_OF_SETS " + std::to_string(rows.size()) + "\nBEGIN_DATA\n";
    for (const std::string& row : rows) text += row + "\n";
    text += "END_DATA\n";
    return text;
}

}  // namespace nj4::calibration
