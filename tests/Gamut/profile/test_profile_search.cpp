/*
 * Covers choosing a profile by its search record, the info lines shown for a profile, and storing
 * gamut settings inside a profile file. A search reads a record from each candidate, scores it
 * against the wanted record and keeps the best. Profiles are written here as plain ini text, since
 * these functions need only the sections.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile/settings_gma.h"
#include "temp_home.h"

namespace nj4 {
namespace {

void writeProfile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Builds the ini text of a profile. An empty output leaves that key out, so the reader's default
// applies. The text ends inside [PrintedSettings], so anything appended to it lands in that
// section.
std::string searchText(const std::string& output, int dpi, int inkSet = 1) {
    return "[Search Info]\nProfile_Catagory=CLR\nPRN_Catagory=Novajet_4\nINK_Catagory=DYE\nMEDIA_Catagory=GLOSS\n" +
           (output.empty() ? std::string() : "Output_Catagory=" + output + "\n") +
           "[PrintedSettings]\nXResolution=" + std::to_string(dpi) + "\nInkset=" + std::to_string(inkSet) + "\n";
}

TEST(ReadProfileSearchInfo, ReadsKeysAndFallsBackToDefaults) {
    test::TempDir dir;
    // The header is cut off the generated text so that its keys continue the [Search Info] section
    // opened here, and the UCR keys at the end fall under [PrintedSettings].
    writeProfile(dir / "p.icc", "[Search Info]\nINK_Set=" + std::string(30, 'S') + "\nGeneric_Profile=0\n" +
                                    searchText("", 360).substr(std::string("[Search Info]\n").size()) +
                                    "UCR_X1=0.25\nUCR_MaxInk=700\n");
    const UcrSettings current{0.1, 0.2, 0.3, 0.4, 900, 0};
    const ProfileSearchInfo s = ReadProfileSearchInfo(dir / "p.icc", current);
    EXPECT_EQ(s.profileCategory, "CLR");
    EXPECT_EQ(s.printerCategory, "Novajet_4");
    // Names are cut to 20 characters.
    EXPECT_EQ(s.inkSetName, std::string(20, 'S'));
    EXPECT_FALSE(s.genericProfile);
    EXPECT_EQ(s.outputCategory, "CUSTOM");
    EXPECT_EQ(s.xResolution, 360);
    // There is no YResolution key, so the X value serves for both.
    EXPECT_EQ(s.yResolution, 360);
    EXPECT_FLOAT_EQ(s.ucrX1, 0.25f);
    // UCR values without a key are taken from the settings passed in, not from fixed defaults.
    EXPECT_FLOAT_EQ(s.ucrY1, 0.2f);
    EXPECT_EQ(s.ucrMaxInk, 700);
    EXPECT_EQ(s.ucrMode, 0);
    EXPECT_EQ(s.inkSet, 1);

    // For a file that does not exist the same fallbacks apply: resolution 1, ink set 0 and the
    // caller's ink limit.
    const ProfileSearchInfo missing = ReadProfileSearchInfo(dir / "none.icc", current);
    EXPECT_TRUE(missing.genericProfile);
    EXPECT_EQ(missing.xResolution, 1);
    EXPECT_EQ(missing.inkSet, 0);
    EXPECT_EQ(missing.ucrMaxInk, 900);
}

TEST(ProfileMatchScore, StopsAtTheFirstCriterionThatDiffers) {
    ProfileSearchInfo w;
    w.profileCategory = "CLR";
    w.printerCategory = "Novajet_4";
    w.inkSet = 1;
    w.xResolution = 340;
    w.inkCategory = "DYE";
    w.mediaCategory = "GLOSS";
    struct Case {
        std::function<void(ProfileSearchInfo&)> change;
        int score;
    };
    // The criteria are tried in order: profile and printer category (-1 when either differs), ink
    // set (0), resolution (1), ink (2), media (3) and output (4); 5 means that they all agree.
    // Resolutions agree when they are less than 20 apart: against 340, 359 passes while 360 and
    // 320 do not. Categories are compared case-sensitively.
    const Case cases[] = {
        {[](ProfileSearchInfo&) {}, 5},
        {[](ProfileSearchInfo& c) { c.outputCategory = "PHOTO"; }, 4},
        {[](ProfileSearchInfo& c) { c.mediaCategory = "MATTE"; }, 3},
        {[](ProfileSearchInfo& c) { c.inkCategory = "PIG"; }, 2},
        {[](ProfileSearchInfo& c) { c.xResolution = 360; }, 1},
        {[](ProfileSearchInfo& c) { c.xResolution = 359; }, 5},
        {[](ProfileSearchInfo& c) { c.xResolution = 320; }, 1},
        {[](ProfileSearchInfo& c) {
             // Two criteria differ here; the earlier one decides, so the score is 0 and not 3.
             c.inkSet = 0;
             c.mediaCategory = "X";
         },
         0},
        {[](ProfileSearchInfo& c) { c.printerCategory = "novajet_4"; }, -1},
        {[](ProfileSearchInfo& c) { c.profileCategory = ""; }, -1},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        ProfileSearchInfo c = w;
        cases[n].change(c);
        EXPECT_EQ(ProfileMatchScore(w, c), cases[n].score) << "case " << n;
    }
}

TEST(WantedProfileRecord, TakesTheSettingsOverTheCurrentProfilesRecord) {
    ProfileSearchInfo current;
    // The current record says BW, yet the wanted one must ask for CLR; only fields such as the
    // media category carry over.
    current.profileCategory = "BW";
    current.mediaCategory = "GLOSS";
    const ProfileSearchInfo w = WantedProfileRecord(current, 3, std::string(25, 'N'), 600);
    EXPECT_EQ(w.profileCategory, "CLR");
    EXPECT_EQ(w.printerCategory, "Novajet_4");
    EXPECT_EQ(w.inkSetName, std::string(20, 'N'));
    EXPECT_EQ(w.inkSet, 3);
    EXPECT_EQ(std::tie(w.xResolution, w.yResolution), std::make_tuple(600, 600));
    EXPECT_EQ(w.mediaCategory, "GLOSS");
}

TEST(FindBestProfile, HighestScoreWinsAndTiesGoToTheFirstListed) {
    test::TempDir dir;
    const UcrSettings current;
    // An empty folder gives an empty path, which is how a caller can tell that nothing was found.
    EXPECT_TRUE(FindBestProfile({}, dir.path(), current).path.empty());

    ProfileSearchInfo wanted;
    wanted.profileCategory = "CLR";
    wanted.printerCategory = "Novajet_4";
    wanted.inkSet = 1;
    // 341 is 19 away from the 360 in the tied files, just inside the tolerance, so they still
    // reach 5.
    wanted.xResolution = 341;
    wanted.inkCategory = "DYE";
    wanted.mediaCategory = "GLOSS";

    writeProfile(dir / "wrong.icc", "[Search Info]\nProfile_Catagory=BW\n");
    BestProfile best = FindBestProfile(wanted, dir.path(), current);
    EXPECT_EQ(best.path, dir / "wrong.icc") << "the only profile wins whatever its score";
    EXPECT_EQ(best.score, -1);

    writeProfile(dir / "tie1.icc", searchText("", 360));
    writeProfile(dir / "tie2.icc", searchText("", 360));
    // Its text would match fully, with the exact resolution, but the extension keeps it out of the
    // search.
    writeProfile(dir / "notes.txt", searchText("", 341));
    best = FindBestProfile(wanted, dir.path(), current);
    EXPECT_EQ(best.score, 5);
    // The order of a directory listing is unspecified, so the expected winner is found by listing
    // the folder again rather than by assuming tie1.icc. This relies on an unchanged folder being
    // listed in the same order twice.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        if (e.path().extension() == ".icc" && e.path().filename() != "wrong.icc") {
            EXPECT_EQ(best.path, e.path()) << "first listed of the tie";
            break;
        }
    }
}

TEST(ProfileInfoLines, ShowsValuesOrTheirDefaults) {
    test::TempDir dir;
    writeProfile(dir / "info.icc", "[Profile Info]\nProfile_Desc=Glossy paper\nInk_Set=CMYK_OrGr\nDPI=600\n");
    // A line with an empty label continues the group above it. The name comes from the file
    // itself, and keys that are missing show Unknown, ? or Normal.
    const std::vector<std::string> expected = {"Desc\tGlossy paper",
                                               "",
                                               "Name\tinfo.icc",
                                               "Ink\tCMYK_OrGr",
                                               "\tUnknown",
                                               "\t?",
                                               "\t?",
                                               "Media\tUnknown",
                                               "\t?",
                                               "\t?",
                                               "DPI\tNormal",
                                               "\t600"};
    EXPECT_EQ(ProfileInfoLines(dir / "info.icc"), expected);
    EXPECT_EQ(ProfileInfoLines(dir / "none.icc")[0], "Desc\tGeneric");
}

TEST(SettingsGma, RoundTripsThroughTheDefaultSection) {
    test::TempDir dir;
    // An unrelated section is already there, to show that saving adds to the file and does not
    // replace it.
    writeProfile(dir / "g.icc", "[Curves]\nBlack=1\n");
    GmaSettings g = DefaultGmaSettings();
    g.description.set("Mine");
    g.intent = 3;
    g.contrast = 0.25;
    g.anchors[4].params[kParamTarget] = -0.5;
    SaveSettingsGma(dir / "g.icc", g);
    // Starts from the defaults again, so the changed values can only come from the file.
    GmaSettings back = DefaultGmaSettings();
    LoadSettingsGma(dir / "g.icc", back);
    EXPECT_EQ(back.description.str(), "Mine");
    EXPECT_EQ(back.intent, 3);
    EXPECT_DOUBLE_EQ(back.contrast, 0.25);
    EXPECT_DOUBLE_EQ(back.anchors[4].params[kParamTarget], -0.5);
    std::ifstream in(dir / "g.icc");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[GAM_0]"), std::string::npos);
    EXPECT_NE(text.find("Black=1"), std::string::npos);
}

}  // namespace
}  // namespace nj4
