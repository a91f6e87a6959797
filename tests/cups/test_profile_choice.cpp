// The job's profile: a named file, the best fit of the profiles folder, or none.
#include <gtest/gtest.h>

#include <fstream>

#include "profile_choice.h"
#include "temp_home.h"

namespace {

using nj4::cups::ProfileChoice;
using Kind = ProfileChoice::Kind;

// Checks how a job's profile is picked from a folder. This helper writes small text profiles that
// differ in resolution, ink set and first black generation value; the fixture puts three of them
// into a Profiles folder and fills a settings record for chooseProfile to match against. The
// function is given the folder above Profiles. Its result is a path with black generation values,
// or nothing.
void writeProfile(const std::filesystem::path& path, int resolution, int inkSet, double x1) {
    std::ofstream(path) << "[Search Info]\nProfile_Catagory=CLR\nPRN_Catagory=Novajet_4\n"
                        << "[PrintedSettings]\nXResolution=" << resolution << "\nInkset=" << inkSet << "\nUCR_X1=" << x1
                        << "\nUCR_Y1=0.25\nUCR_X2=0.75\nUCR_Y2=1\nUCR_MaxInk=700\n";
}

class ProfileChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "Profiles");
        writeProfile(dir / "Profiles" / "coarse.icc", 150, 0, 0.1);
        writeProfile(dir / "Profiles" / "fine.icc", 300, 0, 0.2);
        writeProfile(dir / "Profiles" / "six.icc", 300, 2, 0.3);
        data.XResolution = data.YResolution = 300;
        data.InkSet = 0;
        data.UcrSettings.MaxInk = 1020;
    }
    nj4::test::TempDir dir;
    PluginData data{};
};

TEST_F(ProfileChoiceTest, ClosestFitsInkSetAndResolution) {
    struct Case {
        int resolution, inkSet;
        const char* expected;
    };
    // Both fine.icc and six.icc are 300 dpi, so the ink set has to decide between them; coarse.icc
    // and fine.icc share ink set 0, so there the resolution decides.
    for (const Case c : {Case{300, 0, "fine.icc"}, Case{150, 0, "coarse.icc"}, Case{300, 2, "six.icc"}}) {
        data.XResolution = data.YResolution = c.resolution;
        data.InkSet = c.inkSet;
        const auto chosen = nj4::cups::chooseProfile({Kind::Closest, {}}, data, dir.path());
        // A fatal check, because the next line dereferences the result.
        ASSERT_TRUE(chosen);
        EXPECT_EQ(std::filesystem::path(chosen->path).filename(), c.expected) << c.resolution << " " << c.inkSet;
    }
}

TEST_F(ProfileChoiceTest, ANamedProfileCarriesItsBlackGeneration) {
    const auto chosen = nj4::cups::chooseProfile({Kind::File, "coarse.icc"}, data, dir.path());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, (dir / "Profiles" / "coarse.icc").string());
    EXPECT_FLOAT_EQ(chosen->ucr.X1, 0.1f);
    EXPECT_FLOAT_EQ(chosen->ucr.Y1, 0.25f);
    EXPECT_FLOAT_EQ(chosen->ucr.X2, 0.75f);
    EXPECT_EQ(chosen->ucr.MaxInk, 700);

    // A named profile that is missing is an error, while asking for none is a valid choice with an
    // empty result.
    EXPECT_THROW(nj4::cups::chooseProfile({Kind::File, "missing.icc"}, data, dir.path()), std::invalid_argument);
    EXPECT_FALSE(nj4::cups::chooseProfile({Kind::None, {}}, data, dir.path()));
}

TEST_F(ProfileChoiceTest, AnEmptyFolderGivesNoProfile) {
    // This folder has no Profiles folder inside it at all, and even that must not raise an error.
    nj4::test::TempDir empty;
    EXPECT_FALSE(nj4::cups::chooseProfile({Kind::Closest, {}}, data, empty.path()));
}

}  // namespace
