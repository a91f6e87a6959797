/*
 * Turns the print's cell coverages and the source's sRGB pixels into Lab pictures, then measures,
 * maps and describes how they differ. A picture is made in one of two ways: by box means of a
 * fixed radius, or by the eye's blur, where the colours go to XYZ, are split into opponent
 * channels, blurred and joined again. Comparison and error map pair the pictures by index alone,
 * so both need the same width for their cells to match.
 */
#include "tools/proof/proof_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sample_chart.h"
#include "tools/profilebuild/model_check.h"

namespace nj4::proof {

// Averages the ink first and asks the model afterwards, whereas sourceColours() averages Lab. The
// grid must have been through finish(), as meanAround() reads its running totals.
LabPicture proofColours(const CoverageGrid& grid, const profilebuild::ForwardModel& model, int radius) {
    LabPicture out{grid.width(), grid.height(), {}};
    out.lab.reserve(std::size_t(out.width) * out.height);
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) out.lab.push_back(printedLab(model, grid.meanAround(x, y, radius)));
    return out;
}

// `rgb` must hold width * height * 3 bytes. A mean along the rows and then down the columns equals
// the mean over the whole clipped square, because at a given column every row has the same number
// of pixels in reach. For radius 3 that is 14 additions per channel instead of 49.
LabPicture sourceColours(const std::vector<std::uint8_t>& rgb, int width, int height, int radius) {
    std::vector<Vec3> lab(std::size_t(width) * height);
    for (std::size_t i = 0; i < lab.size(); ++i) lab[i] = srgbToLab(&rgb[i * 3]);
    // Box means through running sums, rows then columns.
    std::vector<Vec3> across(lab.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec3 s{};
            // Both ends are inclusive here: x = 0 with radius 2 takes pixels 0 to 2, the same ones
            // meanAround() takes with its exclusive end. Changing one without the other would give
            // the two pictures different footprints.
            const int x0 = std::max(0, x - radius), x1 = std::min(width - 1, x + radius);
            for (int k = x0; k <= x1; ++k)
                for (int c = 0; c < 3; ++c) s[c] += lab[std::size_t(y) * width + k][c];
            for (int c = 0; c < 3; ++c) across[std::size_t(y) * width + x][c] = s[c] / (x1 - x0 + 1);
        }
    LabPicture out{width, height, std::vector<Vec3>(lab.size())};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec3 s{};
            const int y0 = std::max(0, y - radius), y1 = std::min(height - 1, y + radius);
            for (int k = y0; k <= y1; ++k)
                for (int c = 0; c < 3; ++c) s[c] += across[std::size_t(k) * width + x][c];
            for (int c = 0; c < 3; ++c) out.lab[std::size_t(y) * width + x][c] = s[c] / (y1 - y0 + 1);
        }
    return out;
}

namespace {

using profilebuild::kD50White;

// Media-relative XYZ (the paper at Y = 100) of a picture's Lab colours.
Vec3 relativeXyz(const Vec3& lab) { return profilebuild::labToXyz(lab, kD50White); }

// The eye's blur of a picture given as media-relative XYZ, one per cell.
LabPicture seen(int width, int height, const std::vector<Vec3>& xyz, double samplesPerDegree) {
    const std::size_t n = xyz.size();
    std::array<Plane, kOpponentChannels> o;
    for (Plane& p : o) p = {width, height, std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 v = xyzToOpponent(xyz[i]);
        for (int c = 0; c < kOpponentChannels; ++c) o[c].values[i] = v[c];
    }
    // The index picks both the plane and its kernel, so the planes must keep the channel order of
    // xyzToOpponent().
    for (int c = 0; c < kOpponentChannels; ++c) eyeBlur(o[c], c, samplesPerDegree);
    // The way back to Lab uses the same white as relativeXyz(), so an even area returns with the
    // colour it had.
    LabPicture out{width, height, std::vector<Vec3>(n)};
    for (std::size_t i = 0; i < n; ++i)
        out.lab[i] = profilebuild::xyzToLab(opponentToXyz({o[0].values[i], o[1].values[i], o[2].values[i]}), kD50White);
    return out;
}

}  // namespace

