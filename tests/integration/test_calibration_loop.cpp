// The calibration loop closed without an instrument: the 6 x 6 x 6 chart is
// printed into a printer file by `novajet4 chart`, "measured" by averaging
// each patch's decoded dots into ink coverage and sending it through a known
// printer model (the demo profile's, fitted to Debian's offset-printing
// data), and `novajet4 profile build --chart` makes a profile from those
// measurements matched by SAMPLE_LOC. Its printer model must agree with the
// known one at the patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"
#include "Drivers/calibration/patch_chart.h"
#include "Drivers/calibration/patch_description.h"
#include "temp_home.h"
#include "tests/cli/run_command.h"
#include "tools/profilebuild/colour_math.h"
#include "tools/profilebuild/forward_model.h"
#include "tools/profilebuild/measurements.h"
#include "tools/proof/ink_coverage.h"
#include "tools/proof/proof_colour.h"
#include "tests/support/file_contents.h"

namespace nj4 {
namespace {

namespace fs = std::filesystem;
using namespace calibration;

constexpr const char* kKnownMeasurements = "/usr/share/color/icc/FOGRA39L.ti3";
constexpr int kHeaderLines = 9;  // the patch sheet's header

TEST(CalibrationLoop, ProfileFromThePrintedSixCubeAgreesWithTheKnownPrinter) {
    if (!fs::exists(kKnownMeasurements)) GTEST_SKIP() << kKnownMeasurements << " is not installed";
    test::TempHome home;
    test::ScopedEnv quiet{"OSTRANDRIP_STATUS", "quiet"};
    const fs::path dir = home.path();

    // 1. The chart, printed with linear ink curves (no profile, gamma 1).
    const auto printed = test::RunNovajet4({"chart", "patches-6", "-o", (dir / "chart.prn").string(), "--gamma", "1",
                                            "--cgats", (dir / "chart.cgats").string(), "--quiet"},
                                           dir);
    ASSERT_EQ(printed.status, 0) << printed.err;

    // 2. Measured: each patch's coverage (its inner part, away from the
    // edges) through the known printer model.
    const auto known = profilebuild::ForwardModel::fit(profilebuild::readMeasurements(kKnownMeasurements).patches);
    const ChartUnit g(6);
    const std::int32_t s = g.patch();
    const auto places = patchPlaces(kHeaderLines * headerCellHeight(s), 6, 14, PatchLayout::Cube6);
    const auto coverage = proof::readCoverage(nj4::test::readFileBytes(dir / "chart.prn"), 793, 1080, 0);
    std::vector<std::string> rows;
    std::vector<profilebuild::Vec3> measured;
    for (const PatchPlace& p : places) {
        const proof::Coverage c = coverage.grid.meanAround(p.x + s / 2, p.y + s / 2, s / 2 - 3);
        const profilebuild::Vec3 lab = proof::printedLab(known, c);
        measured.push_back(lab);
        char row[96];
        std::snprintf(row, sizeof row, "%s %.4f %.4f %.4f", sampleLocation(p.row, p.column).c_str(), lab[0], lab[1],
                      lab[2]);
        rows.push_back(row);
    }
    // An instrument reads in its own order.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    std::ofstream(dir / "measured.txt") << "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_LOC LAB_L LAB_A LAB_B\n"
                                           "END_DATA_FORMAT\nBEGIN_DATA\n"
                                        <<
        [&] {
            std::string t;
            for (const auto& r : rows) t += r + "\n";
            return t;
        }() << "END_DATA\n";

    // 3. A profile from the measurements and the chart's description.
    const auto built = test::RunNovajet4({"profile", "build", (dir / "measured.txt").string(), "--chart",
                                          (dir / "chart.cgats").string(), "-o", (dir / "loop.icc").string()},
                                         dir);
    ASSERT_EQ(built.status, 0) << built.err;
    const auto model = profilebuild::ForwardModel::load(dir / "loop.fwd");

    // 4. Its model at each patch's ink amounts against what was measured,
    // and against the known printer at the same amounts (which also holds
    // the halftoning's small departures from the amounts asked for).
    double sumMeasured = 0, sumKnown = 0, worst = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const InkPixel& a = places[i].amounts;
        const proof::Coverage inks{a.a0 / 255.0, a.a1 / 255.0, a.a2 / 255.0, 0.0};
        const profilebuild::Vec3 lab = model.lab({inks[0], inks[1], inks[2], inks[3]});
        sumMeasured += profilebuild::deltaE2000(lab, measured[i]);
        const double dE = profilebuild::deltaE2000(lab, proof::printedLab(known, inks));
        sumKnown += dE;
        worst = std::max(worst, dE);
    }
    const double meanMeasured = sumMeasured / double(places.size()), meanKnown = sumKnown / double(places.size());
    RecordProperty("mean_dE2000_measured", std::to_string(meanMeasured));
    RecordProperty("mean_dE2000_known", std::to_string(meanKnown));
    RecordProperty("max_dE2000_known", std::to_string(worst));
    EXPECT_LE(meanMeasured, 0.5);
    EXPECT_LE(meanKnown, 0.5) << "max " << worst;
}

}  // namespace
}  // namespace nj4
