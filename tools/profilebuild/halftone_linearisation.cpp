#include "halftone_linearisation.h"

#include "Drivers/halftone/halftone_rows.h"
#include "Drivers/halftone/halftone_state.h"
#include "Drivers/halftone/level_tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace nj4::profilebuild {

namespace {

// Each amount's patch; the first rows, which start from an empty error row,
// are left out of the count.
constexpr std::int32_t kPatchWidth = 512;
constexpr int kPatchRows = 136, kSettlingRows = 8;
// Half-width of the local straight-line fit that smooths the response:
// neighbouring amounts' coverages differ by the halftone's pattern noise.
constexpr int kSmoothing = 6;
constexpr int kFull = 255;

// One amount's patch from the state a job starts from, so that every
// amount sees the same noise table whichever thread measures it.
double patchCoverage(int noise, std::uint8_t byte) {
    nj4::HalftoneState s;
    nj4::SetNoise(s, noise);
    nj4::BuildLevelTables(s, false, 1, 2);
    nj4::UsePrimaryTables(s);
    std::vector<std::uint8_t> row(kPatchWidth);
    std::vector<std::int32_t> errors(kPatchWidth + 8, 0);
    long dots = 0;
    std::int32_t direction = 1;
    for (int y = 0; y < kPatchRows; ++y, direction = -direction) {
        std::fill(row.begin(), row.end(), byte);
        nj4::ErrorDiffuseRow(s, row.data(), errors.data(), kPatchWidth, 0, 0, direction);
        if (y >= kSettlingRows) dots += std::count_if(row.begin(), row.end(), [](std::uint8_t l) { return l != 0; });
    }
    return static_cast<double>(dots) / (static_cast<double>(kPatchWidth) * (kPatchRows - kSettlingRows));
}

// The value at i of the least-squares line through the samples near i.
double localLine(const std::array<double, 256>& r, int i) {
    const int from = std::max(0, i - kSmoothing), to = std::min(kFull, i + kSmoothing);
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int x = from; x <= to; ++x) {
        n += 1;
        sx += x;
        sy += r[x];
        sxx += double(x) * x;
        sxy += x * r[x];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return (sy - slope * sx) / n + slope * i;
}

}  // namespace

std::array<double, 256> diffusionToneResponse(int noise, int threads) {
    std::array<double, 256> response{};
    std::atomic<int> next{0};
    auto measure = [&] {
        for (int amount; (amount = next++) <= kFull;)
            response[amount] = kFull * patchCoverage(noise, static_cast<std::uint8_t>(kFull - amount));
    };
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(measure);
    measure();
    return response;
}

nj4::Curve linearisingInkCurve(const std::array<double, 256>& response) {
    // Smoothed, pinned at no ink and full ink, and made to rise.
    std::array<double, 256> printed{};
    for (int a = 0; a <= kFull; ++a) printed[a] = std::clamp(localLine(response, a), 0.0, double(kFull));
    printed[0] = 0;
    printed[kFull] = kFull;
    for (int a = 1; a <= kFull; ++a) printed[a] = std::max(printed[a], printed[a - 1]);
    // For each nominal amount, the amount that prints it.
    nj4::Curve curve{};
    int a = 0;
    for (int target = 0; target <= kFull; ++target) {
        while (a < kFull && printed[a + 1] < target) ++a;
        double amount = a;
        if (a < kFull && printed[a + 1] > printed[a])
            amount = a + std::clamp((target - printed[a]) / (printed[a + 1] - printed[a]), 0.0, 1.0);
        const int byte = kFull - target;
        curve[byte] = static_cast<std::uint8_t>(kFull - std::lround(std::clamp(amount, 0.0, double(kFull))));
    }
    curve[kFull] = kFull;
    curve[0] = 0;
    return curve;
}

nj4::Curve defaultHalftoneInkCurve(int threads) {
    return linearisingInkCurve(diffusionToneResponse(nj4::kDefaultNoiseAmplitude, threads));
}

}  // namespace nj4::profilebuild
