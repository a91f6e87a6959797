// What the black-generation editor does to the working block, without its
// window: preset choice (the ink limit kept), spin values, Reset to the copy
// taken when the editor opened.
#pragma once

#include <cstdint>

#include "Drivers/Gamut/profile/ink_curves.h"
#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

// The preset combo: item 0 "Current Settings" (the copy taken at opening),
// then the five presets.
inline constexpr int kBlackGenCurrentItem = 0;

class BlackGenEdit {
public:
    explicit BlackGenEdit(UcrSettings& working) : working_(working), opened_(working) {}

    const UcrSettings& working() const { return working_; }
    const UcrSettings& opened() const { return opened_; }

    // Item 0 the copy, 1..5 the presets; MaxInk stays as it is.
    void ChoosePreset(int item);
    // The spins: four values and the ink coverage in percent.
    void SetValues(double x1, double y1, double x2, double y2, int coveragePercent);
    // Puts the copy back.
    void Reset() { working_ = opened_; }

private:
    UcrSettings& working_;
    UcrSettings opened_;
};

// MaxInk as the coverage spin shows it (MaxInk * 100 / 255) and back
// (round(coverage * 2.55)).
int CoveragePercent(std::int32_t maxInk);
std::int32_t MaxInkForCoverage(int percent);

// Opens "Black Generation Options" modally on the working block; on anything
// but Accept the block is put back as it was. False without windows.
bool EditBlackGeneration(UcrSettings& working, const ProfileCurves& curves, std::int64_t hostWindow = 0);

}  // namespace nj4
