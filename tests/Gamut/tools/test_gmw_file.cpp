/*
 * Checks how a set of GMA records is saved to a window file and read back. Writing puts each
 * record in a numbered section and the profile name and count in a closing one. Reading takes the
 * count from there and fills each record on top of a start record, which supplies whatever the
 * file lacks. The fixture gives each test a fresh folder, and most cases write a file first and
 * then look at it both as raw ini text and through the reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "Drivers/Gamut/tools/gmw_file.h"
#include "platform/ini.h"
#include "tests/Gamut/gma_record_checks.h"
#include "tests/support/temp_home.h"

namespace nj4 {
namespace {

using test::ExpectSameRecord;

// A record whose every field differs from the defaults and from the other
// records; values have four decimals, as the file keeps them.
GmaSettings Variant(int i) {
    GmaSettings g = DefaultGmaSettings();
    g.description.set("Variant " + std::to_string(i) + " [" + std::to_string(i) + "]");
    g.intent = i % 6;
    // Record 2 gets -1, so a negative method has to survive the round trip as well.
    g.method = i == 2 ? -1 : i % 2;
    g.value0 = (625 * i) / 10000.0;
    g.clipping = (5000 + 125 * i) / 10000.0;
    g.contrast = (1000 * i) / 10000.0;
    g.saturation = (4500 + 500 * i) / 10000.0;
    g.brightness = (3000 + 1000 * i) / 10000.0;
    g.gamma = (-2500 * i) / 10000.0;
    // Values start at -0.2 and step by 0.0025, so four decimals hold them exactly. For i 1, n 2, k
    // 3 this is (30 * 25 - 2000) / 10000 = -0.125.
    for (int n = 0; n < kGmaAnchorCount; ++n)
        for (int k = 0; k < kGmaAnchorParams; ++k)
            g.anchors[n].params[k] = ((i * 7 + n * 10 + k) * 25 - 2000) / 10000.0;
    g.disabled = std::uint8_t(i % 2);
    return g;
}

// The folder is declared first because the file path is built from it, and members are initialised
// in order of declaration.
struct GmwFile : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path file = dir / "windows.gmw";
};

TEST_F(GmwFile, SeveralWindowsComeBackInOrderWithEveryFieldButTheDisabledFlag) {
    const std::vector<GmaSettings> written = {Variant(0), Variant(1), Variant(2), Variant(3)};
    WriteGmwFile(file, "/host/Profiles/Glossy 720.ini", written);

    const platform::IniFile ini(file);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"GMW_0", "GMW_1", "GMW_2", "GMW_3", "GMA WINDOWS"}));
    EXPECT_EQ(ini.readString("GMA WINDOWS", "PROFILENAME", ""), "Glossy 720.ini");
    EXPECT_EQ(ini.readInteger("GMA WINDOWS", "COUNT", 0), 4);
    // The key is spelled this way in the check because it is the name looked up in the file; the
    // flag itself is not stored.
    EXPECT_FALSE(ini.keyExists("GMW_1", "DISSABLED"));

    GmaSettings start = DefaultGmaSettings();
    // As the file has no such flag, the value read back comes from this start record. That is why
    // the expected records below are set to 0 too, although Variant gives odd ones a 1.
    start.disabled = 0;
    const GmwContents read = ReadGmwFile(file, start);
    EXPECT_EQ(read.profileName, "Glossy 720.ini");
    ASSERT_EQ(read.records.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        GmaSettings expected = written[i];
        expected.disabled = 0;
        ExpectSameRecord(read.records[i], expected);
    }
}

// A shorter second write must not leave sections of the first behind. The single folder entry
// shows that no helper file remains, and a missing folder is an error rather than being created.
TEST_F(GmwFile, WritingReplacesTheWholeFileAndLeavesNoTemporary) {
    WriteGmwFile(file, "a.ini", {Variant(0), Variant(1), Variant(2)});
    WriteGmwFile(file, "b.ini", {Variant(3)});
    const platform::IniFile ini(file);
    EXPECT_FALSE(ini.sectionExists("GMW_1"));
    EXPECT_EQ(ReadGmwFile(file).records.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_THROW(WriteGmwFile(dir / "missing" / "x.gmw", "a.ini", {Variant(0)}), platform::IniError);
}

// A missing, zero or negative count means no records, even when record sections exist. A huge
// count is held to the number of sections in the file, header included: two here, although one of
// them is a record.
TEST_F(GmwFile, CountDecidesHowManyRecordsAreRead) {
    const struct {
        const char* text;
        std::size_t records;
    } cases[] = {
        {"[GMA WINDOWS]\nPROFILENAME=a.ini\nCOUNT=0\n[GMW_0]\nDESC=x\n", 0},
        {"[GMA WINDOWS]\nCOUNT=-3\n", 0},
        {"[GMW_0]\nDESC=x\n", 0},
        {"[GMA WINDOWS]\nCOUNT=1\n[GMW_0]\nDESC=x\n[GMW_1]\nDESC=y\n", 1},
        {"[GMA WINDOWS]\nCOUNT=2000000000\n[GMW_0]\nDESC=x\n", 2},  // the sections there are, not two billion
    };
    for (const auto& c : cases) {
        platform::IniFile::fromText(c.text).saveAs(file);
        EXPECT_EQ(ReadGmwFile(file).records.size(), c.records) << c.text;
    }
    // The count may also exceed the records present; the gap is filled from the start record, so
    // the list still has the promised length.
    platform::IniFile::fromText("[GMA WINDOWS]\nCOUNT=2\n[GMW_0]\nDESC=kept\n").saveAs(file);
    const auto read = ReadGmwFile(file);
    EXPECT_EQ(read.records[0].description.str(), "kept");
    EXPECT_EQ(read.records[1].description.str(), "UNTITLED");  // a missing record keeps the start's values
}

TEST_F(GmwFile, ABrokenRecordNamesItsKey) {
    platform::IniFile::fromText("[GMA WINDOWS]\nCOUNT=1\n[GMW_0]\nGMA=0.1,zz,0.3,0.4,0.5,0.6,0\n").saveAs(file);
    // Caught by hand because the message matters as well as the type: it has to name the key whose
    // second value is not a number.
    try {
        ReadGmwFile(file);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("GMA"), std::string::npos) << e.what();
    }
}

// The stored name has no folder while the open profile comes as a full path, so just its file name
// is compared. An empty path, meaning no profile, matches nothing.
TEST(GmwProfile, TheProfileNameIsComparedWithoutCaseOrFolder) {
    const GmwContents c{"Glossy.INI", {}};
    EXPECT_TRUE(GmwMatchesProfile(c, "/host/Profiles/glossy.ini"));
    EXPECT_FALSE(GmwMatchesProfile(c, "/host/Profiles/Matte.ini"));
    EXPECT_FALSE(GmwMatchesProfile(c, ""));
}

}  // namespace
}  // namespace nj4
