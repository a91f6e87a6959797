/*
 * Supplies the built-in pick lists of the profile wizard, remembers the user's lists and contact
 * details in an INI file, and formats a profile request as summary lines. Reading starts from the
 * built-in lists and replaces those the file holds, so what was written last wins over the
 * defaults. Lists and details are tied to their INI keys by array position, and the reader and the
 * writer share the same key arrays, so both sides stay in step as long as the arrays follow the
 * index order of WizardMemory.
 */
#include "Drivers/ui/profile_wizard.h"

#include <algorithm>

#include "platform/ini.h"

namespace nj4::ui {

namespace {

using calibration::ProfileRequest;
using calibration::RequestField;

constexpr const char* kFormVersionKey = "FormVersion";
constexpr long kFormVersion = 1;
// The limit includes the 15-character label, which leaves 40 characters for the value.
constexpr std::size_t kSummaryLineLength = 55;

// The keys of the remembered lists and details.
constexpr std::array<const char*, kWizardLists> kListKeys = {"cbPrinterModel", "cbInkMaker",  "cbInkType",
                                                             "cbMediaMaker",   "cbMediaDesc", "cbMediaType"};
// A key's position is the index into WizardMemory::details. The texts are stored in users' files,
// so renaming one loses the value remembered under the old key, and swapping two exchanges their
// values on the next read.
constexpr std::array<const char*, kWizardDetails> kDetailKeys = {"edBusinessName", "edContact", "edStreet", "edCity",
                                                                 "edCountryZip",   "edPhone",   "edFax",    "edEmail"};

struct SummaryLine {
    const char* label;  // 15 characters with the tab
    RequestField field;
};
// The order here is the order of the printed lines. Labels are padded with blanks to 14 characters
// before the tab so that the values line up, and a new label must keep that width. Street and city
// both appear under "Address".
constexpr SummaryLine kSummaryLines[] = {
    {"Name          \t", RequestField::BusinessName}, {"Contact       \t", RequestField::Contact},
    {"Address       \t", RequestField::Street},       {"Address       \t", RequestField::City},
    {"City,Zip      \t", RequestField::CountryZip},   {"Phone         \t", RequestField::Phone},
    {"Fax           \t", RequestField::Fax},          {"Email         \t", RequestField::Email},
    {"Printer       \t", RequestField::PrinterModel}, {"PrnType       \t", RequestField::PrinterType},
    {"Resolution    \t", RequestField::Resolution},   {"InkType       \t", RequestField::InkType},
    {"MediaType     \t", RequestField::MediaType},    {"InkMaker      \t", RequestField::InkMaker},
    {"InkBrand      \t", RequestField::InkBrand},     {"InkCode       \t", RequestField::InkCode},
    {"MediaMaker    \t", RequestField::MediaMaker},   {"MediaDesc     \t", RequestField::MediaDescription},
    {"MediaBrand    \t", RequestField::MediaBrand},   {"MediaCode     \t", RequestField::MediaCode},
};

// The reader and the writer both get the path from here, so they cannot drift apart.
std::filesystem::path memoryFile(const std::filesystem::path& folder) { return folder / kWizardMemoryFile; }

}  // namespace

// The list is built on the first call and shared afterwards; callers get a const reference and
// must copy it before changing anything, as DefaultWizardMemory does. Its order is not plain byte
// order: once AddToPickList sorts a copy, "CANON BJ-W9000" moves ahead of "CANON BJC-8500",
// because '-' sorts before 'C'.
const std::vector<std::string>& WizardPrinterModels() {
    // The escape \xC9 is the single Latin-1 byte for a capital E with acute accent, not UTF-8. It
    // ends at the blank that follows; a hex digit placed directly after it would be read as part
    // of the escape.
    static const std::vector<std::string> models = {"ACCUPLOT 3800",
                                                    "ACCUPLOT 4300",
                                                    "AUTOTYPE ASPECT SERIES",
                                                    "CALCOMP CRYSTALJET",
                                                    "CALCOMP TECHJET 500",
                                                    "CANON BJC-8500",
                                                    "CANON BJ-W9000",
                                                    "COLORSPAN DISPLAYMAKER ESPRIT",
                                                    "COLORSPAN DISPLAYMAKER FABRIJET XII",
                                                    "COLORSPAN DISPLAYMAKER MACH 12",
                                                    "COLORSPAN DISPLAYMAKER SERIES XII",
                                                    "COND\xC9 WF3600",
                                                    "DURST LAMBDA",
                                                    "ENCAD CHROMA 24",
                                                    "ENCAD NOVACUT",
                                                    "ENCAD NOVAJET 500",
                                                    "ENCAD NOVAJET 505",
                                                    "ENCAD NOVAJET 600",
                                                    "ENCAD NOVAJET 600E",
                                                    "ENCAD NOVAJET 630",
                                                    "ENCAD NOVAJET 700",
                                                    "ENCAD NOVAJET 736",
                                                    "ENCAD NOVAJET 750",
                                                    "ENCAD NOVAJET 850",
                                                    "ENCAD NOVAJET 880",
                                                    "ENCAD NOVAJET I",
                                                    "ENCAD NOVAJET II",
                                                    "ENCAD NOVAJET III",
                                                    "ENCAD NOVAJET IV",
                                                    "ENCAD NOVAJET PRO",
                                                    "ENCAD NOVAJET PRO 50",
                                                    "ENCAD NOVAJET PRO 600",
                                                    "ENCAD NOVAJET PRO 600E",
                                                    "EPSON STYLUS COLOR 3000",
                                                    "EPSON STYLUS PRO 5000",
                                                    "EPSON STYLUS PRO 5500",
                                                    "EPSON STYLUS PRO 7000/7500",
                                                    "EPSON STYLUS PRO 9000/9500",
                                                    "EPSON STYLUS PRO 10000",
                                                    "EPSON STYLUS PRO 10000CF",
                                                    "FUJI CPP-54",
                                                    "GRAPHTEC JX1060",
                                                    "GRAPHTEC JX1130",
                                                    "GRAPHTEC JX2000",
                                                    "GRAPHTEC JX2100",
                                                    "GRAPHTEC JX2150",
                                                    "HP DESIGNJET 1050C/1055CM",
                                                    "HP DESIGNJET 2000CP/2500CP/2800CP",
                                                    "HP DESIGNJET 3000CP/3500CP/3800CP",
                                                    "HP DESIGNJET 350C/650C",
                                                    "HP DESIGNJET 430",
                                                    "HP DESIGNJET 500",
                                                    "HP DESIGNJET 5000",
                                                    "HP DESIGNJET 800",
                                                    "HP DESINGJET 750C/755CM",
                                                    "INCA EAGLE",
                                                    "MIMAKI JV-1300",
                                                    "MIMAKI JV2-130",
                                                    "MIMAKI JV2-180",
                                                    "MIMAKI JV2-130II",
                                                    "MIMAKI JV2-160II",
                                                    "MIMAKI JV2-180II",
                                                    "MIMAKI JV4",
                                                    "MIMAKI JV-900",
                                                    "MIMAKI TIJ-50",
                                                    "MIMAKI TX2-1600",
                                                    "MUTOH HJ600",
                                                    "MUTOH PHASER600",
                                                    "MUTOH RJ4100",
                                                    "MUTOH RJ6100",
                                                    "MUTOH RJ8000",
                                                    "NUR FRESCO SERIES",
                                                    "NUR SALSA SERIES",
                                                    "OYO TECHSTYLER",
                                                    "PRISMJET 38",
                                                    "PRISMJET 46",
                                                    "PRISMJET 62",
                                                    "ROLAND CJ400",
                                                    "ROLAND CJ500",
                                                    "ROLAND CJ42",
                                                    "ROLAND CJ52",
                                                    "ROLAND FJ42",
                                                    "ROLAND FJ52",
                                                    "ROLAND FJ400",
                                                    "ROLAND FJ500",
                                                    "ROLAND FJ600",
                                                    "ROLAND PC12",
                                                    "ROLAND PC50",
                                                    "ROLAND PC60",
                                                    "ROLAND PC600",
                                                    "ROLAND SC",
                                                    "ROLAND SC500",
                                                    "SCITEX SPRINTER",
                                                    "SELEX SG-950",
                                                    "XEROX 8900 SERIES",
                                                    "ZBE CHROMIRA"};
    return models;
}

// "Custom" leads and the rest is unsorted, which lasts until an entry is added: AddToPickList then
// gives Custom, Dye, Pigment, Resin, Toner.
const std::vector<std::string>& WizardInkTypes() {
    static const std::vector<std::string> types = {"Custom", "Pigment", "Dye", "Resin", "Toner"};
    return types;
}

// These are already in byte order, and the "Paper - " and "Vinyl - " prefixes keep the variants of
// a material together, so adding an entry does not shuffle the existing ones.
const std::vector<std::string>& WizardMediaDescriptions() {
    static const std::vector<std::string> media = {"Acrylic",          "Banner",
                                                   "Canvas",           "Cloth",
                                                   "Cotton",           "Foam",
                                                   "Paper - Gloss",    "Paper - Hi-Gloss",
                                                   "Paper - Matte",    "Paper - Semi-Gloss",
                                                   "Polyester",        "Silk",
                                                   "Tarpaulin",        "Vinyl - Clear",
                                                   "Vinyl - Gloss",    "Vinyl - Matte",
                                                   "Wet Strength Bond"};
    return media;
}

// Adding an entry to a copy of this list also moves MATTE in front of SEMIGLOSS, so code should
// look entries up by text and not by index.
const std::vector<std::string>& WizardMediaTypes() {
    static const std::vector<std::string> types = {"GLOSS", "SEMIGLOSS", "MATTE"};
    return types;
}

// Assignment copies the shared lists, so later edits of a memory do not reach the built-in ones.
// The ink maker and media maker lists get no built-in entries and fill up only from what the user
// enters or the file holds.
WizardMemory DefaultWizardMemory() {
    WizardMemory m;
    m.lists[ListPrinterModel] = WizardPrinterModels();
    m.lists[ListInkType] = WizardInkTypes();
    m.lists[ListMediaDesc] = WizardMediaDescriptions();
    m.lists[ListMediaType] = WizardMediaTypes();
    return m;
}

// Builds the result on top of the defaults, so a list the file does not mention keeps its built-in
// entries.
WizardMemory ReadWizardMemory(const std::filesystem::path& userFolder) {
    WizardMemory m = DefaultWizardMemory();
    platform::IniFile ini;
    try {
        ini = platform::IniFile(memoryFile(userFolder));
    } catch (const platform::IniError&) {
        return m;  // an unreadable memory: the wizard starts from its own lists
    }
    for (int l = 0; l < kWizardLists; ++l) {
        const std::string base = kListKeys[l];
        // The presence of the count decides, not its value. Without the key the built-in list
        // stays; with a count of 0 the list becomes empty. "cbInkType.Count" of 2 gives exactly
        // Item0 and Item1, and the five built-in ink types are gone.
        if (!ini.keyExists(kWizardMemorySection, base + ".Count")) continue;
        const long count = ini.readInteger(kWizardMemorySection, base + ".Count", 0);
        std::vector<std::string> items;
        // A missing item becomes an empty entry instead of shortening the list, so the later ones
        // keep their positions. A negative count runs no pass and yields an empty list.
        for (long i = 0; i < count; ++i)
            items.push_back(ini.readString(kWizardMemorySection, base + ".Item" + std::to_string(i), ""));
        m.lists[l] = std::move(items);
    }
    // Details have no built-in values to protect, so no key test is needed and a missing key
    // simply reads as empty.
    for (int i = 0; i < kWizardDetails; ++i) m.details[i] = ini.readString(kWizardMemorySection, kDetailKeys[i], "");
    return m;
}

// Starts from an empty IniFile and not from the file on disk, so items left over from a formerly
// longer list are not carried along. Every list is written in full, built-in entries included,
// which is why entries later added to the built-in lists do not show up for a user who already has
// a memory file.
void WriteWizardMemory(const std::filesystem::path& userFolder, const WizardMemory& m) {
    platform::IniFile ini;
    ini.writeInteger(kWizardMemorySection, kFormVersionKey, kFormVersion);
    for (int l = 0; l < kWizardLists; ++l) {
        const std::string base = kListKeys[l];
        // The count has to be written even for an empty list; without it the next read would bring
        // the built-in entries back.
        ini.writeInteger(kWizardMemorySection, base + ".Count", long(m.lists[l].size()));
        // Items are numbered from 0, as the reader expects: {"Dye", "Resin"} in the ink type list
        // becomes cbInkType.Count=2, cbInkType.Item0=Dye and cbInkType.Item1=Resin.
        for (std::size_t i = 0; i < m.lists[l].size(); ++i)
            ini.writeString(kWizardMemorySection, base + ".Item" + std::to_string(i), m.lists[l][i]);
    }
    for (int i = 0; i < kWizardDetails; ++i) ini.writeString(kWizardMemorySection, kDetailKeys[i], m.details[i]);
    // Nothing is caught here, so an exception raised while saving reaches the caller.
    ini.saveAs(memoryFile(userFolder));
}

// Empty text and exact duplicates are not added. The comparison is case-sensitive, so "Dye" and
// "DYE" can stand side by side.
void AddToPickList(std::vector<std::string>& list, const std::string& text) {
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
    // The sort runs even when nothing was added, and it moves entries, so an index kept from
    // before the call may point to another text. Byte order puts capitals before small letters:
    // "Zinc" comes before "acrylic".
    std::sort(list.begin(), list.end());
}

// Only the business name and the e-mail address are required; other fields may be empty.
WizardSummary SummariseRequest(const ProfileRequest& r) {
    WizardSummary s;
    if (r.get(RequestField::BusinessName).empty() || r.get(RequestField::Email).empty()) {
        // The notice is the only line in this case, and `complete` is not set, so callers should
        // test that flag before treating the lines as a summary.
        s.lines = {kNotAllFieldsText};
        return s;
    }
    s.complete = true;
    // The label and value are joined first and then cut: a 50-character e-mail address keeps its
    // first 40 characters. An empty field still gives its line, with just the label, so a complete
    // summary has the same number of lines for every request.
    for (const SummaryLine& l : kSummaryLines)
        s.lines.push_back((std::string(l.label) + r.get(l.field)).substr(0, kSummaryLineLength));
    return s;
}

}  // namespace nj4::ui
