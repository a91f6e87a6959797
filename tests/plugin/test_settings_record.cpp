/*
 * Checks the plugin's settings record: its defaults, its raw byte form, its storage, and the
 * changes made by print modes, ink set names and profiles. A test starts from a freshly reset
 * record, alters a few fields to values that differ from the defaults, makes the call and reads
 * the record back. Storage tests write through one Driver and read through a second, which works
 * because both reach the same stored data. Stored records, presets and host blobs are damaged on
 * purpose to show that the record then keeps usable values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/plugin/settings_record.h"
#include "platform/registry.h"
#include "temp_home.h"

namespace nj4 {
namespace {

class SettingsRecordTest : public ::testing::Test {
protected:
    // Members are built in order and destroyed in reverse, so the temporary home exists before the
    // Driver and outlasts it.
    test::TempHome home;
    Driver d;
    // ResetSettings reads the profile's UCR values as well as writing the record, so a test that
    // changes d.Profile.ucr must call it again to see the effect.
    void SetUp() override { ResetSettings(d.Data, d.Profile.ucr, *d.Colour); }
    platform::RegistryStore& store() { return d.Registry(); }
};

TEST_F(SettingsRecordTest, DefaultsAreThoseOfTheRecord) {
    const PluginDataRecord& r = d.Data;
    // This is also the byte count of a stored record and the largest blob SetPluginData accepts.
    EXPECT_EQ(r.RecordSize, 2248);
    EXPECT_TRUE(HasDriverId(r));
    EXPECT_EQ(r.RollWidthIndex, 2);
    EXPECT_EQ(r.RollMedia, 1);
    EXPECT_EQ(r.ProfileName.length, 0);
    EXPECT_EQ(r.Ucr.X1, 0.0);
    EXPECT_EQ(r.Ucr.X2, 1.0);
    EXPECT_EQ(r.Ucr.Mode, 1);
    EXPECT_EQ(r.Ucr.MaxInk, 1020);
    EXPECT_EQ(r.Gma.intent, 0);
    EXPECT_EQ(r.DitherMethod, 0);
    EXPECT_EQ(r.Noise, 5);
    EXPECT_EQ(r.XResolution, 300);
    EXPECT_EQ(r.YResolution, 300);
    EXPECT_EQ(r.InkSet, 0);
    EXPECT_EQ(r.DotStyle, 0);
    EXPECT_EQ(r.Passes, 4);
    EXPECT_EQ(r.PrinterIndex, -1);
    EXPECT_EQ(r.OutputFile.length, 0);
    // The f suffix matters: 902.4 has no exact binary form, so comparing the float field with a
    // double literal would fail.
    EXPECT_EQ(r.CustomWidth, 902.4f);
    EXPECT_EQ(r.CustomLength, 0.0f);
}

// Direction and screen angles survive within the record, while MaxInk is taken from the profile's
// UCR values: 700 here, not the usual 1020. XResolution returning from 150 to 300 proves that the
// reset took place.
TEST_F(SettingsRecordTest, ResetKeepsDirectionAndScreenAnglesAndMaxInk) {
    d.Data.Unidirectional = 1;
    d.Data.ScreenAngles[3] = 45.0;
    d.Profile.ucr.MaxInk = 700;
    d.Data.XResolution = 150;
    ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    EXPECT_EQ(d.Data.Unidirectional, 1);
    EXPECT_EQ(d.Data.ScreenAngles[3], 45.0);
    EXPECT_EQ(d.Data.Ucr.MaxInk, 700);
    EXPECT_EQ(d.Data.XResolution, 300);
}

TEST_F(SettingsRecordTest, HostBlobIsCheckedForSizeAndIdentifier) {
    const PluginDataBytes original = ToBytes(d.Data);
    PluginDataBytes changed = original;
    const std::int32_t draft = 150;
    // The resolution is patched in the byte image, so that the blobs differ from the current
    // record in a field the test can watch.
    std::memcpy(changed.data() + offsetof(PluginData, XResolution), &draft, 4);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> blob;
        bool applies;
    };
    std::vector<std::uint8_t> oversized(changed.begin(), changed.end());
    oversized.push_back(0);
    std::vector<std::uint8_t> foreign(changed.begin(), changed.end());
    // The identifier starts with a length byte, so offset 9 is its ninth character, the final 4.
    foreign[offsetof(PluginData, DriverId) + 9] = '5';  // "Novajet_5"
    const std::vector<std::uint8_t> whole(changed.begin(), changed.end());
    const Case cases[] = {
        {"2249 bytes", oversized, false},
        {"foreign identifier", foreign, false},
        {"whole record", whole, true},
    };
    for (const auto& c : cases) {
        // The record is rebuilt for each case; otherwise a blob accepted earlier could leave 150
        // behind and hide a refusal.
        d.Data = PluginDataRecord{};
        FromBytes(d.Data, original);
        SetPluginData(d.Data, c.blob.data(), static_cast<std::int32_t>(c.blob.size()));
        EXPECT_EQ(d.Data.XResolution, c.applies ? 150 : 300) << c.what;
    }
}

// The 14 bytes are the size field (4), the identifier's length byte (1) and its text (9). A short
// blob is accepted when its identifier matches, and fields beyond its end, such as Passes, keep
// their values.
TEST_F(SettingsRecordTest, ShortBlobReplacesOnlyLeadingBytes) {
    std::uint8_t blob[14] = {};
    const std::int32_t size = 77;  // RecordSize is taken as it comes
    std::memcpy(blob, &size, 4);
    blob[4] = 9;
    std::memcpy(blob + 5, "Novajet_4", 9);
    d.Data.Passes = 8;
    SetPluginData(d.Data, blob, sizeof blob);
    EXPECT_EQ(d.Data.RecordSize, 77);
    EXPECT_EQ(d.Data.Passes, 8);
}

TEST_F(SettingsRecordTest, RecordRoundTripsThroughTheStore) {
    d.Data.InkSet = 3;
    d.Data.OutputFile.set("/tmp/out.prn");
    SaveSettings(d.Data, store());
    Driver other;
    ASSERT_TRUE(LoadSettings(other.Data, other.Registry()));
    // Comparing the byte images covers the whole record, not just the two fields changed above.
    EXPECT_EQ(ToBytes(other.Data), ToBytes(d.Data));
}

// One size lies below 2248 and one above. InitializePlugin must reject both, fall back to the
// defaults and write these to the store, so the damaged value is replaced by a complete record.
TEST_F(SettingsRecordTest, DamagedStoredValueLeadsToSavedDefaults) {
    struct Case {
        const char* what;
        std::size_t size;
    };
    for (const Case c : {Case{"short", 100}, Case{"long", 3000}}) {
        std::vector<std::uint8_t> damaged(c.size, 0xAB);
        store().writeBinary(kRegistryKey, kRecordValueName, damaged);
        Driver fresh;
        InitializePlugin(fresh);
        EXPECT_EQ(fresh.Data.XResolution, 300) << c.what;
        const auto saved = store().readBinary(kRegistryKey, kRecordValueName);
        ASSERT_TRUE(saved) << c.what;
        EXPECT_EQ(saved->size(), 2248u) << c.what;
        EXPECT_TRUE(HasDriverId(fresh.Data)) << c.what;
    }
}

TEST_F(SettingsRecordTest, InitializeLoadsACompleteStoredRecord) {
    // 2 differs from the default of 4, so a silent fall back to defaults would be noticed.
    d.Data.Passes = 2;
    SaveSettings(d.Data, store());
    Driver fresh;
    InitializePlugin(fresh);
    EXPECT_EQ(fresh.Data.Passes, 2);
}

TEST_F(SettingsRecordTest, PresetsAreStoredListedLoadedAndDeleted) {
    d.Data.InkSet = 1;
    StorePreset(d.Data, "Glossy", store());
    d.Data.InkSet = 2;
    StorePreset(d.Data, "Matte", store());
    StorePreset(d.Data, "", store());
    // Names come back in the order they were stored, which the last check of this test relies on
    // too.
    EXPECT_EQ(PresetNames(store()), (std::vector<std::string>{"Glossy", "Matte"}));

    ASSERT_TRUE(LoadPreset(d.Data, "Glossy", store()));
    EXPECT_EQ(d.Data.InkSet, 1);

    // Ten bytes cannot hold a record. The entry is still listed by name, but loading it fails, and
    // a failed load leaves the current record as it was, with InkSet still 1 from Glossy.
    store().writeBinary(kPresetKey, "Broken", std::vector<std::uint8_t>(10, 0xFF));
    EXPECT_FALSE(LoadPreset(d.Data, "Broken", store()));
    EXPECT_FALSE(LoadPreset(d.Data, "Missing", store()));
    EXPECT_EQ(d.Data.InkSet, 1);
    EXPECT_TRUE(HasDriverId(d.Data));

    EXPECT_TRUE(DeletePreset("Glossy", store()));
    EXPECT_EQ(PresetNames(store()), (std::vector<std::string>{"Matte", "Broken"}));
}

// Names are case sensitive: "draft" is not DRAFT and ends with the same values as NORMAL. CUSTOM
// changes nothing.
TEST_F(SettingsRecordTest, PrintModesByName) {
    struct Case {
        const char* name;
        std::int32_t res, passes, dotStyle;
    };
    const Case cases[] = {
        {"DRAFT", 150, 2, 0}, {"NORMAL", 300, 4, 0}, {"HIRES", 300, 4, 0}, {"draft", 300, 4, 0}, {"CUSTOM", 200, 6, 3},
    };
    for (const auto& c : cases) {
        // 200, 6 and 3 belong to none of the named modes, so a field left untouched can be told
        // from one that was set.
        d.Data.XResolution = d.Data.YResolution = 200;
        d.Data.Passes = 6;
        d.Data.DotStyle = 3;
        SetPrintMode(d.Data, c.name);
        EXPECT_EQ(d.Data.XResolution, c.res) << c.name;
        EXPECT_EQ(d.Data.YResolution, c.res) << c.name;
        EXPECT_EQ(d.Data.Passes, c.passes) << c.name;
        EXPECT_EQ(d.Data.DotStyle, c.dotStyle) << c.name;
    }
}

TEST_F(SettingsRecordTest, InkSetsByName) {
    const std::pair<const char*, int> cases[] = {
        {"CMYK", 0}, {"CMYK_OrGr_LCLM", 3}, {"CMYK_OrGrRB", 5}, {"?", 6}, {"MONO", 10}, {"cmyk_orgr", 0}, {"", 0}};
    for (const auto& [name, index] : cases) {
        // No case expects 4, so a call that left the field alone would fail. A name in the wrong
        // case, such as cmyk_orgr, gives 0 instead of keeping the old ink set.
        d.Data.InkSet = 4;
        SetInkSetByName(d.Data, name);
        EXPECT_EQ(d.Data.InkSet, index) << name;
    }
}

}  // namespace
}  // namespace nj4

#include <fstream>

#include "Drivers/plugin/profile_choice.h"

namespace nj4 {
namespace {

// Writes a plain text profile holding just the keys these tests need. The UCR numbers are exact
// binary fractions, so they can be compared with EXPECT_EQ after parsing. Inkset stays 3 whatever
// inkSet is passed.
void WriteProfile(const std::filesystem::path& file, const char* inkSet, int res, const char* output) {
    std::ofstream(file) << "[Search Info]\nProfile_Catagory=CLR\nPRN_Catagory=Novajet_4\nINK_Set=" << inkSet
                        << "\nOutput_Catagory=" << output << "\n[PrintedSettings]\nXResolution=" << res
                        << "\nYResolution=" << res << "\nUCR_X1=0.25\nUCR_Y1=0.5\nUCR_X2=0.75\nUCR_Y2=1\n"
                        << "UCR_MaxInk=900\nInkset=3\n";
}

TEST_F(SettingsRecordTest, ApplyProfileTakesItsSettings) {
    test::TempDir dir;
    WriteProfile(dir / "glossy.icc", "CMYK_OrGr_LCLM", 150, "DRAFT");
    // The profile text has no UCR mode, so this 0 must reach the record unchanged instead of the
    // default 1.
    d.Profile.ucr.Mode = 0;
    ApplyProfile(d.Data, d.Profile.ucr, (dir / "glossy.icc").string());
    EXPECT_EQ(d.Data.ProfileName.str(), (dir / "glossy.icc").string());
    EXPECT_EQ(d.Data.Ucr.X1, 0.25);
    EXPECT_EQ(d.Data.Ucr.Y1, 0.5);
    EXPECT_EQ(d.Data.Ucr.MaxInk, 900);
    EXPECT_EQ(d.Data.Ucr.Mode, 0);
    EXPECT_EQ(d.Data.InkSet, 3);
    EXPECT_EQ(d.Data.XResolution, 150);  // DRAFT
    // The file gives no pass count; 2 follows from its output category DRAFT, as in the print mode
    // test.
    EXPECT_EQ(d.Data.Passes, 2);
}

// With no profile in the folder the result is an empty path and the record's profile name stays
// unset. Once a match exists, the call both returns its path and applies it to the record.
TEST_F(SettingsRecordTest, ClosestProfileOfTheFolderIsApplied) {
    test::TempDir dir;
    EXPECT_TRUE(FindClosestProfile(d.Data, d.Profile.ucr, dir.path(), dir.path()).empty());
    EXPECT_EQ(d.Data.ProfileName.length, 0);
    WriteProfile(dir / "a.icc", "CMYK", 300, "NORMAL");
    // Index 0 is CMYK, the ink set written to the profile above.
    d.Data.InkSet = 0;
    EXPECT_EQ(FindClosestProfile(d.Data, d.Profile.ucr, dir.path(), dir.path()), dir / "a.icc");
    EXPECT_EQ(d.Data.ProfileName.str(), (dir / "a.icc").string());
}

}  // namespace
}  // namespace nj4
