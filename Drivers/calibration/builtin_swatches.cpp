// The swatch list of the one-step profile sheet: 335 lines, 18 to a row —
// single-ink and two-ink ramps, the 81 K, C, M, Y combinations at three
// levels and the 64 full-strength combinations of six inks, both limited to
// three inks' worth in total, and blank spacers between the groups.
#include <array>
#include <cstdio>

#include "Drivers/calibration/swatch_pages.h"

namespace nj4::calibration {

namespace {

enum Ink { K, C, M, Y, O, G };
using Inks = std::array<int, 6>;

constexpr int kTotalInkLimit = 3 * 255;
constexpr int kRampSteps = 17;
constexpr const char* kSpacer = "0,0,0,0,0,0, S,100.00,100.00,100.00,FFFFFF";

int rampLevel(int step) { return step == 0 ? 0 : 16 * step - 1; }  // 0x00, 0x0F, 0x1F ... 0xFF

// Scales every ink but black so that the total stays within three full inks.
Inks limitTotal(Inks v) {
    int sum = 0;
    for (int a : v) sum += a;
    if (sum <= kTotalInkLimit) return v;
    for (int i = C; i <= G; ++i) v[i] = v[i] * (kTotalInkLimit - v[K]) / (sum - v[K]);
    return v;
}

// The six amounts, the kind, no measured values and a rough display colour.
std::string swatchLine(const Inks& v) {
    auto light = [&](int ink) { return 255 - std::min(255, v[ink] + v[K]); };
    char text[96];
    std::snprintf(text, sizeof text, "%02X,%02X,%02X,%02X,%02X,%02X, C,0.00,0.00,0.00,%02X%02X%02X", v[K], v[C], v[M],
                  v[Y], v[O], v[G], light(C), light(M), light(Y));
    return text;
}

void addRamp(std::vector<std::string>& lines, std::initializer_list<Ink> inks) {
    for (int step = 0; step < kRampSteps; ++step) {
        Inks v{};
        for (Ink i : inks) v[i] = rampLevel(step);
        lines.push_back(swatchLine(v));
    }
}

std::vector<std::string> makeList() {
    std::vector<std::string> lines{""};  // square 0 stays empty
    const std::initializer_list<Ink> ramps[] = {{K}, {C}, {M}, {Y}, {O}, {G}, {C, M}, {C, Y}, {M, Y}};
    for (std::size_t r = 0; r < std::size(ramps); ++r) {
        if (r > 0) lines.push_back(kSpacer);
        addRamp(lines, ramps[r]);
    }
    while (lines.size() < 181) lines.push_back(kSpacer);
    constexpr int kLevels[] = {0x00, 0x60, 0xFF};
    for (int n = 0; n < 81; ++n)
        lines.push_back(
            swatchLine(limitTotal({kLevels[n % 3], kLevels[n / 3 % 3], kLevels[n / 9 % 3], kLevels[n / 27], 0, 0})));
    while (lines.size() < 271) lines.push_back(kSpacer);
    for (int bits = 0; bits < 64; ++bits) {
        Inks v{};
        for (int i = 0; i < 6; ++i) v[i] = (bits >> i & 1) ? 255 : 0;
        lines.push_back(swatchLine(limitTotal(v)));
    }
    return lines;
}

}  // namespace

const std::vector<std::string>& builtInSwatches() {
    static const std::vector<std::string> list = makeList();
    return list;
}

}  // namespace nj4::calibration
