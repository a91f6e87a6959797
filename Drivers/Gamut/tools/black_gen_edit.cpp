/*
 * Edits the caller's black-generation block directly through a reference and keeps a copy from
 * construction to go back to. EditBlackGeneration runs the dialog on such an editor.
 */
#include "Drivers/Gamut/tools/black_gen_edit.h"

#include <cmath>

#include "Drivers/Gamut/profile/black_gen_presets.h"
#include "Drivers/Gamut/tools/black_gen_form.h"
#include "Drivers/ui/window_host.h"

namespace nj4 {

void BlackGenEdit::ChoosePreset(int item) {
    // The upper limit itself is valid, because item 0 shifts the presets up by one.
    if (item < 0 || item > int(kBlackGenPresets.size())) return;
    const UcrSettings& source = item == kBlackGenCurrentItem ? opened_ : kBlackGenPresets[item - 1].ucr;
    working_ = PresetKeepingMaxInk(source, working_);
}

void BlackGenEdit::SetValues(double x1, double y1, double x2, double y2, int coveragePercent) {
    working_.X1 = x1;
    working_.Y1 = y1;
    working_.X2 = x2;
    working_.Y2 = y2;
    working_.MaxInk = MaxInkForCoverage(coveragePercent);
}

// Integer division drops the fraction: 700 gives 274, 1020 gives 400.
int CoveragePercent(std::int32_t maxInk) { return maxInk * 100 / 255; }

std::int32_t MaxInkForCoverage(int percent) { return static_cast<std::int32_t>(std::nearbyint(percent * 2.55)); }

bool EditBlackGeneration(UcrSettings& working, const ProfileCurves& curves, std::int64_t hostWindow) {
    if (!ui::WindowsAvailable()) return false;
    Tfblackgen form(working, curves);
    if (ui::RunModal(form, hostWindow) == QDialog::Accepted) return true;
    // The dialog has been changing the working block live, so leaving without Accept must undo
    // that.
    form.Edit().Reset();
    return false;
}

}  // namespace nj4
