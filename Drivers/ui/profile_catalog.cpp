/*
 * Turns the .icc files of a folder into catalog records, and those records into filter lists and a
 * display tree. ReadProfileCatalog has to come first: it normalises the category texts once, and
 * the lists, the filter test and the tree then compare them as exact strings. Tree leaves refer to
 * records by index, so a tree only makes sense next to the same, unreordered vector it was built
 * from. The import and flush functions work on the folder itself and share no state with the
 * catalog, so a catalog read earlier does not show their effect.
 */
#include "Drivers/ui/profile_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "platform/ini.h"

namespace nj4::ui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSearchInfo = "Search Info";
constexpr const char* kProfileInfo = "Profile Info";
constexpr const char* kColourCategory = "CLR";
// A slash is not a break, so "matte/gloss" becomes "Matte/gloss", while "semi-gloss" becomes
// "Semi-Gloss".
constexpr std::string_view kTitleBreaks = " \"'(-.";

// The cast matters because toupper is undefined for negative values, which a plain char above 0x7F
// can have.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The comparison is case-sensitive: "a.ICC" does not match ".icc".
bool hasExtension(const fs::path& p, const char* ext) { return p.extension() == ext; }

// The error_code overloads turn a missing or unreadable folder into an empty result instead of an
// exception. Paths are gathered before a caller acts on them, so FlushCachedData never deletes
// files under a running iterator.
std::vector<fs::path> filesWithExtension(const fs::path& folder, const char* ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (hasExtension(it->path(), ext) && it->is_regular_file(ec)) out.push_back(it->path());
    return out;
}

// On false, `out` may be partly filled and must be thrown away.
bool readEntry(const fs::path& file, Tpdata& out) {
    try {
        const platform::IniFile ini(file);
        // This test sees the text before any normalising, so "clr" is refused.
        if (ini.readString(kSearchInfo, "Profile_Catagory", "") != kColourCategory) return false;
        out.FileName = file;
        out.Generic = ini.readBool(kSearchInfo, "Generic_Profile", true);
        out.categories[LevelPrinter] = TitleCase(ini.readString(kSearchInfo, "PRN_Catagory", ""));
        out.categories[LevelMedia] = TitleCase(ini.readString(kSearchInfo, "MEDIA_Catagory", ""));
        out.categories[LevelInk] = TitleCase(ini.readString(kSearchInfo, "INK_Catagory", ""));
        // The ink set is a code rather than words: "cmyk" becomes "CMYK", where TitleCase would
        // give "Cmyk".
        out.categories[LevelInkSet] = upper(ini.readString(kSearchInfo, "INK_Set", ""));
        out.categories[LevelResolution] = TitleCase(ini.readString(kSearchInfo, "Output_Catagory", ""));
        out.description = ini.readString(kProfileInfo, "Profile_Desc", file.stem().string());
    } catch (const std::exception&) {
        return false;  // unreadable profiles are left out of the lists
    }
    // An empty category would leave a tree level without a text, so one missing value rejects the
    // whole profile.
    return std::none_of(out.categories.begin(), out.categories.end(), [](const auto& c) { return c.empty(); });
}

// Returns the category node with this text, adding it at the end if there is none; the profile < 0
// test keeps a leaf from being taken for a category. The reference points into `siblings` and the
// next push_back there may invalidate it, so the caller must descend at once.
CatalogNode& childFor(std::vector<CatalogNode>& siblings, const std::string& text, int level) {
    for (CatalogNode& n : siblings)
        if (n.profile < 0 && n.text == text) return n;
    siblings.push_back({text, level, -1, {}});
    return siblings.back();
}

}  // namespace

std::string TitleCase(const std::string& text) {
    std::string s = text;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const bool capital = i == 0 || kTitleBreaks.find(s[i - 1]) != std::string_view::npos;
        // Bytes from 0x80 up are left alone, which keeps multi-byte characters whole. "PAPER
        // (HI-GLOSS)" becomes "Paper (Hi-Gloss)".
        if (c < 0x80) s[i] = char(capital ? std::toupper(c) : std::tolower(c));
    }
    return s;
}