// Two blurs with the model between them: the first spreads ink coverage, the second works on the
// light that the model makes of it. They cannot be merged into one, since the model's answer to a
// mean coverage is not in general the mean of its answers.
LabPicture proofColoursSeen(const CoverageGrid& grid, const profilebuild::ForwardModel& model, double samplesPerDegree,
                            double spreadCells) {
    const int w = grid.width(), h = grid.height();
    const std::size_t n = std::size_t(w) * h;
    std::array<Plane, kProofInks> inks;
    for (int i = 0; i < kProofInks; ++i) inks[i] = {w, h, std::vector<double>(n)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Coverage c = grid.at(x, y);
            for (int i = 0; i < kProofInks; ++i) inks[i].values[std::size_t(y) * w + x] = c[i];
        }
    // A spread of 0.25 cells or less changes nothing, as gaussianBlur() returns at once.
    for (Plane& p : inks) gaussianBlur(p, spreadCells);
    std::vector<Vec3> xyz(n);
    for (std::size_t i = 0; i < n; ++i) {
        Coverage c{};
        for (int k = 0; k < kProofInks; ++k) c[k] = inks[k].values[i];
        xyz[i] = relativeXyz(printedLab(model, c));
    }
    inks = {};  // the eye's planes need the memory
    return seen(w, h, xyz, samplesPerDegree);
}

LabPicture sourceColoursSeen(const std::vector<std::uint8_t>& rgb, int width, int height, double samplesPerDegree) {
    std::vector<Vec3> xyz(std::size_t(width) * height);
    for (std::size_t i = 0; i < xyz.size(); ++i) xyz[i] = relativeXyz(srgbToLab(&rgb[i * 3]));
    return seen(width, height, xyz, samplesPerDegree);
}

// Unprintable pixels become ones in a mask, which is blurred with each channel's kernel; the value
// at a pixel is then the weight unprintable colours have in what is seen there. The worst channel
// decides: with a share of 0.1, weights of 0.02, 0.08 and 0.15 rule the pixel out.
std::vector<bool> reachableSeen(const std::vector<bool>& printable, int width, int height, double samplesPerDegree,
                                double share) {
    const std::size_t n = std::size_t(width) * std::size_t(height);
    std::vector<bool> out(n, false);
    // Too short a mask makes nothing reachable instead of being read past its end.
    if (printable.size() < n) return out;
    Plane unprintable{width, height, std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) unprintable.values[i] = printable[i] ? 0.0 : 1.0;
    std::vector<double> worst(n, 0.0);
    for (int c = 0; c < kOpponentChannels; ++c) {
        Plane blurred = unprintable;
        eyeBlur(blurred, c, samplesPerDegree);
        for (std::size_t i = 0; i < n; ++i) worst[i] = std::max(worst[i], blurred.values[i]);
    }
    // The pixel's own flag is tested too, because under a wide kernel a lone unprintable pixel can
    // weigh less than `share` even at its own place.
    for (std::size_t i = 0; i < n; ++i) out[i] = printable[i] && worst[i] < share;
    return out;
}

// `only`, when given, needs an entry for each pixel of the shorter picture. Differences are print
// minus source, so a positive meanLightness is a print that came out lighter.
DifferenceStats compare(const LabPicture& source, const LabPicture& print, const std::vector<bool>* only) {
    std::vector<double> dE;
    DifferenceStats s;
    const std::size_t n = std::min(source.lab.size(), print.lab.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (only && !(*only)[i]) continue;
        dE.push_back(profilebuild::deltaE2000(source.lab[i], print.lab[i]));
        s.meanLightness += print.lab[i][0] - source.lab[i][0];
        // Compares chroma as a length: a hue shift at equal chroma adds nothing here and shows
        // only in the CIEDE2000 figures.
        s.meanChroma += chroma(print.lab[i]) - chroma(source.lab[i]);
    }
    s.pixels = int(dE.size());
    // With no pixel selected the zeros stand, and neither the divisions nor errorStats() meet an
    // empty list.
    if (dE.empty()) return s;
    s.meanLightness /= double(dE.size());
    s.meanChroma /= double(dE.size());
    const auto stats = profilebuild::errorStats(dE);
    s.mean = stats.mean;
    s.p95 = stats.p95;
    s.max = stats.max;
    return s;
}

std::vector<std::uint8_t> errorMap(const LabPicture& source, const LabPicture& print,
                                   const std::vector<bool>& printable) {
    // The shortest input sets the length, so the map can hold fewer pixels than either picture.
    const std::size_t n = std::min({source.lab.size(), print.lab.size(), printable.size()});
    std::vector<std::uint8_t> out(n * 3, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double level = profilebuild::deltaE2000(source.lab[i], print.lab[i]) * kErrorMapLevelsPerUnit;
        // Clamped before the cast, which would otherwise wrap: a difference of 1.24 gives 12, one
        // of 30 gives 300 and is held at 255.
        const auto v = std::uint8_t(std::lround(std::clamp(level, 0.0, 255.0)));
        out[i * 3] = v;
        if (printable[i]) out[i * 3 + 1] = out[i * 3 + 2] = v;
    }
    return out;
}

