/*
 * Checks an INI store that keeps the file as lines of text and answers typed reads from it. Reads
 * fall back to the caller's default when a section, key or valid number is absent, and writes
 * change only the lines concerned. Saving puts the text back on disk, so several tests load it
 * again and compare. The last ones cover names that would break the format, devices, folders and
 * targets that cannot be written.
 */
#include "platform/ini.h"

#include "temp_home.h"
#include "tests/support/file_contents.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <fstream>
#include <sstream>

using namespace nj4::platform;

namespace {

void spit(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Mixes CRLF and LF line ends, blanks around names and values, a comment, a line without an equals
// sign and a number with trailing letters, so one text serves both the reading and the writing
// tests.
const std::string kSample =
    "; settings of the test\r\n"
    "[Main]\r\n"
    "Name = Nova Jet \r\n"
    "Count=42\r\n"
    "Hex=$1F\r\n"
    "Ratio=0.125\r\n"
    "Flag=1\r\n"
    "this line has no equals sign\r\n"
    "Empty=\r\n"
    "\r\n"
    "[ Other ]\n"
    "Count=7\n"
    "Bad=12abc\n";

TEST(IniFile, ReadsValuesWithDefaultsFromCrLfAndLfLines) {
    const IniFile ini = IniFile::fromText(kSample);
    // Section and key are matched without regard to case, and the blanks around the value are
    // dropped on reading.
    EXPECT_EQ(ini.readString("main", "NAME", "x"), "Nova Jet");
    EXPECT_EQ(ini.readString("Main", "Empty", "x"), "");
    EXPECT_EQ(ini.readString("Main", "Missing", "x"), "x");
    EXPECT_EQ(ini.readString("Nowhere", "Name", "x"), "x");
    EXPECT_EQ(ini.readInteger("Main", "Count", -1), 42);
    // A leading $ marks a hexadecimal number: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.readInteger("Main", "Hex", -1), 31);
    EXPECT_EQ(ini.readInteger("Other", "Count", -1), 7);
    // A number must fill the whole value; 12abc gives the default, not 12.
    EXPECT_EQ(ini.readInteger("Other", "Bad", -1), -1);
    EXPECT_EQ(ini.readInteger("Main", "Name", -1), -1);
    EXPECT_DOUBLE_EQ(ini.readDouble("Main", "Ratio", 9), 0.125);
    EXPECT_DOUBLE_EQ(ini.readDouble("Other", "Bad", 9), 9);
    EXPECT_TRUE(ini.readBool("Main", "Flag", false));
    EXPECT_FALSE(ini.readBool("Main", "Missing", false));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Main", "Other"}));
    EXPECT_EQ(ini.keys("Main"), (std::vector<std::string>{"Name", "Count", "Hex", "Ratio", "Flag", "Empty"}));
    EXPECT_EQ(ini.sectionValues("other"), (std::vector<std::string>{"Count=7", "Bad=12abc"}));
    EXPECT_FALSE(ini.keyExists("Main", "this line has no equals sign"));
    EXPECT_TRUE(ini.sectionExists("OTHER"));
}

TEST(IniFile, ReadsDecimalPointWhateverTheLocale) {
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // points to.
    std::string old = std::setlocale(LC_ALL, nullptr);
    // The loop stops at the first locale the system has. The German and French ones, which write a
    // decimal comma, are tried before C.UTF-8.
    for (const char* name : commaLocales)
        if (std::setlocale(LC_ALL, name)) break;
    const IniFile ini = IniFile::fromText("[N]\nA=1.5\nB=-2.25e1\nC=1,5\n");
    EXPECT_DOUBLE_EQ(ini.readDouble("N", "A", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readDouble("N", "B", 0), -22.5);
    // A comma is never a decimal sign here, so 1,5 is no number and the default 7 comes back, even
    // under a locale that would accept it.
    EXPECT_DOUBLE_EQ(ini.readDouble("N", "C", 7), 7);
    std::setlocale(LC_ALL, old.c_str());
}

TEST(IniFile, WritesKeepEveryOtherLine) {
    IniFile ini = IniFile::fromText(kSample);
    ini.writeString("Main", "count", "43");  // replaced in place, the file's spelling kept
    ini.writeString("Main", "New", "v");     // after the section's last entry
    ini.writeInteger("Fresh", "N", -5);      // new section at the end
    ini.deleteKey("Other", "Bad");
    // The text comes out with LF ends throughout. The blank after Nova Jet survives because that
    // line was not touched, and the new entry goes before the empty line that closes its section.
    EXPECT_EQ(ini.text(),
              "; settings of the test\n[Main]\nName = Nova Jet \nCount=43\nHex=$1F\nRatio=0.125\nFlag=1\n"
              "this line has no equals sign\nEmpty=\nNew=v\n\n[ Other ]\nCount=7\n[Fresh]\nN=-5\n");
    // Erasing takes everything from the header up to the next one, including the line without an
    // equals sign and the empty line, but leaves the comment above the header.
    ini.eraseSection("main");
    EXPECT_EQ(ini.text(), "; settings of the test\n[ Other ]\nCount=7\n[Fresh]\nN=-5\n");
}

TEST(IniFile, WritesCannotInjectLines) {
    IniFile ini = IniFile::fromText("[A]\nx=1\n");
    ini.writeString("A", "name", "evil\r\n[B]\ny=2");
    // CR and LF each turn into one blank, hence the two blanks before [B]. The text stays on the
    // line of its key, so no section B comes into being.
    EXPECT_EQ(ini.text(), "[A]\nx=1\nname=evil  [B] y=2\n");
    EXPECT_FALSE(ini.sectionExists("B"));
    // Unlike values, names are refused rather than altered: a changed name would later be looked
    // up in vain. The cases hold a line break, a closing bracket, an equals sign, an empty key,
    // and keys that would read as a header or a comment.
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"A\n[B]", "k"}, {"A]x", "k"}, {"A", "k=v"}, {"A", "k\nz"}, {"A", ""}, {"A", "[B]"}, {"A", ";c"}})
        EXPECT_THROW(ini.writeString(section, key, "v"), IniError) << section << "/" << key;
    // A refused write must leave the text exactly as it was.
    EXPECT_EQ(ini.text(), "[A]\nx=1\nname=evil  [B] y=2\n");
}

