#include "Drivers/Gamut/profile/ink_processing.h"

#include <algorithm>
#include <cmath>

namespace nj4 {

namespace {

constexpr int kFull = 255;

int clampByte(int v) { return std::clamp(v, 0, kFull); }

// An ink amount read through a "to lightness" curve and back to an amount.
int curveAmount(const Curve& curve, int amount) { return kFull - curve[clampByte(kFull - amount)]; }

// round(w * c) + k with w = 1 - k/255, in integers: the quotient c(255-k)/255
// never lies halfway between two integers, so adding 127 before dividing
// rounds exactly as the real product does.
int mixWithBlack(int c, int k) { return (c * (kFull - k) + 127) / kFull + k; }

// kb = round(GcrAmount((255 - K)/255) * K) and the rest scaled to keep the
// darkness of the black left over.
void splitBlack(const UcrSettings& ucr, int K, int& kb, int& rest) {
    kb = static_cast<int>(std::nearbyint(GcrAmount(ucr, (kFull - K) / double(kFull)) * K));
    rest = K - kb;
    if (kb < kFull) rest = rest * kFull / (kFull - kb);
}

}  // namespace

double GcrAmount(const UcrSettings& ucr, double x) {
    if (x >= ucr.X2) return ucr.Y2;
    if (!(x > ucr.X1)) return 0.0;
    const double e = ucr.Y1 == 0.0 ? 999.0 : std::log(ucr.Y1) / std::log(0.5);
    if (ucr.X2 - ucr.X1 == 0.0) return ucr.Y2 / 2.0;
    const double t = (x - ucr.X1) / (ucr.X2 - ucr.X1);
    return std::pow(t, e) * ucr.Y2;
}

void MixBlack(const ProfileCurves& curves, int& C, int& M, int& Y, int& K) {
    if (!curves.loaded) return;
    const auto& bg = curves.blackGen;
    const int kl = curveAmount(bg[KR_TO_L], K);
    const int cl = mixWithBlack(curveAmount(bg[CR_TO_L], C), kl);
    const int ml = mixWithBlack(curveAmount(bg[MR_TO_L], M), kl);
    const int yl = mixWithBlack(curveAmount(bg[YR_TO_L], Y), kl);
    C = curveAmount(bg[L_TO_CR], cl);
    M = curveAmount(bg[L_TO_MR], ml);
    Y = curveAmount(bg[L_TO_YR], yl);
    K = kFull - bg[L_TO_KR][kFull];
}

void GenerateBlack(const ProfileCurves& curves, const UcrSettings& ucr, int& C, int& M, int& Y, int& K) {
    int kb = 0;
    int rest = 0;
    splitBlack(ucr, K, kb, rest);
    MixBlack(curves, C, M, Y, kb);
    K = std::min(rest + kb, kFull);
}

void LimitTotalInk(const UcrSettings& ucr, int& C, int& M, int& Y, int& K, int& ch4, int& ch5) {
    // A limit below the black alone leaves no room for colour inks; it never
    // turns amounts negative.
    const int limit = std::max(ucr.MaxInk - K, 0);
    const int sum = C + M + Y + ch4 + ch5;
    if (limit < sum && sum > 0) {
        for (int* v : {&C, &M, &Y, &ch4, &ch5}) *v = static_cast<int>(static_cast<std::int64_t>(*v) * limit / sum);
    }
}

void ApplyInkCurves(const ProfileCurves& curves, int& C, int& M, int& Y, int& K, int& ch4, int& ch5, int& ch6,
                    int& ch7) {
    if (!curves.loaded) return;
    const auto& c = curves.ink;
    C = c[CurveCyan][clampByte(C)];
    M = c[CurveMagenta][clampByte(M)];
    Y = c[CurveYellow][clampByte(Y)];
    K = c[CurveBlack][clampByte(K)];
    ch4 = c[CurveOrange][clampByte(ch4)];
    ch5 = c[CurveGreen][clampByte(ch5)];
    ch6 = c[CurveRed][clampByte(ch6)];
    ch7 = c[CurveBlue][clampByte(ch7)];
}

InkConverter::InkConverter() : InkConverter(ProfileCurves{}, UcrSettings{}) {}

InkConverter::InkConverter(const ProfileCurves& curves, const UcrSettings& ucr) : curves_(curves), ucr_(ucr) {
    for (int K = 0; K <= kFull; ++K) {
        int kb = 0;
        int rest = 0;
        splitBlack(ucr_, K, kb, rest);
        kb_[K] = static_cast<std::int16_t>(kb);
        rest_[K] = static_cast<std::int16_t>(rest);
    }
}

void InkConverter::generateBlack(int& C, int& M, int& Y, int& K) const {
    const int k = clampByte(K);
    int kb = kb_[k];
    MixBlack(curves_, C, M, Y, kb);
    K = std::min(rest_[k] + kb, kFull);
}

}  // namespace nj4
