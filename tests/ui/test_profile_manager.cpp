/*
 * Checks the path from a folder of profiles to the one a user picks. The free functions run first
 * against temporary folders: reading the catalogue, building filter lists and the category tree,
 * telling whether a profile is compiled, flushing cached files and importing. The dialog tests
 * then drive Tfgetprofile over a folder named in the settings store, which must be written before
 * the form is built. Both groups use the same helper to write small text files that stand as
 * profiles.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "Drivers/plugin/registry_keys.h"
#include "Drivers/ui/getprofile_form.h"
#include "Drivers/ui/profile_catalog.h"
#include "novajet4/system_paths.h"
#include "platform/registry.h"
#include "settings_fixture.h"

namespace nj4::test {
namespace {

namespace fs = std::filesystem;
using platform::Button;

// Filled by position in the tests, so the order of the fields matters. The defaults describe a
// complete colour profile, which lets {"named.icc"} do where the categories are of no interest.
struct Entry {
    std::string file;
    std::string category = "CLR";
    std::string printer = "Novajet_4";
    std::string media = "Vinyl";
    std::string ink = "Dye";
    std::string inkSet = "CMYK";
    std::string output = "NORMAL";
    std::string description = "";
};

// The stream is a temporary and closes at the end of the statement, so the file is complete when
// this returns. Keep the spelling of the keys, because the catalogue tests check the values read
// back from under them. An empty description leaves the Profile_Desc line out altogether.
void Write(const fs::path& folder, const Entry& e) {
    std::ofstream(folder / e.file) << "[Search Info]\nProfile_Catagory=" << e.category << "\nPRN_Catagory=" << e.printer
                                   << "\nMEDIA_Catagory=" << e.media << "\nINK_Catagory=" << e.ink
                                   << "\nINK_Set=" << e.inkSet << "\nOutput_Catagory=" << e.output
                                   << "\n[Profile Info]\n"
                                   << (e.description.empty() ? "" : "Profile_Desc=" + e.description + "\n");
}

// The separators are space, hyphen, apostrophe, opening parenthesis, full stop and double quote.
// An underscore is not one, so "vinyl_clear" gets a single capital, and an empty string stays
// empty.
TEST(TitleCase, LowersThenCapitalisesAfterTheSixSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"ENCAD novajet_4", "Encad Novajet_4"},
        {"paper-GLOSS", "Paper-Gloss"},
        {"o'brien (matte).x\"y", "O'Brien (Matte).X\"Y"},
        {"vinyl_clear", "Vinyl_clear"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ui::TitleCase(in), out) << in;
}

// Three files belong in the catalogue. The others each give a reason to be left out: an empty
// category, a profile category other than CLR, another extension, a folder, and a file without
// read permission.
class CatalogTest : public ::testing::Test {
protected:
    TempDir folder{"nj4-catalog-"};
    void SetUp() override {
        // a.icc and b.icc differ in letter case throughout their categories, so they share one
        // branch of the tree only if the values are brought to one form first.
        Write(folder.path(), {"a.icc", "CLR", "ENCAD NOVAJET_4", "vinyl", "dye", "cmyk", "NORMAL", "First"});
        Write(folder.path(), {"b.icc", "CLR", "Encad Novajet_4", "Vinyl", "Dye", "CMYK", "normal", "Second"});
        Write(folder.path(), {"c.icc", "CLR", "Encad Novajet_4", "Paper", "Pigment", "CMYK_ORGR", "HIRES"});
        Write(folder.path(), {"empty.icc", "CLR", "Encad Novajet_4", "", "Dye", "CMYK", "NORMAL", "No media"});
        Write(folder.path(), {"mono.icc", "MONO", "Encad Novajet_4", "Vinyl", "Dye", "CMYK", "NORMAL", "Grey"});
        Write(folder.path(), {"notes.txt", "CLR", "Other", "Vinyl", "Dye", "CMYK", "NORMAL", "Not a profile"});
        fs::create_directory(folder / "folder.icc");  // a folder named like a profile
        std::ofstream(folder / "locked.icc") << "[Search Info]\nProfile_Catagory=CLR\n";
        fs::permissions(folder / "locked.icc", fs::perms::none);
    }
    // Runs before the folder member is destroyed, so the file has its permissions back when the
    // temporary folder is cleaned up.
    void TearDown() override { fs::permissions(folder / "locked.icc", fs::perms::owner_all); }
};

TEST_F(CatalogTest, ListsOnlyReadableColourProfilesWithEveryCategory) {
    const auto catalog = ui::ReadProfileCatalog(folder.path());
    std::vector<std::string> names;
    for (const auto& p : catalog) names.push_back(p.FileName.filename().string());
    // Sorted so that the test does not depend on the order in which the folder is read.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.icc", "b.icc", "c.icc"}));
    for (const auto& p : catalog) {
        EXPECT_EQ(p.categories[ui::LevelPrinter], "Encad Novajet_4");
        if (p.FileName.filename() == "a.icc") {
            EXPECT_EQ(p.categories[ui::LevelInkSet], "CMYK") << "ink sets are upper-cased";
            EXPECT_EQ(p.categories[ui::LevelMedia], "Vinyl");
            EXPECT_EQ(p.description, "First");
        }
        // c.icc was written without a description, so its file name has to stand in.
        if (p.FileName.filename() == "c.icc") {
            EXPECT_EQ(p.description, "c") << "the name without its extension";
        }
    }
}

TEST_F(CatalogTest, FilterListsStartWithTheirCatchAllEntries) {
    const auto lists = ui::FilterLists(ui::ReadProfileCatalog(folder.path()));
    for (int c = 0; c < ui::kCatalogCategories; ++c) EXPECT_EQ(lists[c].front(), ui::kCatchAllEntries[c]);
    // The two entries are the catch-all and "Encad Novajet_4", into which both spellings of the
    // printer fall.
    EXPECT_EQ(lists[ui::LevelPrinter].size(), 2u) << "one printer after title case";
    // Sorts from the second entry on, so a catch-all that is not in front still fails the
    // comparison. It needs a list with at least one entry, and works on a copy because lists is
    // const.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin() + 1, v.end());
        return v;
    };
    EXPECT_EQ(sorted(lists[ui::LevelMedia]), (std::vector<std::string>{"All Media", "Paper", "Vinyl"}));
    EXPECT_EQ(sorted(lists[ui::LevelInkSet]), (std::vector<std::string>{"All InkSets", "CMYK", "CMYK_ORGR"}));
    EXPECT_EQ(sorted(lists[ui::LevelResolution]), (std::vector<std::string>{"All Resolutions", "Hires", "Normal"}));
}

TEST_F(CatalogTest, TreeSharesCategoryNodesAndKeepsEveryProfileALeaf) {
    const auto catalog = ui::ReadProfileCatalog(folder.path());
    struct Case {
        const char* what;
        ui::FilterChoice choice;
        int leaves;
    };
    // An empty choice and the catch-all text both let everything through. "Vinyl" therefore keeps
    // a.icc and b.icc with either form in the other places, while "vinyl" keeps none, since the
    // catalogue holds the title-cased value.
    const Case cases[] = {
        {"all", {}, 3},
        {"ink set CMYK_ORGR", {"", "", "", "CMYK_ORGR", ""}, 1},
        {"media Vinyl", {"All Printers", "Vinyl", "All Inks", "All InkSets", "All Resolutions"}, 2},
        {"case-sensitive values", {"", "vinyl", "", "", ""}, 0},
    };
    for (const Case& c : cases) {
        const auto tree = ui::BuildCatalogTree(catalog, c.choice);
        EXPECT_EQ(tree.leaves, c.leaves) << c.what;
    }
    const auto tree = ui::BuildCatalogTree(catalog, {});
    ASSERT_EQ(tree.roots.size(), 1u);
    const ui::CatalogNode& printer = tree.roots[0];
    EXPECT_EQ(printer.level, ui::LevelPrinter);
    ASSERT_EQ(printer.children.size(), 2u) << "Vinyl and Paper";
    // The order of the media nodes is not assumed: if the first of the two is not Vinyl, the
    // second is taken.
    const ui::CatalogNode* vinyl = &printer.children[0];
    if (vinyl->text != "Vinyl") vinyl = &printer.children[1];
    // Goes down from media through ink and ink set to resolution. A missing level makes at()
    // throw, which gtest reports as a failure instead of reading past the end.
    const ui::CatalogNode& resolution = vinyl->children.at(0).children.at(0).children.at(0);
    EXPECT_EQ(resolution.level, ui::LevelResolution);
    EXPECT_EQ(resolution.text, "Normal");
    ASSERT_EQ(resolution.children.size(), 2u) << "two profiles, two leaves under one node";
    for (const auto& leaf : resolution.children) {
        EXPECT_EQ(leaf.level, ui::LevelProfile);
        EXPECT_GE(leaf.profile, 0);
    }
    EXPECT_EQ(ui::MatchingProfilesText(3), "Matching Profiles: 3 profiles found");
}

TEST(ProfileFiles, CompiledFlushAndImport) {
    TempDir folder{"nj4-files-"}, outside{"nj4-outside-"};
    Write(folder.path(), {"named.icc"});
    // Opened for appending, so the sections already written stay and the table's name is added
    // after them. The table itself is created later, which gives a before and an after to compare.
    std::ofstream(folder / "named.icc", std::ios::app) << "[Lookup Tables]\nCIECAM97LUT=named.tab\n";
    Write(folder.path(), {"beside.icc"});
    Write(folder.path(), {"none.icc"});
    EXPECT_FALSE(ui::ProfileIsCompiled(folder / "named.icc")) << "its table is not there yet";
    std::ofstream(folder / "named.tab") << "t";
    std::ofstream(folder / "beside.LUT") << "t";
    EXPECT_TRUE(ui::ProfileIsCompiled(folder / "named.icc"));
    EXPECT_TRUE(ui::ProfileIsCompiled(folder / "beside.icc")) << "a .LUT beside it counts";
    EXPECT_FALSE(ui::ProfileIsCompiled(folder / "none.icc"));

    // Two of these five go. "c.PrvBmp.keep" shows that the ending has to be at the very end of the
    // name, and "d.fa" that the tilde counts.
    for (const char* f : {"a.~fa", "b.PrvBmp", "NotFound.PrvBMP", "c.PrvBmp.keep", "d.fa"})
        std::ofstream(folder / f) << "x";
    EXPECT_EQ(ui::FlushCachedData(folder.path()), 2);
    EXPECT_FALSE(fs::exists(folder / "a.~fa"));
    EXPECT_FALSE(fs::exists(folder / "b.PrvBmp"));
    for (const char* kept : {"NotFound.PrvBMP", "c.PrvBmp.keep", "d.fa", "none.icc"})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;

    std::ofstream(outside / "none.icc") << "new";
    std::string asked;
    // Builds the reply to the replace question and records its text. The inner lambda copies yes,
    // a parameter that is gone by the time the callback runs, but refers to asked, which lives
    // until the end of the test.
    auto answer = [&](bool yes) {
        return [&asked, yes](const std::string& q) {
            asked = q;
            return yes;
        };
    };
    // Refusing the replacement gives an empty path, which is how a caller can tell that nothing
    // was imported.
    EXPECT_TRUE(ui::ImportProfile(outside / "none.icc", folder.path(), answer(false)).empty());
    EXPECT_NE(asked.find("A Profile already exists with this name!\r"), std::string::npos);
    EXPECT_NE(asked.find("\rDo you want to replace it?"), std::string::npos);
    std::ifstream kept(folder / "none.icc");
    // The heading "[Search Info]" is 13 characters long, so comparing that many is enough to tell
    // the old profile from "new".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}).substr(0, 13), "[Search Info]")
        << "No keeps the old file";

    // A backup from an earlier import is already in the way. After the replacement none.bak must
    // hold the profile just replaced, not this text.
    std::ofstream(folder / "none.bak") << "old backup";
    EXPECT_EQ(ui::ImportProfile(outside / "none.icc", folder.path(), answer(true)), folder / "none.icc");
    std::ifstream now(folder / "none.icc"), backup(folder / "none.bak");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), "new");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}).substr(0, 13), "[Search Info]");

    // Source and target are the same file here. Even with a yes waiting, it must be neither moved
    // to a backup nor lost.
    EXPECT_EQ(ui::ImportProfile(folder / "beside.icc", folder.path(), answer(true)), folder / "beside.icc");
    EXPECT_TRUE(fs::exists(folder / "beside.icc")) << "importing the folder's own file keeps it";
    EXPECT_FALSE(fs::exists(folder / "beside.bak"));
}

// Sets up two profiles with different printers. two.icc has a .LUT beside it and so counts as
// compiled, while one.icc has none; the dialog tests build on that difference.
class ManagerTest : public SettingsTest {
protected:
    fs::path folder() { return host / "Profiles"; }
    void SetUp() override {
        SettingsTest::SetUp();
        // The form is given no folder by the tests, so this entry has to be in place before a
        // Tfgetprofile is constructed.
        store.writeString(kRegistryKey, "ProfileDir", folder().string());
        Write(folder(), {"one.icc", "CLR", "NOVAJET_4", "Vinyl", "Dye", "CMYK", "NORMAL", "One"});
        Write(folder(), {"two.icc", "CLR", "Other Printer", "Paper", "Dye", "CMYK", "NORMAL", "Two"});
        std::ofstream(folder() / "two.LUT") << "t";
    }
    // Searches every depth of the tree, so it finds category nodes such as "Vinyl" as well as
    // profiles. It returns the first match, or null if there is none.
    QTreeWidgetItem* Leaf(Tfgetprofile& f, const QString& text) {
        const auto found = f.tvProfiles->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_F(ManagerTest, PreselectionFindsTheProfileWhateverFormItsFolderIsNamedIn) {
    // The profile folder relative to the working folder while the current
    // profile is named absolutely, and the other way round.
    const fs::path working = fs::current_path();
    const fs::path relative = fs::relative(folder(), working);
    // Each pair is the folder setting and the current profile. The second also takes a detour
    // through "sub" and back and spells the file name in capitals.
    const std::pair<fs::path, fs::path> cases[] = {
        {relative, folder() / "one.icc"},
        {folder(), folder() / "sub" / ".." / "ONE.ICC"},
        {folder(), relative / "one.icc"},
    };
    for (const auto& [profileDir, current] : cases) {
        store.writeString(kRegistryKey, "ProfileDir", profileDir.string());
        // A new form for each pair, built after the setting has been written.
        Tfgetprofile f(d);
        f.Preselect(current.string(), "Novajet_4");
        // Both sides are made canonical because the form may hold the path in relative form, as in
        // the first case.
        EXPECT_EQ(fs::weakly_canonical(f.CurrentProfile()), fs::weakly_canonical(folder() / "one.icc"))
            << profileDir << " " << current;
    }
}

TEST_F(ManagerTest, PreselectionChoosesTheDriversPrinterAndTheCurrentProfile) {
    Tfgetprofile f(d);
    EXPECT_EQ(f.pnlMatches->text(), "Matching Profiles: 2 profiles found");
    // Moves the printer filter from both printers to one, which brings the count down from 2 to 1,
    // and finds one.icc although the name is given in capitals.
    f.Preselect((folder() / "ONE.ICC").string(), "Novajet_4");
    EXPECT_EQ(f.cbFilters[ui::LevelPrinter]->currentText(), "Novajet_4");
    EXPECT_EQ(f.pnlMatches->text(), "Matching Profiles: 1 profiles found");
    EXPECT_EQ(f.CurrentProfile(), folder() / "one.icc");
    EXPECT_TRUE(f.btnSelect->isEnabled());
    EXPECT_FALSE(f.cbCompiled->isChecked());
    // The form has not been shown, so isVisible() would be false for any of its widgets.
    // isHidden() tells whether the label itself is hidden.
    EXPECT_FALSE(f.lblNotCompiled->isHidden());

    f.tvProfiles->setCurrentItem(Leaf(f, "Vinyl"));
    EXPECT_FALSE(f.btnSelect->isEnabled()) << "a category node selects no profile";
    EXPECT_EQ(f.pnlProfile->text(), "No Profile Loaded.");
    EXPECT_TRUE(f.lblNotCompiled->isHidden());
}

TEST_F(ManagerTest, SelectWithAndWithoutCompiled) {
    {
        Tfgetprofile f(d);
        f.tvProfiles->setCurrentItem(Leaf(f, "Two"));
        // Ticked from the table beside two.icc, so Select can accept at once without a question.
        EXPECT_TRUE(f.cbCompiled->isChecked());
        f.btnSelect->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.ChosenPath(), (folder() / "two.icc").string());
    }
    {
        Tfgetprofile f(d);
        f.tvProfiles->setCurrentItem(Leaf(f, "One"));
        // The answer has to be queued before the click, because click() runs the handler, question
        // included, before it returns.
        w.ui->pushAnswer(Button::No);
        f.btnSelect->click();
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_EQ(w.ui->questions()[0].text,
                  "This profile must be compiled for the first time.\rWould you like to compile it now?");
        EXPECT_TRUE(f.ChosenPath().empty());
        f.cbCompiled->setChecked(true);  // the user may tick it
        f.btnSelect->click();
        EXPECT_EQ(f.ChosenPath(), (folder() / "one.icc").string());
    }
}

}  // namespace
}  // namespace nj4::test