TEST(IniFile, SaveReplacesTheFileAtomicallyAndKeepsItsMode) {
    nj4::test::TempDir dir;
    const auto file = dir / "Settings.ini";
    spit(file, "[A]\r\nx=1\r\n");
    ::chmod(file.c_str(), 0640);
    IniFile ini(file);
    ini.writeString("A", "y", "2");
    ini.save();
    EXPECT_EQ(nj4::test::readFileText(file), "[A]\nx=1\ny=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Mode 0640 was set on the old file, so a replacement made with default permissions would fail
    // here.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the file itself is left in the folder: no temporary names.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_EQ(IniFile(file).readInteger("A", "y", 0), 2);
}

// What was written reads back the same after a save and a load, names
// with surrounding blanks included; a value's line end of several CRs
// before the LF reads the same in every load/save cycle.
TEST(IniFile, WrittenFileReadsBackAsSetAfterEverySaveAndLoad) {
    nj4::test::TempDir dir;
    const auto file = dir / "round.ini";
    struct Entry {
        std::string section, key, value;
    };
    const std::vector<Entry> entries = {
        {" a", "k", "1"}, {"b ", " key ", "two words"}, {"\tc\t", "x", ""}, {"[d", "k", "v=w"}};
    // The file does not exist yet; the object starts empty and keeps the path for save().
    IniFile written(file);
    for (const Entry& e : entries) written.writeString(e.section, e.key, e.value);
    // The values are read once before saving and again from a new object, so a name trimmed only
    // on load, or only on write, would be caught.
    for (const Entry& e : entries) EXPECT_EQ(written.readString(e.section, e.key, "missing"), e.value) << e.section;
    written.save();
    const IniFile read(file);
    for (const Entry& e : entries) EXPECT_EQ(read.readString(e.section, e.key, "missing"), e.value) << e.section;
    EXPECT_EQ(read.text(), written.text());

    // The value is followed by two CRs and an LF. If only one CR were removed per load, the file
    // could change from one cycle to the next.
    spit(file, "[A]\r\nk=v\r\r\n");
    std::string first;
    for (int cycle = 0; cycle < 3; ++cycle) {
        IniFile ini(file);
        EXPECT_EQ(ini.readString("A", "k", ""), "v") << cycle;
        ini.save();
        // The first save may still tidy the line ends; from then on the file must stay the same
        // byte for byte.
        if (cycle == 0) first = nj4::test::readFileText(file);
        EXPECT_EQ(nj4::test::readFileText(file), first) << cycle;
    }
}

// Reads of a device, a folder or a file beyond the INI size limit are
// refused with the file's name instead of reading without end.
TEST(IniFile, NonRegularFilesAreRefused) {
    // /dev/zero never ends, while /dev/null would simply read as an empty file, so only an
    // explicit check of the file type refuses both.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        try {
            IniFile ini(device);
            ADD_FAILURE() << device << " was read";
        } catch (const IniError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(device) + " is not a regular file"), std::string::npos)
                << e.what();
        }
    }
}

TEST(IniFile, MissingFileReadsEmptyAndUnwritableTargetThrows) {
    nj4::test::TempDir dir;
    IniFile missing(dir / "none.ini");
    EXPECT_EQ(missing.readString("A", "b", "def"), "def");
    EXPECT_TRUE(missing.sections().empty());
    missing.writeString("A", "b", "c");
    EXPECT_THROW(missing.saveAs(dir / "no-such-folder" / "x.ini"), IniError);
    // A default-constructed object has no path to save to.
    EXPECT_THROW(IniFile{}.save(), IniError);
    EXPECT_THROW(IniFile(dir.path()), IniError);
    // The same save is tried again to look at its message, which must name the target file.
    try {
        missing.saveAs(dir / "no-such-folder" / "x.ini");
    } catch (const IniError& e) {
        EXPECT_NE(std::string(e.what()).find("x.ini"), std::string::npos) << e.what();
    }
}

}  // namespace
