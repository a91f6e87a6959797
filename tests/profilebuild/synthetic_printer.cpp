/*
 * Computes the colour a mix of four inks would print, writes a whole chart of such colours as
 * measurement text, and turns that text into fitted test data. The chart writer asks the colour
 * function for each patch; the accessors at the end parse the chart and fit a model to it on first
 * use, then return the same objects.
 */
#include "synthetic_printer.h"

#include <cmath>
#include <cstdio>

namespace nj4::test {

using profilebuild::InkFractions;
using profilebuild::Vec3;

Vec3 syntheticXyz(const InkFractions& inks) {
    // Per ink: transmittance in three broad bands (R, G, B) at full coverage.
    static const double full[4][3] = {{0.08, 0.55, 0.85}, {0.75, 0.12, 0.55}, {0.92, 0.85, 0.10}, {0.05, 0.05, 0.05}};
    double band[3] = {0.90, 0.91, 0.88};  // paper
    for (int i = 0; i < 4; ++i) {
        // Dot gain peaks in the midtones and vanishes at both ends: 0.5 becomes 0.5375, while 0
        // and 1 stay as they are.
        double a = inks[i] + 0.15 * inks[i] * (1.0 - inks[i]);  // dot gain
        // Each ink multiplies the band by a value between 1 for no ink and its full-coverage
        // transmittance, so the order of inks does not matter.
        for (int b = 0; b < 3; ++b) band[b] *= 1.0 - a + a * full[i][b];
    }
    // Bands to XYZ (a rough sRGB-like primaries matrix scaled to D50-ish white).
    return {100.0 * (0.4360 * band[0] + 0.3851 * band[1] + 0.1431 * band[2]),
            100.0 * (0.2225 * band[0] + 0.7169 * band[1] + 0.0606 * band[2]),
            100.0 * (0.0139 * band[0] + 0.0971 * band[1] + 0.7141 * band[2])};
}

std::string syntheticChart(const std::vector<double>& levels) {
    std::vector<InkFractions> inks;
    for (double c : levels)
        for (double m : levels)
            for (double y : levels) inks.push_back({c / 100, m / 100, y / 100, 0.0});
    // These loops add 3 * 64 = 192 patches; five levels give 125 above, 317 in all. When levels
    // starts with 0, the first patch is bare paper.
    for (double k : {35.0, 70.0, 100.0})
        for (double c : {0.0, 30.0, 65.0, 100.0})
            for (double m : {0.0, 30.0, 65.0, 100.0})
                for (double y : {0.0, 30.0, 65.0, 100.0}) inks.push_back({c / 100, m / 100, y / 100, k / 100});
    std::string text =
        "CTI3\n\nDESCRIPTOR \"synthetic\"\nNUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\n"
        "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n"
        "NUMBER_OF_SETS " +
        std::to_string(inks.size()) + "\nBEGIN_DATA\n";
    int id = 1;
    for (const auto& i : inks) {
        Vec3 xyz = syntheticXyz(i);
        char row[200];
        std::snprintf(row, sizeof row, "%d %.2f %.2f %.2f %.2f %.4f %.4f %.4f\n", id++, i[0] * 100, i[1] * 100,
                      i[2] * 100, i[3] * 100, xyz[0], xyz[1], xyz[2]);
        text += row;
    }
    return text + "END_DATA\n";
}

}  // namespace nj4::test

#include "synthetic_model.h"

namespace nj4::test {

const profilebuild::MeasurementSet& syntheticMeasurements() {
    // A function-local static is initialised once, on the first call, so the returned reference
    // stays valid until the program ends.
    static const auto set = profilebuild::parseMeasurements(syntheticChart({0, 20, 45, 70, 100}), "synthetic");
    return set;
}

const profilebuild::ForwardModel& syntheticModel() {
    static const auto model = profilebuild::ForwardModel::fit(syntheticMeasurements().patches);
    return model;
}

}  // namespace nj4::test
