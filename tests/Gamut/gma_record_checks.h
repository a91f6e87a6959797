// Field-by-field comparison of two GmaSettings records for the tests.
#pragma once

#include <gtest/gtest.h>

#include "Drivers/Gamut/gma_settings.h"

namespace nj4::test {

// Uses EXPECT rather than ASSERT, so one run reports each field that differs. Numbers are compared
// exactly, with no tolerance, so a NaN never equals itself here. The six scalars are gathered in
// the same order on both sides, and the index in a failure message follows that order: "value 3"
// means saturation.
inline void ExpectSameRecord(const GmaSettings& a, const GmaSettings& b) {
    EXPECT_EQ(a.description.str(), b.description.str());
    EXPECT_EQ(a.intent, b.intent);
    EXPECT_EQ(a.method, b.method);
    const double va[] = {a.value0, a.clipping, a.contrast, a.saturation, a.brightness, a.gamma};
    const double vb[] = {b.value0, b.clipping, b.contrast, b.saturation, b.brightness, b.gamma};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(va[i], vb[i]) << "value " << i;
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        EXPECT_EQ(a.anchors[n].hue, b.anchors[n].hue);
        EXPECT_EQ(a.anchors[n].color, b.anchors[n].color);
        EXPECT_EQ(a.anchors[n].name.str(), b.anchors[n].name.str());
        for (int k = 0; k < kGmaAnchorParams; ++k)
            EXPECT_EQ(a.anchors[n].params[k], b.anchors[n].params[k]) << "anchor " << n << " parameter " << k;
    }
    EXPECT_EQ(a.disabled, b.disabled);
}

}  // namespace nj4::test
