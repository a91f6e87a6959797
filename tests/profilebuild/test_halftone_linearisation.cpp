#include "halftone_linearisation.h"

#include "Drivers/halftone/halftone_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nj4::profilebuild {
namespace {

// What an amount prints once the curve has moved it (the curve acts on row
// bytes, 255 - amount).
double printedThroughCurve(const std::array<double, 256>& response, const Curve& curve, int amount) {
    return response[255 - curve[255 - amount]];
}

TEST(HalftoneLinearisation, TheDefaultDiffusionPrintsEveryAmountAtItsNominalCoverageThroughTheCurve) {
    const auto response = diffusionToneResponse(kDefaultNoiseAmplitude, 0);
    const Curve curve = linearisingInkCurve(response);
    // The fault the curve mends: the lightest amounts lose about a level.
    EXPECT_LT(response[1], 0.5);
    EXPECT_LT(response[8], 7.5);
    EXPECT_EQ(curve[255], 255);  // white stays white
    EXPECT_EQ(curve[0], 0);      // full ink stays full
    for (int b = 1; b < 256; ++b) ASSERT_GE(curve[b], curve[b - 1]) << "byte " << b;
    for (const int amount : {2, 4, 8, 16, 32, 64, 128, 192, 240, 253}) {
        EXPECT_NEAR(printedThroughCurve(response, curve, amount), amount, 0.75) << "amount " << amount;
    }
}

TEST(HalftoneLinearisation, AnExactResponseGivesTheIdentity) {
    std::array<double, 256> exact{};
    for (int a = 0; a < 256; ++a) exact[a] = a;
    EXPECT_EQ(linearisingInkCurve(exact), IdentityCurve());
}

}  // namespace
}  // namespace nj4::profilebuild
