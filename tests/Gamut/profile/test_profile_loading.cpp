/*
 * Checks how a profile name becomes a path, how the ink table belonging to a profile is found, and
 * what loading leaves in ProfileState and ColourCore. The curves and the loaded flag live in the
 * state, while the ink table and the gamut settings live in the core, so both are passed to each
 * load and unload. The tests write real files into a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "profile_fixture.h"
#include "temp_home.h"

namespace nj4 {
namespace {

std::array<std::uint8_t, 6> constantInks(int, int, int) { return {10, 20, 30, 40, 50, 60}; }

// A bare name goes under the host folder's Profiles, an absolute path is kept, and an empty name
// stays empty instead of naming the folder. The finished path is cut to 255 characters, prefix
// included.
TEST(ProfilePaths, BareNamesLiveInTheProfilesFolder) {
    EXPECT_EQ(ResolveProfilePath("a.icc", "/host"), std::filesystem::path("/host/Profiles/a.icc"));
    EXPECT_EQ(ResolveProfilePath("/x/a.icc", "/host"), std::filesystem::path("/x/a.icc"));
    EXPECT_EQ(ResolveProfilePath("", "/host"), std::filesystem::path());
    EXPECT_EQ(ResolveProfilePath(std::string(300, 'n'), "/h").string().size(), 255u);
}

TEST(ProfilePaths, InkTableFromTheKeyOrBesideTheProfile) {
    test::TempDir dir;
    struct Case {
        std::string key;
        bool lutBeside;
        std::filesystem::path expected;
    };
    // A table named by the key is returned even though no such file exists here; only the
    // fallback, the profile's own name with .LUT, depends on the file being present.
    const Case cases[] = {
        {"table.LUT", false, dir / "table.LUT"},
        {"/abs/t.LUT", false, "/abs/t.LUT"},
        {"", true, dir / "p.LUT"},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // The third case creates this file, and the fourth needs it to be absent.
        std::filesystem::remove(dir / "p.LUT");
        std::ofstream(dir / "p.icc") << (c.key.empty() ? "" : "[Lookup Tables]\nCIECAM97LUT=" + c.key + "\n");
        if (c.lutBeside) std::ofstream(dir / "p.LUT") << "x";
        EXPECT_EQ(InkTablePathForProfile(dir / "p.icc"), c.expected) << c.key;
    }
}

TEST(LoadProfile, LoadsCurvesGamutAndInkTable) {
    test::TempDir dir;
    test::TestProfile p;
    p.inks = constantInks;
    p.inkCurves[CurveCyan] = GammaCurve(2.0);
    const auto path = test::WriteTestProfile(dir.path(), "good.icc", p);

    ProfileState profile;
    auto core = std::make_unique<ColourCore>();
    LoadProfile(profile, *core, path.string(), true, 0.0, "/nowhere");
    EXPECT_TRUE(profile.ProfileLoaded);
    EXPECT_TRUE(profile.curves.loaded);
    EXPECT_EQ(profile.curves.ink[CurveCyan], GammaCurve(2.0));
    EXPECT_TRUE(core->inks.valid);
    EXPECT_EQ(core->gma.profileFile, path);

    // The same core still holds the table of the first load, so this shows that it is dropped and
    // not merely left unread.
    LoadProfile(profile, *core, path.string(), false, 0.0, "/nowhere");
    EXPECT_FALSE(core->inks.valid) << "a load without the table frees it";

    UnloadProfile(profile, *core);
    EXPECT_FALSE(profile.ProfileLoaded);
    EXPECT_FALSE(profile.curves.loaded);
}

TEST(LoadProfile, MissingOrDamagedFilesLeaveDefaultsAndNoTable) {
    test::TempDir dir;
    test::TestProfile p;
    p.inks = constantInks;
    const auto path = test::WriteTestProfile(dir.path(), "short.icc", p);
    // The profile itself stays intact; only its table is too short and must be refused.
    std::filesystem::resize_file(dir / "test.LUT", 5000);  // a truncated ink table

    auto core = std::make_unique<ColourCore>();
    ProfileState profile;
    LoadProfile(profile, *core, path.string(), true, 0.0, "/nowhere");
    EXPECT_FALSE(core->inks.valid);

    // A missing file still counts as loaded: the gamma supplies the ink curves, and black
    // generation falls back to the identity.
    LoadProfile(profile, *core, "missing.icc", true, 2.2, dir.path());
    EXPECT_TRUE(profile.ProfileLoaded);
    EXPECT_EQ(profile.file, dir / "Profiles" / "missing.icc");
    EXPECT_EQ(profile.curves.ink[CurveBlack], GammaCurve(2.2));
    EXPECT_EQ(profile.curves.blackGen[CR_TO_L], IdentityCurve());
    EXPECT_FALSE(core->inks.valid);
}

}  // namespace
}  // namespace nj4
