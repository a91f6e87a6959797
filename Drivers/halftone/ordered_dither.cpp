// The 16 x 16 ordered-dither matrix, grown from a 4 x 4 base by doubling
// twice, and ResetScreens which installs it.
#include <array>

#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

namespace {

constexpr int kBaseSide = 4;
constexpr int kOrderedSide = 16;
constexpr int kBase[kBaseSide][kBaseSide] = {{15, 7, 13, 5}, {3, 11, 1, 9}, {12, 4, 14, 6}, {0, 8, 2, 10}};
// Offset added to each quarter when doubling: [vertical half][horizontal half].
constexpr int kQuarterOffset[2][2] = {{3, 1}, {0, 2}};

using Matrix = std::array<std::array<int, kOrderedSide>, kOrderedSide>;

Matrix OrderedDitherMatrix() {
    Matrix m{};
    for (int j = 0; j < kBaseSide; ++j)
        for (int i = 0; i < kBaseSide; ++i) m[j][i] = kBase[j][i];
    for (int n = kBaseSide; n < kOrderedSide; n *= 2) {
        Matrix next{};
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 2; ++s)
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) next[t * n + j][s * n + i] = 4 * m[j][i] + kQuarterOffset[t][s];
        m = next;
    }
    return m;
}

}  // namespace

void ResetScreens(HalftoneState& s) {
    for (auto& screen : s.ChannelScreens) screen = ChannelScreen{};
    static const Matrix matrix = OrderedDitherMatrix();
    s.MatrixStore.fill(0);
    for (int r = 0; r < kOrderedSide; ++r)
        for (int c = 0; c < kOrderedSide; ++c)
            s.MatrixStore[c * kMaxMatrixSide + r] = static_cast<std::uint8_t>(matrix[r][c]);
    UseMatrix(s, s.MatrixStore.data(), kOrderedSide, kOrderedSide);
    s.PhaseX = 0;
    s.PhaseY = 0;
}

}  // namespace nj4
