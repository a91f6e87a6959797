// Gamut boundary descriptor: the surface of a colour gamut in JAB kept as
// segment maxima around the centre (J 50, ac 0, bc 0), 21 hue sectors x 21
// elevation bands. Empty segments are filled from their neighbours, bumps
// can be smoothed, and queries give the boundary in any direction.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "Drivers/Gamut/color_types.h"

namespace nj4::platform {
class IniFile;
}

namespace nj4 {

constexpr int kGamutSteps = 21;                            // hue sectors = elevation bands
constexpr int kGamutSegments = kGamutSteps * kGamutSteps;  // 441

// One segment: the kept point in polar and JAB form. count 0 = empty.
struct GamutSegment {
    float hue = 0;        // radians
    float elevation = 0;  // radians, [-pi/2, pi/2]
    float radius = 0;     // distance from the centre
    float J = 0, ac = 0, bc = 0;
    std::int32_t count = 0;
};
static_assert(sizeof(GamutSegment) == 28);

// A grid of 441 segments at h*21 + e, with the J of the gamut's black (the
// bottom pole).
struct GamutGrid {
    std::array<GamutSegment, kGamutSegments> segments{};
    double blackJ = 0;

    GamutSegment& at(int h, int e) { return segments[h * kGamutSteps + e]; }
    const GamutSegment& at(int h, int e) const { return segments[h * kGamutSteps + e]; }
};

// The three boundary grids of the colour core. The constructor gives the
// load-time state: every grid reset with radius 0, printer black J 50,
// source and adjusted source black J 0.
struct GamutState {
    GamutState();
    GamutGrid printer;   // the profile's printer gamut (GBD section)
    GamutGrid source;    // the display RGB cube (BuildSourceGamut)
    GamutGrid adjusted;  // the source after the lightness/chroma adjustments
};

// Polar form about the centre (J 50, ac 0, bc 0): hue = atan2(bc, ac),
// elevation = atan2(J - 50, C), radius = sqrt(C^2 + (J - 50)^2).
struct Polar {
    double hue = 0, elevation = 0, radius = 0;
};
Polar ToPolar(const Jab& p);
Jab FromPolar(const Polar& p);
// Segment indices of a direction (hue wrapped into [0, 2pi), both capped at 20).
int HueIndex(double hue);
int ElevationIndex(double elevation);

// Every segment := the point at its centre direction with radius r0, count 0;
// the black J of this grid (only) := 50 - r0.
void ResetGamut(GamutGrid& grid, double r0);
// Keeps the farthest point per segment; chroma below 0.5 is ignored.
void AddGamutPoint(GamutGrid& grid, const Jab& p);
// Pulls the stored J, ac, bc into the segment's own angular ranges (radius at
// least 0.5); the hue is taken at its turn nearest the segment, so a point
// just across 0 / 2 pi goes to the near end. Indices outside 0..20 do nothing.
void ClipToSegment(GamutGrid& grid, int h, int e);
// Fill the empty segments of one hue column (poles at topJ and bottomJ) or of
// one elevation band (wrapping in hue) by line-plane intersection between the
// nearest filled neighbours at most six positions away.
void FillElevationGaps(GamutGrid& grid, int h, double topJ, double bottomJ);
void FillHueGaps(GamutGrid& grid, int e);
// Signed turning angle at pc of the polyline pp -> pc -> pn, sign from the
// side of the reference point r. Points are (ac, bc, J).
double TurningAngle(const Vec3& pp, const Vec3& pc, const Vec3& pn, const Vec3& r);
// One smoothing pass: a point whose signed turning angle is below minAngle is
// replaced by the chord of its neighbours. True when a point moved (by more
// than 1e-4), so repeating a pass until false ends. The elevation pass
// uses (0, 0, bottomJ) below band 0 (callers pass the printer black J) and
// (0, 0, 100) above band 20.
bool SmoothHueBand(GamutGrid& grid, int e, double minAngle);
bool SmoothElevationColumn(GamutGrid& grid, int h, double minAngle, double bottomJ);

// Boundary of band e at any hue, interpolated between the band's stored points.
Jab BoundaryAtHue(const GamutGrid& grid, int e, double hue);
// Largest chroma of BoundaryAtHue over bands 1..19.
double MaxChromaAtHue(const GamutGrid& printer, double hue);
// Distance from the focal point (C 0, J focalJ) to the boundary along the ray
// towards the colour given in polar form (hue, elevation, radius); blackJ is
// the grid's bottom pole. -1 when the ray meets no boundary.
double BoundaryDistanceAlongRay(const GamutGrid& grid, double hue, double elevation, double radius, double focalJ,
                                double blackJ);
// A hue with its sine, cosine and segment index worked out once, for callers
// that query several grids at one hue.
struct HueDirection {
    explicit HueDirection(double hue);
    double hue, sinHue, cosHue;
    int index;
};
// The same walk for a colour given by its chroma C and lightness J.
double BoundaryDistanceAlongRay(const GamutGrid& grid, const HueDirection& hue, double C, double J, double focalJ,
                                double blackJ);
// Boundary distance from the centre in a direction. nearPoleScale decides
// when a direction counts as a pole (callers pass 300); printerBlackJ gives
// the downward pole distance there.
double BoundaryRadius(const GamutGrid& grid, double hue, double elevation, double nearPoleScale, double bottomJ,
                      double printerBlackJ);

// Raised for a damaged GBD section. The grid then holds the reset state.
class GamutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
inline constexpr const char* kGamutWrongSize = "GAMUT NVAL WRONG SIZE";

// The GBD section: COUNT lines of Base64 (45 bytes a line) of the binary
// block (header: int32 20, int32 20, float32 black J, int32 0, 4 reserved
// bytes; then 441 float32 triples hue, elevation, radius). Saving writes the
// grid's blackJ; loading resets the grid with radius 5, takes black J from
// the header (50 when the section is missing or empty) and throws GamutError
// for a bad block.
void SaveGamutToIni(platform::IniFile& ini, const GamutGrid& grid);
void LoadGamutFromIni(const platform::IniFile& ini, GamutGrid& grid);
// File forms: the save keeps the rest of the file.
void SaveGamutToIni(const std::filesystem::path& profile, const GamutGrid& grid);
void LoadGamutFromIni(const std::filesystem::path& profile, GamutGrid& grid);

}  // namespace nj4
