/*
 * Samples the RGB cube's surface into the source grid, then closes the holes between samples. The
 * viewing conditions are reset first because each conversion uses them.
 */
#include "Drivers/Gamut/source_gamut.h"
#include "Drivers/Gamut/color_geometry.h"

namespace nj4 {
namespace {

constexpr double kSourceResetRadius = 5;
constexpr int kFaceSteps = 64;

}  // namespace

void BuildSourceGamut(ColorState& colour, GamutState& gamut) {
    ResetViewingConditions(colour);
    GamutGrid& grid = gamut.source;
    ResetGamut(grid, kSourceResetRadius);
    for (int j = 0; j <= kFaceSteps; ++j) {
        for (int i = 0; i <= kFaceSteps; ++i) {
            // Integer steps that hit both ends: 0 gives 0, 32 gives 127, 64 gives 255, so
            // neighbouring faces meet at their edges.
            const int a = 255 * j / kFaceSteps, b = 255 * i / kFaceSteps;
            const Rgb faces[6] = {{a, b, 0}, {a, b, 255}, {a, 0, b}, {a, 255, b}, {0, a, b}, {255, a, b}};
            for (const Rgb& c : faces) AddGamutPoint(grid, RGB_To_JAB(colour, c.r, c.g, c.b));
        }
    }
    grid.blackJ = RGB_To_JAB(colour, 0, 0, 0).J;
    // Needs blackJ from the line above as its lower limit.
    for (int h = 0; h < kGamutSteps; ++h) FillElevationGaps(grid, h, kTopJ, grid.blackJ);
    for (int e = 0; e < kGamutSteps; ++e) FillHueGaps(grid, e);
}

}  // namespace nj4
