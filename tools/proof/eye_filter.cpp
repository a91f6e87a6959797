#include "tools/proof/eye_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace nj4::proof {

namespace {

constexpr double kToOpponent[3][3] = {{0.279, 0.72, -0.107}, {-0.449, 0.29, -0.077}, {0.086, -0.59, 0.501}};

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix inverse(const double m[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    return r;
}

const Matrix& fromOpponent() {
    static const Matrix m = inverse(kToOpponent);
    return m;
}

Vec3 times(const double m[3][3], const Vec3& v) {
    Vec3 r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// The two colour channels as they stand respond to grey too (their rows do
// not sum to nothing), so blurring them would tint the grey beside a light
// or dark edge. Each has the luminance channel's share that a grey gives it
// taken off, so every grey, of any lightness, has none: what the eye blurs
// in them is colour only.
struct GreyShare {
    double redGreen, blueYellow;
};
const GreyShare& greyShare() {
    static const GreyShare g = [] {
        const Vec3 white = times(kToOpponent, profilebuild::kD50White);
        return GreyShare{white[1] / white[0], white[2] / white[0]};
    }();
    return g;
}

// One Gaussian of a channel's kernel: its weight and its spread in degrees,
// the Gaussian being exp(-r^2 / spread^2).
struct KernelPart {
    double weight, spreadDegrees;
};
// The luminance kernel is kept low-pass: its third, negative part (-0.108
// over 4.3 degrees, the eye's lower sensitivity to very coarse detail)
// would take colour differences of large areas for less than they are and
// push dark areas beside light ones below black, where CIELAB means
// nothing.
constexpr KernelPart kLuminance[] = {{0.921, 0.0283}, {0.105, 0.133}};
constexpr KernelPart kRedGreen[] = {{0.531, 0.0392}, {0.330, 0.494}};
constexpr KernelPart kBlueYellow[] = {{0.488, 0.0536}, {0.371, 0.386}};

std::span<const KernelPart> kernelOf(int channel) {
    switch (channel) {
    case 0: return kLuminance;
    case 1: return kRedGreen;
    default: return kBlueYellow;
    }
}

// Beyond this radius a Gaussian is blurred as three box passes instead of
// its sampled kernel (a close likeness at a cost that does not grow).
constexpr int kLargestSampledRadius = 48;
constexpr double kRadiusInSigmas = 3.0;

// Runs `line` over every row (across) or every column of the plane.
template <class Line>
void blurLines(Plane& p, bool across, Line line) {
    const int lines = across ? p.height : p.width, n = across ? p.width : p.height;
    const std::size_t step = across ? 1 : std::size_t(p.width);
    std::vector<double> in(static_cast<std::size_t>(n)), out(in.size());
    for (int l = 0; l < lines; ++l) {
        double* first = p.values.data() + (across ? std::size_t(l) * p.width : std::size_t(l));
        for (int i = 0; i < n; ++i) in[i] = first[i * step];
        line(in, out);
        for (int i = 0; i < n; ++i) first[i * step] = out[i];
    }
}

void sampledGaussian(const std::vector<double>& in, std::vector<double>& out, const std::vector<double>& kernel) {
    const int n = int(in.size()), r = int(kernel.size()) - 1;
    for (int i = 0; i < n; ++i) {
        double sum = 0, weight = 0;
        for (int k = std::max(-r, -i); k <= std::min(r, n - 1 - i); ++k) {
            const double w = kernel[std::size_t(std::abs(k))];
            sum += w * in[i + k];
            weight += w;
        }
        out[i] = sum / weight;
    }
}

void boxMean(const std::vector<double>& in, std::vector<double>& out, int radius) {
    const int n = int(in.size());
    std::vector<double> total(in.size() + 1, 0.0);
    for (int i = 0; i < n; ++i) total[i + 1] = total[i] + in[i];
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - radius), b = std::min(n, i + radius + 1);
        out[i] = (total[b] - total[a]) / (b - a);
    }
}

// Radii of three box passes whose combined variance is sigma^2.
std::array<int, 3> boxRadii(double sigma) {
    // A box of 2r+1 samples has variance ((2r+1)^2 - 1) / 12.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(std::clamp(m, 0.0, 3.0)));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i) radii[i] = ((i < smaller ? lower : upper) - 1) / 2;
    return radii;
}

}  // namespace

Vec3 xyzToOpponent(const Vec3& xyz) {
    Vec3 o = times(kToOpponent, xyz);
    o[1] -= greyShare().redGreen * o[0];
    o[2] -= greyShare().blueYellow * o[0];
    return o;
}

Vec3 opponentToXyz(const Vec3& opponent) {
    Vec3 o = opponent;
    o[1] += greyShare().redGreen * o[0];
    o[2] += greyShare().blueYellow * o[0];
    const Matrix& m = fromOpponent();
    Vec3 xyz{};
    for (int i = 0; i < 3; ++i) xyz[i] = m[i][0] * o[0] + m[i][1] * o[1] + m[i][2] * o[2];
    return xyz;
}

double samplesPerDegree(double samplesPerInch, double distanceCm) {
    const double inchesPerDegree = 2.0 * distanceCm * std::tan(std::numbers::pi / 360.0) / 2.54;
    return samplesPerInch * inchesPerDegree;
}

void gaussianBlur(Plane& plane, double sigma) {
    if (!(sigma > 0.25)) return;
    const int radius = int(std::ceil(kRadiusInSigmas * sigma));
    for (bool across : {true, false}) {
        if (radius <= kLargestSampledRadius) {
            std::vector<double> kernel(static_cast<std::size_t>(radius) + 1);
            for (int k = 0; k <= radius; ++k) kernel[k] = std::exp(-0.5 * k * k / (sigma * sigma));
            blurLines(plane, across, [&](const auto& in, auto& out) { sampledGaussian(in, out, kernel); });
        } else {
            const auto radii = boxRadii(sigma);
            blurLines(plane, across, [&](const auto& in, auto& out) {
                std::vector<double> a = in;
                for (int r : radii) {
                    boxMean(a, out, r);
                    a = out;
                }
            });
        }
    }
}

void eyeBlur(Plane& plane, int channel, double samplesPerDegree) {
    const auto parts = kernelOf(channel);
    double weights = 0;
    for (const KernelPart& part : parts) weights += part.weight;
    std::vector<double> sum(plane.values.size(), 0.0);
    for (const KernelPart& part : parts) {
        Plane blurred = plane;
        // exp(-r^2 / s^2) is a Gaussian of standard deviation s / sqrt(2).
        gaussianBlur(blurred, part.spreadDegrees * samplesPerDegree / std::numbers::sqrt2);
        const double w = part.weight / weights;
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += w * blurred.values[i];
    }
    plane.values = std::move(sum);
}

}  // namespace nj4::proof
