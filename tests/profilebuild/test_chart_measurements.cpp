// Instrument measurements without ink values matched with a chart's
// description by SAMPLE_LOC (or SAMPLE_NAME) or SAMPLE_ID.
#include <gtest/gtest.h>

#include "chart_measurements.h"

namespace nj4::profilebuild {
namespace {

// The reference chart has three patches, each with both a number and a place, so the tests can
// match by either one.
const std::string kChart =
    "CGATS.17\nKEYWORD \"SAMPLE_LOC\"\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_LOC CMYK_C CMYK_M CMYK_Y CMYK_K\n"
    "END_DATA_FORMAT\nBEGIN_DATA\n"
    "1 A1 0.000 0.000 0.000 0.000\n"
    "2 A2 20.000 0.000 0.000 0.000\n"
    "3 B1 0.000 40.000 0.000 0.000\n"
    "END_DATA\n";

std::string Measured(const std::string& format, const std::vector<std::string>& rows) {
    std::string t = "CGATS.17\nBEGIN_DATA_FORMAT\n" + format + "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (const auto& r : rows) t += r + "\n";
    return t + "END_DATA\n";
}

// The result follows the chart's order, not the order of measuring, and places match regardless of
// case: "b1" finds B1. Ids and inks come from the chart, colours from the measurement.
TEST(ChartMeasurements, MatchedByLocationInAnyOrder) {
    const MeasurementSet set =
        mergeChartMeasurements(Measured("SAMPLE_LOC LAB_L LAB_A LAB_B", {"b1 60 40 -5", "A2 80 -20 -30", "A1 95 0 2"}),
                               "m.txt", kChart, "c.cgats");
    ASSERT_EQ(set.patches.size(), 3u);
    EXPECT_EQ(set.source, "m.txt");
    EXPECT_EQ(set.patches[1].id, "2");
    EXPECT_DOUBLE_EQ(set.patches[1].ink[0], 20.0);  // C
    EXPECT_DOUBLE_EQ(set.patches[1].lab[0], 80.0);
    EXPECT_DOUBLE_EQ(set.patches[2].ink[1], 40.0);  // M
    EXPECT_DOUBLE_EQ(set.patches[2].lab[1], 40.0);
    EXPECT_EQ(set.inkCount(), 4);
}

TEST(ChartMeasurements, MatchedBySampleNameOrNumber) {
    // Instruments that call the place SAMPLE_NAME.
    auto byName = mergeChartMeasurements(
        Measured("SAMPLE_ID SAMPLE_NAME XYZ_X XYZ_Y XYZ_Z", {"1 A2 50 55 60", "2 A1 90 95 80", "3 B1 40 30 35"}),
        "m.txt", kChart, "c.cgats");
    // The place wins over the number. The measured row numbered 1 is at A2, so patch 0, which is
    // A1, takes its Y of 95 from the row numbered 2.
    EXPECT_DOUBLE_EQ(byName.patches[0].xyz[1], 95.0);  // A1 was measured second
    // Only numbers: matched by SAMPLE_ID.
    auto byId = mergeChartMeasurements(Measured("SAMPLE_ID LAB_L LAB_A LAB_B", {"3 60 1 1", "1 95 0 0", "2 80 0 0"}),
                                       "m.txt", kChart, "c.cgats");
    EXPECT_DOUBLE_EQ(byId.patches[2].lab[0], 60.0);
}

TEST(ChartMeasurements, MismatchesNameThePatch) {
    struct Case {
        std::string measured, message;
    };
    const Case cases[] = {
        {Measured("SAMPLE_LOC LAB_L LAB_A LAB_B", {"A1 95 0 0", "A2 80 0 0", "C9 60 0 0"}),
         "m.txt:8: patch C9 is not on the chart c.cgats"},
        {Measured("SAMPLE_LOC LAB_L LAB_A LAB_B", {"A1 95 0 0", "A1 94 0 0", "B1 60 0 0"}),
         "m.txt:7: patch A1 is measured twice"},
        {Measured("SAMPLE_LOC LAB_L LAB_A LAB_B", {"A1 95 0 0", "B1 60 0 0"}),
         "m.txt: patch A2 of the chart has no measurement"},
        {Measured("LAB_L LAB_A LAB_B", {"95 0 0"}),
         "m.txt:1: the measurements name their patches neither by SAMPLE_LOC nor by SAMPLE_ID"},
        {Measured("SAMPLE_LOC LAB_L LAB_A LAB_B", {"A1 95 0", "A2 80 0 0"}),
         "m.txt:6: data row has 3 values, the format has 4 fields"},
        {"CGATS.17\nBEGIN_DATA\n", "m.txt:2: BEGIN_DATA without a BEGIN_DATA_FORMAT before it"},
    };
    for (const Case& c : cases) {
        try {
            mergeChartMeasurements(c.measured, "m.txt", kChart, "c.cgats");
            // Reached only if the merge did not throw. It records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const MeasurementError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Colour values go through the measurement checks.
    EXPECT_THROW(
        mergeChartMeasurements(Measured("SAMPLE_LOC LAB_L LAB_A LAB_B", {"A1 95 0 0", "A2 800 0 0", "B1 60 0 0"}),
                               "m.txt", kChart, "c.cgats"),
        MeasurementError);
}

}  // namespace
}  // namespace nj4::profilebuild
