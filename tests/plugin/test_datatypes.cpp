/*
 * Checks the settings interface that passes values as text under a selector number: reading,
 * writing, and opening a chooser. A write returns 1 when it is accepted and 0 when the text does
 * not convert, and a refused write leaves the setting alone. FormatSingle, tested at the end,
 * covers how single-precision numbers become text.
 */
#include <gtest/gtest.h>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/plugin/settings_record.h"
#include "temp_home.h"

namespace nj4 {
namespace {

class DatatypeTest : public ::testing::Test {
protected:
    test::TempHome home;
    Driver d;
    void SetUp() override { ResetSettings(d.Data, d.Profile.ucr, *d.Colour); }
};

TEST_F(DatatypeTest, GetGivesEachSettingAsText) {
    d.Data.ProfileName.set("Glossy.icc");
    d.Data.OutputFile.set("/tmp/job.prn");
    // Selector 19 shows a single-precision value: 902.4 has no exact binary form, so fifteen
    // digits give 902.400024414063. Selectors with nothing to show give an empty text.
    const std::pair<int, const char*> cases[] = {
        {10, "Glossy.icc"},
        {14, "/tmp/job.prn"},
        {15, "-1"},
        {17, "300"},
        {18, "300"},
        {19, "902.400024414063"},
        {20, "0"},
        {21, ""},
        {23, ""},
        {11, ""},
        {9, ""},
        {24, ""},
    };
    for (const auto& [selector, text] : cases) EXPECT_EQ(GetDatatype(d, selector), text) << selector;
}

TEST_F(DatatypeTest, SetConvertsOrRefuses) {
    struct Case {
        int selector;
        const char* text;
        std::uint8_t result;
        int readBack;       // selector read afterwards
        const char* after;  // its text
    };
    // Whole-number selectors refuse fractions and values beyond 32 bits. Selectors 19 and 20 round
    // to a whole number, with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {15, "3", 1, 15, "3"},
        {15, "abc", 0, 15, "-1"},
        {15, "", 0, 15, "-1"},
        {15, "1.5", 0, 15, "-1"},
        {17, "600", 1, 17, "600"},
        {18, "-12", 1, 18, "-12"},
        {17, "99999999999", 0, 17, "300"},
        {19, "902.6", 1, 19, "903"},
        {20, "2.5", 1, 20, "2"},
        {20, "3.5", 1, 20, "4"},
        {19, "wide", 0, 19, "902.400024414063"},
        {10, "Matte.icc", 1, 10, "Matte.icc"},
        {14, "", 1, 14, ""},
        // Selectors without a setting accept anything and change nothing.
        {11, "7", 1, 15, "-1"},
        {22, "7", 1, 15, "-1"},
        {5, "7", 1, 15, "-1"},
        {99, "7", 1, 15, "-1"},
    };
    for (const auto& c : cases) {
        // Called again by hand so that each row starts from the defaults; the refused rows rely on
        // this when they read back "-1" or "300".
        SetUp();
        EXPECT_EQ(SetDatatype(d, c.selector, c.text), c.result) << c.selector << " " << c.text;
        EXPECT_EQ(GetDatatype(d, c.readBack), c.after) << c.selector << " " << c.text;
    }
}

TEST_F(DatatypeTest, HostWindowAndGmaPresetSelectors) {
    EXPECT_EQ(SetDatatype(d, 23, "4711"), 1);
    EXPECT_EQ(d.HostWindow, 4711);
    EXPECT_EQ(SetDatatype(d, 23, "0"), 1);
    EXPECT_EQ(d.HostWindow, 0);
    // A value other than 0, so that the preset's effect on the intent shows.
    d.Data.Gma.intent = 3;
    EXPECT_EQ(SetDatatype(d, 21, "2"), 1);  // no profile: the first preset
    EXPECT_EQ(d.Data.Gma.intent, 0);
    EXPECT_EQ(SetDatatype(d, 21, "x"), 0);
}

TEST_F(DatatypeTest, ChooseOpensNothingWithoutItsWindow) {
    // The fixture installs no dialogs, and these selectors then return 0; selector 25 returns 1
    // all the same.
    for (int selector : {0, 1, 2, 11, 12, 22, 24, 26}) EXPECT_EQ(ChooseData(d, selector), 0) << selector;
    EXPECT_EQ(ChooseData(d, 25), 1);
}

}  // namespace
}  // namespace nj4

namespace nj4 {
namespace {

TEST(FormatSingleTest, GeneralFormatWithFifteenDigitsHalvesAway) {
    // The first value is exactly 902.4000244140625, sixteen digits ending in a half: rounding away
    // from zero gives ...063, where rounding to even would give ...062. Trailing zeros are
    // dropped, and large values take the E+20 form.
    const std::pair<float, const char*> cases[] = {
        {902.4f, "902.400024414063"},    {2.0f, "2"},     {0.0f, "0"},
        {0.1f, "0.100000001490116"},     {-1.5f, "-1.5"}, {123456.789f, "123456.7890625"},
        {1e20f, "1.00000002004088E+20"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatSingle(value), text) << value;
}

}  // namespace
}  // namespace nj4
