/*
 * Keeps the outer surface of a gamut as one point per direction cell around the centre and answers
 * distance queries on it. A grid is reset, takes in points that compete on radius, has empty cells
 * filled from their neighbours and may then be smoothed. Fills and smoothing edit in place, so one
 * result feeds the next cell of the same sweep. Queries cut the stored points at one hue and
 * intersect a ray with the resulting outline. They read J, ac and bc, not the stored polar fields.
 */
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/color_geometry.h"

#include <algorithm>
#include <cmath>

#include "Drivers/Gamut/gamut_geometry.h"

namespace nj4 {

using namespace gamut_detail;

namespace {

constexpr double kMinChroma = 0.5;  // points nearer the J axis have no reliable hue
constexpr double kMinRadius = 0.5;
constexpr int kNeighbourReach = 6;
constexpr double kOnLine = 0.1;           // offset that counts as lying on a line
constexpr double kZeroLengths = 0.00001;  // substitute for a zero product of edge lengths
constexpr double kTangentLength = 1000;
// A smoothing replacement that moves a point less than this is no change, so
// that repeating a pass until it reports none ends.
constexpr double kSmoothMoved = 1e-4;

// Where the line from u to l meets the plane through p0 spanned by a and b;
// the midpoint when the line runs parallel to the plane.
Vec3 LinePlane(const Vec3& u, const Vec3& l, const Vec3& p0, const Vec3& a, const Vec3& b) {
    const Vec3 n = Cross(a, b);
    const Vec3 d = l - u;
    const double nd = Dot(n, d);
    // t is not limited to 0..1, so the result may lie outside the stretch from u to l; the callers
    // here clip it afterwards. The lengths of a and b cancel out of t.
    const double t = nd == 0 ? 0.5 : (Dot(n, p0) - Dot(n, u)) / nd;
    return u + d * t;
}

double Chroma(const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

Vec3 UnitCentreDirection(int h, int e) {
    const double th = HueCentre(h), ph = ElevationCentre(e);
    return {std::cos(ph) * std::cos(th), std::cos(ph) * std::sin(th), std::sin(ph)};
}

// Vertical plane through the J axis containing the horizontal direction of p
// (of the segment centre when p is too close to the axis).
Vec3 HorizontalDirection(const Vec3& p, int h) {
    if (Chroma(p) < kMinChroma) return {std::cos(HueCentre(h)), std::sin(HueCentre(h)), 0};
    return {p.x, p.y, 0};
}

const Vec3 kDown{0, 0, -100};
const Vec3 kOrigin{0, 0, 0};
const Vec3 kCentre{0, 0, kCentreJ};

// Horizontal vector a quarter turn behind the column's centre hue, for h = 0 about (149, -989, 0).
// With a direction from the centre it spans a tilted plane that cuts the column near that
// direction's elevation.
Vec3 ColumnTangent(int h) {
    const double tau = HueCentre(h) - kPi / 2;
    return {kTangentLength * std::cos(tau), kTangentLength * std::sin(tau), 0};
}

// Offset of a point from the half-plane at a hue, along its normal.
double Offset(const Vec3& p, double sinT, double cosT) { return -sinT * p.x + cosT * p.y; }

// Stores a smoothing replacement, clips it, and tells whether the point moved.
bool ReplacePoint(GamutGrid& grid, int h, int e, const Vec3& p) {
    const Vec3 before = PointOf(grid.at(h, e));
    StorePoint(grid.at(h, e), p);
    ClipToSegment(grid, h, e);
    // The point is compared as it stands after clipping: a replacement that the clip pushes back
    // to the old place must not count as a move, or repeated passes would go on reporting changes.
    return Length(PointOf(grid.at(h, e)) - before) > kSmoothMoved;
}

}  // namespace

GamutState::GamutState() {
    // ResetGamut with radius 0 sets black J to 50 in all three grids, so the two zeros must be
    // assigned after it; the printer grid keeps 50.
    for (GamutGrid* g : {&printer, &source, &adjusted}) ResetGamut(*g, 0);
    source.blackJ = 0;
    adjusted.blackJ = 0;
}

Polar ToPolar(const Jab& p) {
    const double C = std::sqrt(p.ac * p.ac + p.bc * p.bc);
    const double dJ = p.J - kCentreJ;
    return {std::atan2(p.bc, p.ac), std::atan2(dJ, C), std::sqrt(C * C + dJ * dJ)};
}

Jab FromPolar(const Polar& p) {
    const double C = p.radius * std::cos(p.elevation);
    return {kCentreJ + p.radius * std::sin(p.elevation), C * std::cos(p.hue), C * std::sin(p.hue)};
}

int HueIndex(double hue) {
    if (!std::isfinite(hue)) return 0;
    // A hue of -0.1 wraps to 6.183 and lands in sector 20. A tiny negative hue can round to
    // exactly 2 pi, which would give 21; the clamp brings it back to 20.
    if (hue < 0 || hue >= kTwoPi) hue -= kTwoPi * std::floor(hue / kTwoPi);
    return std::clamp(static_cast<int>(hue * kGamutSteps / kTwoPi), 0, kGamutSteps - 1);
}

int ElevationIndex(double elevation) {
    if (!std::isfinite(elevation)) return 0;
    const double e = std::clamp((elevation + kPi / 2) * kGamutSteps / kPi, 0.0, double(kGamutSteps));
    return std::min(static_cast<int>(e), kGamutSteps - 1);
}

void ResetGamut(GamutGrid& grid, double r0) {
    for (int h = 0; h < kGamutSteps; ++h) {
        for (int e = 0; e < kGamutSteps; ++e) {
            GamutSegment& s = grid.at(h, e);
            const Polar centre{HueCentre(h), ElevationCentre(e), r0};
            const Jab p = FromPolar(centre);
            s.hue = static_cast<float>(centre.hue);
            s.elevation = static_cast<float>(centre.elevation);
            s.radius = static_cast<float>(r0);
            s.J = static_cast<float>(p.J);
            s.ac = static_cast<float>(p.ac);
            s.bc = static_cast<float>(p.bc);
            s.count = 0;
        }
    }
    grid.blackJ = kCentreJ - r0;
}

void AddGamutPoint(GamutGrid& grid, const Jab& p) {
    if (std::sqrt(p.ac * p.ac + p.bc * p.bc) < kMinChroma) return;
    const Polar q = ToPolar(p);
    GamutSegment& s = grid.at(HueIndex(q.hue), ElevationIndex(q.elevation));
    // The radius left by ResetGamut competes too: a point no farther out than r0 is dropped and
    // the segment stays empty. On a tie the first point stays. count therefore counts
    // replacements, not points offered.
    if (s.radius >= q.radius) return;
    ++s.count;
    s.hue = static_cast<float>(q.hue);
    s.elevation = static_cast<float>(q.elevation);
    s.radius = static_cast<float>(q.radius);
    s.J = static_cast<float>(p.J);
    s.ac = static_cast<float>(p.ac);
    s.bc = static_cast<float>(p.bc);
}

// Angles are worked out afresh from J, ac and bc; the stored hue, elevation and radius are neither
// read nor updated.
void ClipToSegment(GamutGrid& grid, int h, int e) {
    if (e < 0 || e >= kGamutSteps || h < 0 || h >= kGamutSteps) return;
    GamutSegment& s = grid.at(h, e);
    Polar q = ToPolar({s.J, s.ac, s.bc});
    const double lo = h * kHueWidth, hi = lo + kHueWidth;
    if (q.hue < 0) q.hue += kTwoPi;
    // Take the turn of the hue nearest the segment, so that a point just
    // across 0 / 2 pi is clamped to the near end, whichever segment it is in.
    const double mid = lo + kHueWidth / 2;
    // Segment 20 spans 5.984..6.283 with its middle at 6.134. A hue of 0.05 becomes 6.333 and
    // clamps to 6.283; left at 0.05 it would clamp to 5.984, the far end.
    if (mid - q.hue > kPi)
        q.hue += kTwoPi;
    else if (q.hue - mid > kPi)
        q.hue -= kTwoPi;
    q.hue = std::clamp(q.hue, lo, hi);
    const double elo = e * kElevationWidth - kPi / 2;
    q.elevation = std::clamp(q.elevation, elo, elo + kElevationWidth);
    // A radius of 0 would erase the direction just clamped, since FromPolar would return the
    // centre.
    q.radius = std::max(q.radius, kMinRadius);
    const Jab p = FromPolar(q);
    StorePoint(s, {p.ac, p.bc, p.J});
}

// The poles stand at positions 21 and -1. A filled segment counts as a neighbour at once, so later
// gaps in the same run start from it. The reach is measured from the upper neighbour to the lower
// one: with only 2 and 8 filled, 3 to 7 get points; with only 2 and 9, the six between stay empty.
void FillElevationGaps(GamutGrid& grid, int h, double topJ, double bottomJ) {
    const Vec3 tangent = ColumnTangent(h);
    for (int k = 0; k < kGamutSteps; ++k) {
        if (grid.at(h, k).count > 0) continue;
        int upper = -1;
        for (int i = k + 1; i <= k + kNeighbourReach; ++i) {
            if (i >= kGamutSteps || grid.at(h, i).count > 0) {
                upper = i;
                break;
            }
        }
        if (upper < 0) continue;
        int lower = kGamutSteps;  // not found
        for (int i = upper - 1; i >= upper - kNeighbourReach; --i) {
            if (i < 0 || grid.at(h, i).count > 0) {
                lower = i;
                break;
            }
        }
        if (lower == kGamutSteps) continue;
        if (upper < kGamutSteps) ClipToSegment(grid, h, upper);
        // The direction of k's own point fixes the cutting plane below. After a reset with radius
        // 0 that point is the centre, which has no direction, so the clip must come first.
        ClipToSegment(grid, h, k);
        if (lower >= 0) ClipToSegment(grid, h, lower);
        const Vec3 u = upper < kGamutSteps ? PointOf(grid.at(h, upper)) : Vec3{0, 0, topJ};
        const Vec3 l = lower >= 0 ? PointOf(grid.at(h, lower)) : Vec3{0, 0, bottomJ};
        GamutSegment& s = grid.at(h, k);
        StorePoint(s, LinePlane(u, l, kCentre, PointOf(s) - kCentre, tangent));
        s.count = 1;
        ClipToSegment(grid, h, k);
    }
}

void FillHueGaps(GamutGrid& grid, int e) {
    auto wrap = [](int i) { return ((i % kGamutSteps) + kGamutSteps) % kGamutSteps; };
    for (int k = 0; k < kGamutSteps; ++k) {
        if (grid.at(k, e).count > 0) continue;
        int upper = -1;
        for (int i = k + 1; i <= k + kNeighbourReach; ++i) {
            if (grid.at(wrap(i), e).count > 0) {
                upper = wrap(i);
                break;
            }
        }
        if (upper < 0) continue;
        int lower = -1;
        // Starting from the upper neighbour keeps the two at most six sectors apart. i may drop
        // below 0 when upper has wrapped: upper 1 tries 0, then -1, which is sector 20.
        for (int i = upper - 1; i >= upper - kNeighbourReach; --i) {
            if (grid.at(wrap(i), e).count > 0) {
                lower = wrap(i);
                break;
            }
        }
        if (lower < 0) continue;
        ClipToSegment(grid, upper, e);
        ClipToSegment(grid, k, e);
        ClipToSegment(grid, lower, e);
        GamutSegment& s = grid.at(k, e);
        const Vec3 p = PointOf(s);
        StorePoint(
            s, LinePlane(PointOf(grid.at(upper, e)), PointOf(grid.at(lower, e)), kOrigin, kDown, Vec3{p.x, p.y, 0}));
        s.count = 1;
        ClipToSegment(grid, k, e);
    }
}

double TurningAngle(const Vec3& pp, const Vec3& pc, const Vec3& pn, const Vec3& r) {
    const Vec3 d1 = pc - pp, d2 = pn - pc;
    const Vec3 n = Cross(d1, d2);
    double lengths = Length(d1) * Length(d2);
    // Coincident points make the dot product zero as well, so the substitute gives cosA = 0 and an
    // angle of pi/2 instead of a division by zero.
    if (lengths == 0) lengths = kZeroLengths;
    const double cosA = Dot(d1, d2) / lengths;
    // Rounding can carry the cosine of a straight run just past 1, where acos yields NaN. The
    // negated form also catches a cosine that is itself NaN.
    if (!(cosA >= -1 && cosA <= 1)) return 0;
    const double a = std::acos(cosA);
    return Dot(n, r - pp) - Dot(n, pp) < 0 ? -a : a;
}

bool SmoothHueBand(GamutGrid& grid, int e, double minAngle) {
    if (e < 0 || e >= kGamutSteps) return false;
    const Vec3 reference{0, 0, kTangentLength};
    bool changed = false;
    for (int i = 0; i < kGamutSteps; ++i) {
        const int prev = i == 0 ? kGamutSteps - 1 : i - 1;
        const int next = i == kGamutSteps - 1 ? 0 : i + 1;
        for (int k : {prev, i, next}) ClipToSegment(grid, k, e);
        const Vec3 pp = PointOf(grid.at(prev, e)), pc = PointOf(grid.at(i, e)), pn = PointOf(grid.at(next, e));
        if (TurningAngle(pp, pc, pn, reference) >= minAngle) continue;
        // Using || here would skip the replacement once an earlier point had moved; |= evaluates
        // it each time. The vertical plane at pc's hue puts the point on the chord without turning
        // it in hue.
        changed |= ReplacePoint(grid, i, e, LinePlane(pp, pn, kOrigin, kDown, HorizontalDirection(pc, i)));
    }
    return changed;
}

bool SmoothElevationColumn(GamutGrid& grid, int h, double minAngle, double bottomJ) {
    if (h < 0 || h >= kGamutSteps) return false;
    const Vec3 tangent = ColumnTangent(h);
    bool changed = false;
    for (int i = 0; i < kGamutSteps; ++i) {
        // At the ends i - 1 is -1 or i + 1 is 21; ClipToSegment ignores both, and the poles take
        // their place below.
        for (int k : {i - 1, i, i + 1}) ClipToSegment(grid, h, k);
        const Vec3 pp = i == 0 ? Vec3{0, 0, bottomJ} : PointOf(grid.at(h, i - 1));
        const Vec3 pc = PointOf(grid.at(h, i));
        const Vec3 pn = i == kGamutSteps - 1 ? Vec3{0, 0, kTopJ} : PointOf(grid.at(h, i + 1));
        if (TurningAngle(pp, pc, pn, tangent) >= minAngle) continue;
        const Vec3 radial = Chroma(pc) < kMinChroma ? UnitCentreDirection(h, i) : pc - kCentre;
        changed |= ReplacePoint(grid, h, i, LinePlane(pp, pn, kCentre, radial, tangent));
    }
    return changed;
}

HueDirection::HueDirection(double h) : hue(h), sinHue(std::sin(h)), cosHue(std::cos(h)), index(HueIndex(h)) {}

namespace {

// Needs points that lie in their own sectors, as ClipToSegment leaves them. The cut then runs
// between the point of the hue's sector and one of its two neighbours, so three points are enough.
[[gnu::always_inline]] inline Vec3 BoundaryPoint(const GamutGrid& grid, int e, const HueDirection& cut) {
    const Vec3 pp = PointOf(grid.at((cut.index + kGamutSteps - 1) % kGamutSteps, e));
    const Vec3 pc = PointOf(grid.at(cut.index, e));
    const Vec3 pn = PointOf(grid.at((cut.index + 1) % kGamutSteps, e));
    const double sp = Offset(pp, cut.sinHue, cut.cosHue), sc = Offset(pc, cut.sinHue, cut.cosHue),
                 sn = Offset(pn, cut.sinHue, cut.cosHue);
    if (std::abs(sp) < kOnLine) return pp;
    if (std::abs(sc) < kOnLine) return pc;
    if (std::abs(sn) < kOnLine) return pn;
    // a is the neighbour with the larger offset. With sa = 4 and sc = -1 the share is -4 / (-1 -
    // 4) = 0.8, so the result lies 80 percent of the way from a to pc. Without a sign change on
    // either side the midpoint of the neighbours serves.
    const bool prevIsA = sp > sn;
    const Vec3& a = prevIsA ? pp : pn;
    const Vec3& b = prevIsA ? pn : pp;
    const double sa = prevIsA ? sp : sn, sb = prevIsA ? sn : sp;
    if (sa > 0 && sc < 0) return a + (pc - a) * (-sa / (sc - sa));
    if (sc > 0 && sb < 0) return pc + (b - pc) * (-sc / (sb - sc));
    return (a + b) * 0.5;
}

}  // namespace

Jab BoundaryAtHue(const GamutGrid& grid, int e, double hue) {
    const Vec3 p = BoundaryPoint(grid, std::clamp(e, 0, kGamutSteps - 1), HueDirection(hue));
    return {p.z, p.x, p.y};
}

double MaxChromaAtHue(const GamutGrid& printer, double hue) {
    const HueDirection cut(hue);
    double best = 0;
    for (int e = 1; e <= kGamutSteps - 2; ++e) best = std::max(best, Chroma(BoundaryPoint(printer, e, cut)));
    return best;
}

double BoundaryDistanceAlongRay(const GamutGrid& grid, double hue, double elevation, double radius, double focalJ,
                                double blackJ) {
    return BoundaryDistanceAlongRay(grid, HueDirection(hue), radius * std::cos(elevation),
                                    kCentreJ + radius * std::sin(elevation), focalJ, blackJ);
}

double BoundaryDistanceAlongRay(const GamutGrid& grid, const HueDirection& cut, double C, double J, double focalJ,
                                double blackJ) {
    constexpr double kGreyChroma = 1.5, kOnFocus = 0.15;
    // This close to the grey axis the ray is treated as vertical. With focalJ 50, a colour at J 70
    // gets 50, the distance up to J 100; one at J 50.1 counts as the focus itself and gets 0.
    if (C <= kGreyChroma) {
        if (J - focalJ < -kOnFocus) return std::abs(blackJ - focalJ);
        if (std::abs(J - focalJ) <= kOnFocus) return 0;
        return std::abs(kTopJ - focalJ);
    }
    // Rotation by the angle beta = atan((J - Jf) / C) of the ray from the focal point.
    const double toColour = std::sqrt(C * C + (J - focalJ) * (J - focalJ));
    const double cb = C / toColour, sb = (J - focalJ) / toColour;
    // The polyline of the hue plane first (independent work the processor
    // can overlap), then the walk over it.
    constexpr int kVertices = kGamutSteps + 2;
    // Vertex 0 is the top pole, 1..21 bands 20..0, 22 the bottom pole; the
    // chroma arrays are padded to a multiple of four so their roots vectorise.
    constexpr int kPadded = 24;
    alignas(32) double ac[kPadded], bc[kPadded], vc[kPadded];
    double vj[kVertices];
    for (int i : {0, kVertices - 1, kPadded - 1}) ac[i] = bc[i] = 0;
    vj[0] = kTopJ;
    for (int e = kGamutSteps - 1; e >= 0; --e) {
        const Vec3 p = BoundaryPoint(grid, e, cut);
        ac[kGamutSteps - e] = p.x;
        bc[kGamutSteps - e] = p.y;
        vj[kGamutSteps - e] = p.z;
    }
    for (int i = 0; i < kPadded; ++i) vc[i] = std::sqrt(ac[i] * ac[i] + bc[i] * bc[i]);
    vc[0] = 0;
    vc[kVertices - 1] = 0;
    vj[kVertices - 1] = blackJ;
    double along[kVertices], across[kVertices];
    // along is the distance from the focal point in the ray's direction, across the offset to its
    // side. For a colour at C 30, J 90 and focalJ 50, cb is 0.6 and sb 0.8; a vertex at C 24, J 82
    // then gets along 40 and across 0, so the ray meets it at 40.
    for (int i = 0; i < kVertices; ++i) {
        along[i] = cb * vc[i] + sb * (vj[i] - focalJ);
        across[i] = -sb * vc[i] + cb * (vj[i] - focalJ);
    }
    double best = -1;
    // A separate flag is needed because a crossing behind the focal point has a negative distance,
    // so the sign of best cannot tell it from no hit.
    bool found = false;
    // A vertex within 0.1 of the ray is a hit; otherwise a change of sign is interpolated: ap 40,
    // xp 2, aq 45, xq -3 gives 40 - 2 * 5 / -5 = 42. Of several hits the farthest wins.
    for (int i = 1; i < kVertices; ++i) {
        const bool crossingOnly = i == kVertices - 1;  // the step to the bottom pole
        const double ap = along[i - 1], xp = across[i - 1], aq = along[i], xq = across[i];
        double candidate;
        if (!crossingOnly && std::abs(xp) < kOnLine)
            candidate = ap;
        else if (!crossingOnly && std::abs(xq) < kOnLine)
            candidate = aq;
        else if (xp * xq < 0)
            candidate = ap - xp * (aq - ap) / (xq - xp);
        else
            continue;
        best = found ? std::max(best, candidate) : candidate;
        found = true;
    }
    return found ? best : -1;
}

double BoundaryRadius(const GamutGrid& grid, double hue, double elevation, double nearPoleScale, double bottomJ,
                      double printerBlackJ) {
    constexpr double kSameElevation = 0.001;
    // With a scale of 300 this covers directions within about 0.0033 rad of the J axis. 50 is the
    // distance from the centre up to J 100.
    if (nearPoleScale * std::cos(elevation) <= 1) return elevation >= 0 ? 50 : std::abs(printerBlackJ - kCentreJ);
    const HueDirection cut(hue);
    const int e = ElevationIndex(elevation);
    const Polar p1 = ToPolar(JabOf(BoundaryPoint(grid, e, cut)));
    if (std::abs(elevation - p1.elevation) < kSameElevation) return p1.radius;
    // The second point comes from the band on the other side of the wanted elevation, or from a
    // pole beyond bands 0 and 20, so that the direction runs between the two.
    const int e2 = elevation <= p1.elevation ? e - 1 : e + 1;
    Polar p2;
    if (e2 >= kGamutSteps)
        p2 = {0, kPi / 2, 50};
    else if (e2 < 0)
        p2 = {0, -kPi / 2, std::abs(bottomJ - kCentreJ)};
    else {
        p2 = ToPolar(JabOf(BoundaryPoint(grid, e2, cut)));
        if (std::abs(elevation - p2.elevation) < kSameElevation) return p2.radius;
    }
    // Both points are expressed along the wanted direction and across it. With along 40 and 44 and
    // across -2 and 6, t is 2 / 8 = 0.25 and the boundary lies at 41.
    const double along1 = p1.radius * std::cos(p1.elevation - elevation);
    const double across1 = p1.radius * std::sin(p1.elevation - elevation);
    const double along2 = p2.radius * std::cos(p2.elevation - elevation);
    const double across2 = p2.radius * std::sin(p2.elevation - elevation);
    if (std::abs(across2) < kOnLine) return p2.radius;
    if (std::abs(across1) < kOnLine) return p1.radius;
    const double t = across2 == across1 ? 0.5 : -across1 / (across2 - across1);
    return along1 + (along2 - along1) * t;
}

}  // namespace nj4