std::vector<Tpdata> ReadProfileCatalog(const fs::path& folder) {
    std::vector<Tpdata> out;
    for (const fs::path& file : filesWithExtension(folder, ".icc"))
        if (Tpdata entry; readEntry(file, entry)) out.push_back(std::move(entry));
    return out;
}

std::array<std::vector<std::string>, kCatalogCategories> FilterLists(const std::vector<Tpdata>& catalog) {
    std::array<std::vector<std::string>, kCatalogCategories> lists;
    // The catch-all goes in before any profile is looked at, so it is entry 0 even for an empty
    // catalog.
    for (int c = 0; c < kCatalogCategories; ++c) lists[c].push_back(kCatchAllEntries[c]);
    for (const Tpdata& p : catalog)
        for (int c = 0; c < kCatalogCategories; ++c)
            if (std::find(lists[c].begin(), lists[c].end(), p.categories[c]) == lists[c].end())
                lists[c].push_back(p.categories[c]);
    return lists;
}

// The categories are combined with AND: a profile must match every category that has a real
// choice.
bool PassesFilters(const Tpdata& profile, const FilterChoice& choice) {
    for (int c = 0; c < kCatalogCategories; ++c)
        if (!choice[c].empty() && choice[c] != kCatchAllEntries[c] && choice[c] != profile.categories[c]) return false;
    return true;
}

// For each passing profile `siblings` walks down five category levels and ends at the children of
// the resolution node, where the leaf goes. The leaf stores the position in the full catalog, not
// among the matches: if entry 0 is filtered out and entry 1 passes, the leaf holds 1 while
// `leaves` is 1.
CatalogTree BuildCatalogTree(const std::vector<Tpdata>& catalog, const FilterChoice& choice) {
    CatalogTree tree;
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        const Tpdata& p = catalog[i];
        if (!PassesFilters(p, choice)) continue;
        std::vector<CatalogNode>* siblings = &tree.roots;
        for (int level = 0; level < kCatalogCategories; ++level)
            siblings = &childFor(*siblings, p.categories[level], level).children;
        siblings->push_back({p.description, LevelProfile, int(i), {}});
        ++tree.leaves;
    }
    return tree;
}

std::string MatchingProfilesText(int leaves) {
    char text[64];
    std::snprintf(text, sizeof text, "Matching Profiles: %d profiles found", leaves);
    return text;
}

bool ProfileIsCompiled(const fs::path& profile) {
    std::error_code ec;
    // An empty table path counts as not compiled.
    const fs::path table = InkTablePathForProfile(profile);
    return !table.empty() && fs::is_regular_file(table, ec);
}

int FlushCachedData(const fs::path& folder) {
    int removed = 0;
    for (const char* ext : {".~fa", ".PrvBmp"})
        for (const fs::path& file : filesWithExtension(folder, ext)) {
            std::error_code ec;
            // A file that cannot be deleted is skipped and not counted.
            if (fs::remove(file, ec)) ++removed;
        }
    return removed;
}

fs::path ImportProfile(const fs::path& source, const fs::path& folder,
                       const std::function<bool(const std::string&)>& replace) {
    const fs::path target = folder / source.filename();
    std::error_code ec;
    if (fs::exists(target, ec)) {
        const std::string question =
            "A Profile already exists with this name!\r" + target.string() + "\rDo you want to replace it?";
        if (!replace(question)) return {};
        // This must come before the rename, which would otherwise move the source itself away and
        // leave nothing to copy.
        if (fs::equivalent(source, target, ec)) return target;  // importing the folder's own file keeps it
        fs::path backup = target;
        // The extension is replaced, not appended: photo.icc is kept as photo.bak.
        backup.replace_extension(".bak");
        fs::remove(backup, ec);
        fs::rename(target, backup, ec);
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    return target;
}

}  // namespace nj4::ui
