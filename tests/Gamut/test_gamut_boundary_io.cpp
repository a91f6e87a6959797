/*
 * Checks that a gamut boundary survives storage as Base64 lines in the GBD section of a profile,
 * and that absent or damaged data leaves a reset grid instead of old or half-read points. The
 * round trips start from the computed source gamut. The failure cases load over a grid that is
 * already filled, then compare its segments with a freshly reset one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/source_gamut.h"
#include "platform/base64.h"
#include "platform/ini.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// A 20-byte header, then a 12-byte record of three float32 values for each of the 21 x 21
// segments: 5312 bytes.
constexpr std::size_t kBlockBytes = 20 + 441 * 12;

GamutGrid BuiltGrid() {
    ColorState colour;
    GamutState gamut;
    BuildSourceGamut(colour, gamut);
    return gamut.source;
}

// A GBD section holding the given bytes, 45 bytes a line.
platform::IniFile SectionWith(const std::vector<std::uint8_t>& block) {
    const std::string text = platform::base64Encode(block, 45, "\n");
    platform::IniFile ini;
    int n = 0;
    // For the last line min turns npos into the text's end; start then becomes size + 1, which
    // ends the loop with n equal to the number of lines written.
    for (std::size_t start = 0; start <= text.size(); ++n) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ini.writeString("GBD", std::to_string(n), text.substr(start, end - start));
        start = end + 1;
    }
    ini.writeInteger("GBD", "COUNT", n);
    return ini;
}

std::vector<std::uint8_t> Block(std::int32_t first, std::size_t size) {
    std::vector<std::uint8_t> b(size, 0);
    std::memcpy(b.data(), &first, std::min<std::size_t>(4, size));
    return b;
}

void ExpectResetGrid(const GamutGrid& g) {
    GamutGrid reset;
    ResetGamut(reset, 5);
    // Black J is left out because ResetGamut with radius 5 sets 45, while a load without data
    // gives 50.
    EXPECT_EQ(std::memcmp(&g.segments, &reset.segments, sizeof g.segments), 0);
}

TEST(GamutBoundaryFile, SaveAndLoadKeepEveryPoint) {
    const GamutGrid saved = BuiltGrid();
    platform::IniFile ini;
    SaveGamutToIni(ini, saved);
    // 5312 bytes at 45 a line make 118 full lines and one of 2 bytes, so COUNT is 119; 45 bytes
    // encode to 60 characters.
    EXPECT_EQ(ini.readInteger("GBD", "COUNT", 0), long((kBlockBytes + 44) / 45));
    EXPECT_EQ(ini.readString("GBD", "0", "").size(), 60u);

    GamutGrid loaded;
    LoadGamutFromIni(ini, loaded);
    EXPECT_FLOAT_EQ(float(loaded.blackJ), float(saved.blackJ));
    for (int i = 0; i < kGamutSegments; ++i) {
        const GamutSegment& a = saved.segments[i];
        const GamutSegment& b = loaded.segments[i];
        // float32 polar triples: a few float epsilons of the point's radius
        const double tolerance = 4 * FLT_EPSILON * std::hypot(a.ac, a.bc, a.J - 50.0);
        ASSERT_NEAR(b.J, a.J, tolerance) << i;
        ASSERT_NEAR(b.ac, a.ac, tolerance) << i;
        ASSERT_NEAR(b.bc, a.bc, tolerance) << i;
        ASSERT_EQ(b.count, 1);
    }
}

TEST(GamutBoundaryFile, FileFormKeepsTheRestOfTheProfile) {
    test::TempDir dir;
    const auto file = dir / "p.icc";
    {
        platform::IniFile ini;
        ini.writeString("Profile Info", "Profile_Desc", "kept");
        ini.saveAs(file);
    }
    GamutGrid g = BuiltGrid();
    // 12.5 has an exact binary form, so the value read back is compared without a tolerance.
    g.blackJ = 12.5;
    SaveGamutToIni(file, g);
    GamutGrid loaded;
    LoadGamutFromIni(file, loaded);
    EXPECT_EQ(loaded.blackJ, 12.5);
    EXPECT_EQ(platform::IniFile(file).readString("Profile Info", "Profile_Desc", ""), "kept");
}

TEST(GamutBoundaryFile, MissingSectionLeavesTheResetGridWithBlackJ50) {
    GamutGrid g = BuiltGrid();
    LoadGamutFromIni(platform::IniFile::fromText("[GBD]\nCOUNT=2\n0=\n1=\n"), g);
    ExpectResetGrid(g);
    EXPECT_EQ(g.blackJ, 50);
    LoadGamutFromIni(platform::IniFile(), g);
    EXPECT_EQ(g.blackJ, 50);
}

TEST(GamutBoundaryFile, DamagedSectionsAreRejectedAndLeaveTheResetGrid) {
    struct Case {
        const char* what;
        platform::IniFile ini;
        const char* message;  // nullptr: any clear message
    };
    std::vector<std::uint8_t> nan = Block(20, kBlockBytes);
    const float bad = std::nanf("");
    // Skips the header and seven records: the NaN replaces the first float of record 7, at byte
    // 104.
    std::memcpy(nan.data() + 20 + 12 * 7, &bad, 4);
    Case cases[] = {
        {"first field 21", SectionWith(Block(21, kBlockBytes)), kGamutWrongSize},
        {"short block", SectionWith(Block(20, 400)), nullptr},
        {"three bytes", SectionWith(Block(20, 3)), kGamutWrongSize},
        {"bad Base64", platform::IniFile::fromText("[GBD]\nCOUNT=1\n0=FAAA*AAA\n"), nullptr},
        {"not a number", SectionWith(nan), nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a filled grid shows that a rejected section also wipes the points held
        // before.
        GamutGrid g = BuiltGrid();
        try {
            LoadGamutFromIni(c.ini, g);
            ADD_FAILURE() << "no error";
        } catch (const GamutError& e) {
            if (c.message)
                EXPECT_STREQ(e.what(), c.message);
            else
                EXPECT_GT(std::strlen(e.what()), 20u);
        }
        ExpectResetGrid(g);
    }
}

}  // namespace
}  // namespace nj4
