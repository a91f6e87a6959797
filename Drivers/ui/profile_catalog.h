// What the profile manager lists: the colour profiles of a folder with their
// normalised categories, the filter lists, the tree printer -> media -> ink
// -> ink set -> resolution -> profile, and the manager's file commands
// (compiled state, import with a backup, flushing cached pictures).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nj4::ui {

// Lower-cases ASCII letters, then upper-cases the first character and every
// character after a blank, '"', '\'', '(', '-' or '.'.
std::string TitleCase(const std::string& text);

enum CatalogLevel : int { LevelPrinter = 0, LevelMedia, LevelInk, LevelInkSet, LevelResolution, LevelProfile };
inline constexpr int kCatalogCategories = 5;

// One listed profile (the manager's Tpdata plus what it was listed by).
struct Tpdata {
    std::filesystem::path FileName;
    bool Generic = true;
    std::array<std::string, kCatalogCategories> categories;  // by CatalogLevel, normalised
    std::string description;                                 // Profile_Desc, else the name without extension
};

// Every "*.icc" of the folder in directory order whose Profile_Catagory is
// "CLR" and whose five normalised categories are not empty; files that cannot
// be read are left out.
std::vector<Tpdata> ReadProfileCatalog(const std::filesystem::path& folder);

inline constexpr std::array<const char*, kCatalogCategories> kCatchAllEntries = {
    "All Printers", "All Media", "All Inks", "All InkSets", "All Resolutions"};

// The five filter lists: the catch-all entry, then each value in the order it
// is first met.
std::array<std::vector<std::string>, kCatalogCategories> FilterLists(const std::vector<Tpdata>& catalog);

// A filter choice per category; a catch-all entry (or empty) lets all pass.
using FilterChoice = std::array<std::string, kCatalogCategories>;
bool PassesFilters(const Tpdata& profile, const FilterChoice& choice);

struct CatalogNode {
    std::string text;
    int level = LevelPrinter;  // also the node's picture
    int profile = -1;          // index into the catalog for a leaf
    std::vector<CatalogNode> children;
};
struct CatalogTree {
    std::vector<CatalogNode> roots;
    int leaves = 0;
};
// Category nodes with the same text under the same parent are shared; every
// profile is a leaf of its own.
CatalogTree BuildCatalogTree(const std::vector<Tpdata>& catalog, const FilterChoice& choice);

// "Matching Profiles: %d profiles found".
std::string MatchingProfilesText(int leaves);

// True when the profile's ink table file exists.
bool ProfileIsCompiled(const std::filesystem::path& profile);

// Deletes every "*.~fa" and "*.PrvBmp" file of the folder; returns how many.
int FlushCachedData(const std::filesystem::path& folder);

// Copies `source` into `folder` under its own name and returns the target.
// An existing target is first asked about (`replace` gets the question text):
// No imports nothing (empty result); Yes moves it to "<target>.bak" (an old
// backup is deleted). A source that already is the target stays in place.
std::filesystem::path ImportProfile(const std::filesystem::path& source, const std::filesystem::path& folder,
                                    const std::function<bool(const std::string&)>& replace);

}  // namespace nj4::ui
