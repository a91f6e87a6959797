/*
 * Builds charts of inks overprinted at full strength. combinationList walks through the bit sets
 * of the chosen inks, drops those with more than three and gives each remaining one the direct-ink
 * pixel that prints it. BuildCombinationChart lays pixels out in rows below a header; it takes
 * them from the caller, so it does not depend on how the list was made.
 */
#include "Drivers/calibration/combination_chart.h"

#include <bit>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"
#include "Drivers/separation/spot_inks.h"

namespace nj4::calibration {

namespace {

constexpr int kPatchesPerRow = 16;
constexpr int kMaxInksPerPatch = 3;
constexpr int kCombinationCodeBase = 64;
constexpr std::uint8_t kRedAndBlue = 0xC0;  // channels 6 and 7, reached only through combinations

int inkBitsOf(CombinationSet set) {
    switch (set) {
    case CombinationSet::Cmyk: return 4;
    case CombinationSet::CmykOrGr: return 6;
    case CombinationSet::CmykOrGrRdBl: return 8;
    }
    return 0;
}

std::uint8_t full(bool on) { return on ? 255 : 0; }

// A mask code names its inks directly: the first, second and third ink of
// the subset take a0, a1, a2.
Combination maskEntry(std::uint8_t subset) {
    // Subset 0b0101 (K and M) has two inks and becomes (255, 255, 0, 5); the empty subset becomes
    // (0, 0, 0, 0).
    const int n = std::popcount(subset);
    return {subset, {full(n >= 1), full(n >= 2), full(n >= 3), subset}};
}

// With all eight inks the subset is reached through the first three-ink
// combination that holds it; its inks e1 < e2 < e3 take a0, a1, a2.
Combination spotEntry(std::uint8_t subset) {
    int j = 0;
    while (j < 63 && (SpotCombinations[j] & subset) != subset) ++j;
    // j stays at 63 when no combination holds the subset; the amounts are then all 0.
    const std::uint8_t entry = j < 63 ? SpotCombinations[j] : 0;
    std::uint8_t a[kMaxInksPerPatch] = {0, 0, 0};
    int k = 0;
    // The amounts follow the inks of the combination, not of the subset, so an ink the subset
    // lacks still takes its place with 0: combination 0x07 for subset 0x05 gives 255, 0, 255.
    for (int bit = 0; bit < 8 && k < kMaxInksPerPatch; ++bit)
        if (entry & (1 << bit)) a[k++] = full(subset & (1 << bit));
    // A mask code reaches channels 0 to 5 only, so a subset with channel 6 or 7 is named by the
    // combination's index instead: index 10 becomes code 74.
    const std::uint8_t code = (subset & kRedAndBlue) ? std::uint8_t(j + kCombinationCodeBase) : entry;
    return {subset, {a[0], a[1], a[2], code}};
}

}  // namespace

std::vector<Combination> combinationList(CombinationSet set) {
    std::vector<Combination> list;
    const int subsets = 1 << inkBitsOf(set);
    // An int counter, since a byte could never reach the limit of 256 for eight inks. The empty
    // subset is kept too: four inks give 1 + 4 + 6 + 4 = 15 entries.
    for (int s = 0; s < subsets; ++s) {
        const auto subset = std::uint8_t(s);
        if (std::popcount(subset) > kMaxInksPerPatch) continue;
        list.push_back(set == CombinationSet::CmykOrGrRdBl ? spotEntry(subset) : maskEntry(subset));
    }
    return list;
}

std::string inkLetters(std::uint8_t inks) {
    static constexpr char kLetters[] = "KCMYOGRB";
    std::string s;
    for (int bit = 0; bit < 8; ++bit)
        if (inks & (1 << bit)) s += kLetters[bit];
    return s;
}

InkPicture BuildCombinationChart(const std::vector<std::string>& header, std::int32_t unit, int lastIndex,
                                 const std::vector<InkPixel>& entries, int testColour) {
    const ChartUnit g(unit);
    const std::int32_t s = g.patch();
    // Sixteen patches at a pitch of 7u after a margin of 6u make 118u; the last patch ends at
    // 117u. Unit 6 gives 709 x 960 pixels.
    InkPicture p(g.u * 118 + 1, g.u * 160);
    std::int32_t r = drawHeaderText(p, header, s);
    const int rows = lastIndex / kPatchesPerRow + 1;
    auto entry = [&](int i) {
        return i > lastIndex || i < 0 || std::size_t(i) >= entries.size() ? InkPixel{0, 0, 0, 0} : entries[i];
    };
    for (int k = 0; k < rows; ++k) {
        // Charts of more than five rows use half a patch as the gap throughout; shorter ones do so
        // only above the first row.
        r += (k == 0 || lastIndex / kPatchesPerRow > 4) ? s / 2 : s;
        // Rows that would start with less than three patch heights left are dropped without
        // notice, which also covers a header that fills the picture.
        if (p.height() - r < 3 * s) break;
        for (int t = 0; t < kPatchesPerRow; ++t)
            p.fillRect(g.patchX(t), r, s, s + 1, entry(testColour >= 1 ? testColour : kPatchesPerRow * k + t));
        r += s + 1 + g.u;
    }
    return p;
}

}  // namespace nj4::calibration
