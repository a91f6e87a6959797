/*
 * Feeds small measurement files to the parser as strings, and a few real paths to the file reader,
 * and checks the patches or the error that come back. Good input must give inks in a fixed order
 * and both Lab and XYZ, whichever of the two the file holds. Bad input must raise MeasurementError
 * with a message that names the file and, for faults in the text, the line. Most texts are put
 * together from one shared header, so the expected line numbers depend on its length.
 */
#include "measurements.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_home.h"

using namespace nj4::profilebuild;

namespace {

// The header takes exactly eight lines, counting the comment line and the format split over two.
// Adding a line here moves the line numbers expected below.
const char* kHeader =
    "CTI3\r\n# a comment line\r\nDESCRIPTOR \"two patches\"\r\nNUMBER_OF_FIELDS 8\r\n"
    "BEGIN_DATA_FORMAT\r\nSAMPLE_ID CMYK_C CMYK_M CMYK_Y\r\nCMYK_K LAB_L LAB_A LAB_B\r\nEND_DATA_FORMAT\r\n";

std::string chart(const std::string& rows, int sets = 2) {
    return std::string(kHeader) + "NUMBER_OF_SETS " + std::to_string(sets) + "\r\nBEGIN_DATA\r\n" + rows +
           "END_DATA\r\n";
}

}  // namespace

TEST(Measurements, ReadsCgatsWithCrLfCommentsAndFormatOverTwoLines) {
    auto set = parseMeasurements(chart("A1 0 0 0 0 95 0 -2\r\nA2 10 20 30 40.5 50 10 -10\r\n"), "t.ti3");
    EXPECT_EQ(set.descriptor, "two patches");
    ASSERT_EQ(set.patches.size(), 2u);
    EXPECT_EQ(set.inkNames, (std::vector<std::string>{"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}));
    const Patch& p = set.patches[1];
    EXPECT_EQ(p.id, "A2");
    EXPECT_EQ(p.line, 12);
    EXPECT_DOUBLE_EQ(p.ink[3], 40.5);
    EXPECT_DOUBLE_EQ(p.lab[0], 50.0);
    // Lab-only files get XYZ against D50: L* 95 is Y 87.62.
    EXPECT_NEAR(set.patches[0].xyz[1], 87.62, 0.01);
}

// The file's order is K, O, C, M, Y, G with values 1 to 6. C, M, Y and K move to the first four
// slots as 3, 4, 5, 1, and O and G follow as 2 and 6. Y 42 gives L* = 116 × 0.42^(1/3) - 16, about
// 70.9.
TEST(Measurements, SixInkFieldsTakeTheExtraSlotsInFileOrder) {
    std::string text =
        "CGATS.17\nBEGIN_DATA_FORMAT\nCMYKOG_K CMYKOG_O CMYKOG_C CMYKOG_M CMYKOG_Y CMYKOG_G XYZ_X XYZ_Y XYZ_Z\n"
        "END_DATA_FORMAT\nBEGIN_DATA\n1 2 3 4 5 6 40 42 30\nEND_DATA\n";
    auto set = parseMeasurements(text, "six");
    ASSERT_EQ(set.inkCount(), 6);
    EXPECT_EQ(set.patches[0].ink, (std::array<double, 6>{3, 4, 5, 1, 2, 6}));
    EXPECT_EQ(set.patches[0].id, "1");
    EXPECT_NEAR(set.patches[0].lab[0], 70.9, 0.1);
}

TEST(Measurements, BadFilesAreRefusedNamingTheLine) {
    struct Case {
        std::string text, expected;
    };
    const std::vector<Case> cases = {
        {chart("A1 0 0 0 0 95 0 -2\r\nA2 10 20 x 0 50 10 -10\r\n"), "t.ti3:12: field CMYK_Y is not a number"},
        {chart("A1 0 0 0 0 95 0 -2\r\nA2 10 20 30 0 50 10\r\n"), "t.ti3:12: data row has 7 values"},
        {chart("A1 0 0 0 0 95 0 -2\r\nA1 10 20 30 0 50 10 -10\r\n"), "t.ti3:12: patch A1 appears twice"},
        {chart("A1 0 0 0 0 95 0 -2\r\nA2 10 120 30 0 50 10 -10\r\n"), "t.ti3:12: ink amount CMYK_M = 120"},
        {chart("A1 0 0 0 0 95 0 -2\r\n"), "t.ti3:12: NUMBER_OF_SETS says 2 but the data has 1"},
        {std::string(kHeader) + "BEGIN_DATA\r\nA1 0 0 0 0 95 0 -2\r\n", "t.ti3:10: BEGIN_DATA without END_DATA"},
        {"CTI3\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nSAMPLE_ID CMYK_C XYZ_X\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n",
         "t.ti3:3: ink field CMYK_M is missing"},
        {"CTI3\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n",
         "t.ti3:2: no colour fields"},
        {"CTI3\nNUMBER_OF_FIELDS 5\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A "
         "LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n",
         "t.ti3:3: NUMBER_OF_FIELDS says 5"},
        {"", "t.ti3:1: the file is empty"},
        {"CTI3\nNUMBER_OF_FIELDS 1e300\n", "t.ti3:2: NUMBER_OF_FIELDS must be a whole number from 0 to 1000000"},
        {"CTI3\nNUMBER_OF_SETS 2.5\n", "t.ti3:2: NUMBER_OF_SETS must be a whole number"},
        {"CTI3\nNUMBER_OF_SETS -1\n", "t.ti3:2: NUMBER_OF_SETS must be a whole number"},
        {"CTI3\nNUMBER_OF_SETS nan\n", "t.ti3:2: field NUMBER_OF_SETS is not a number"},
    };
    for (const auto& c : cases) {
        try {
            parseMeasurements(c.text, "t.ti3");
            // A failure recorded here doesn't stop the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted, expected: " << c.expected;
        } catch (const MeasurementError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(Measurements, MissingFileNamesTheFile) {
    nj4::test::TempDir dir;
    EXPECT_THROW(
        {
            try {
                readMeasurements(dir / "none.ti3");
            } catch (const MeasurementError& e) {
                EXPECT_NE(std::string(e.what()).find("none.ti3"), std::string::npos);
                // Thrown again so that the outer EXPECT_THROW sees it; without this the test would
                // fail even with the right message.
                throw;
            }
        },
        MeasurementError);
}

namespace nj4::profilebuild {
namespace {

// The fuzzers' file and a device are refused with a message, not undefined
// behaviour or a read without end.
TEST(Measurements, HugeCountsAndDevicesAreRefused) {
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    // Reading /dev/zero never reaches an end, so the reader has to refuse it by its file type
    // before it loads the contents.
    for (const Case& c :
         {Case{std::filesystem::path(NJ4_TEST_DATA_DIR) / "reproducers/cgats/number-of-fields-1e300.ti3",
               "NUMBER_OF_FIELDS must be a whole number from 0 to 1000000"},
          Case{"/dev/zero", "/dev/zero: cannot be read (not a regular file)"}}) {
        try {
            readMeasurements(c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const MeasurementError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace nj4::profilebuild