std::vector<SweepRows> sampleChartSweepRows(const std::vector<std::uint8_t>& rgb, int width, int height) {
    if (width < 64 || height < 64) return {};
    const auto chart = samplechart::drawSampleChart(width, height);
    // The chart is recognised by drawing it afresh at this size and comparing all bytes; a single
    // changed byte means no sweeps.
    if (chart.pixels != rgb) return {};
    const auto band = samplechart::hueFieldRows(height);
    // For a hue field of 200 rows starting at row 100, half is 5 and the saturated hues take rows
    // 195 to 205, both included. Fields under 80 rows still get one row on either side of the
    // middle.
    const int rows = band.second - band.first, half = std::max(1, rows / 40);
    std::vector<SweepRows> out;
    for (auto [name, at] : {std::pair{"tints", 0.25}, {"saturated hues", 0.5}, {"shades", 0.75}}) {
        const int middle = band.first + int(std::lround(at * rows));
        out.push_back({name, middle - half, middle + half});
    }
    return out;
}

// Pulls the range into the picture and keeps `last` from falling below `first`, so the divisor is
// at least 1: at height 100, rows 95 to 120 become 95 to 99. The picture needs at least one row.
// Averaging a* and b* instead of angles lets hues on either side of 0 degrees meet correctly.
std::vector<Vec3> rowMean(const LabPicture& picture, int first, int last) {
    first = std::clamp(first, 0, picture.height - 1);
    last = std::clamp(last, first, picture.height - 1);
    std::vector<Vec3> out(static_cast<std::size_t>(picture.width));
    for (int x = 0; x < picture.width; ++x) {
        for (int y = first; y <= last; ++y)
            for (int c = 0; c < 3; ++c) out[x][c] += picture.at(x, y)[c];
        for (int c = 0; c < 3; ++c) out[x][c] /= double(last - first + 1);
    }
    return out;
}

// All pieces share the buffer `line`, so each is appended to `text` before the next one overwrites
// it. snprintf stops at 255 characters, which would cut off the newline as well, so a longer
// format needs a larger buffer.
std::string describe(const ProofComparison& c) {
    std::string text;
    char line[256];
    auto stats = [&](const char* name, const DifferenceStats& s) {
        std::snprintf(line, sizeof line,
                      "%-10s %8d pixels  CIEDE2000 mean %.2f  95%% %.2f  max %.2f  L* %+.2f  C* %+.2f\n", name,
                      s.pixels, s.mean, s.p95, s.max, s.meanLightness, s.meanChroma);
        text += line;
    };
    stats("printable", c.printable);
    if (c.hasReachable) stats("reachable", c.reachable);
    stats("all", c.all);
    for (const auto& sweep : c.sweeps) {
        const SweepCheck& s = sweep.check;
        std::snprintf(
            line, sizeof line,
            "hue sweep, %s row of the sample chart: %d samples, hue error mean %.1f max %.1f degrees; %zu plateaus "
            "(%.0f degrees of source hue), %zu jumps, %zu reversals, %zu ridges\n",
            sweep.name.c_str(), s.samples, s.meanHueError, s.maxHueError, s.plateaus.size(), s.collapsedDegrees,
            s.jumps.size(), s.reversals.size(), s.ridges.size());
        text += line;
        auto runs = [&](const char* what, const std::vector<HueRun>& list) {
            for (const auto& r : list) {
                std::snprintf(line, sizeof line, "  %s at samples %d-%d: source %.1f, print %.1f degrees\n", what,
                              r.first, r.last, r.sourceDegrees, r.printDegrees);
                text += line;
            }
        };
        runs("plateau", s.plateaus);
        runs("jump", s.jumps);
        runs("reversal", s.reversals);
        // Ridges carry one signed excess instead of a pair of hues, so runs() does not fit them.
        // Any `what` other than 'L' is written as chroma.
        for (const auto& r : s.ridges) {
            std::snprintf(line, sizeof line, "  %s ridge at samples %d-%d: %+.1f %s against the source\n",
                          r.what == 'L' ? "lightness" : "chroma", r.first, r.last, r.excess,
                          r.what == 'L' ? "L*" : "C*");
            text += line;
        }
    }
    return text;
}

}  // namespace nj4::proof
