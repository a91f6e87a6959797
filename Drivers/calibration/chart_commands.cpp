/*
 * Runs the calibration prints: a command takes its answers through the driver's dialogs, builds a
 * picture and passes it to printOrHand, whose result it normally returns. The ramp commands share
 * printRampPicture, while the patch and swatch sheets wrap the print in withProfileForJob so that
 * it runs under the chosen profile. calcInkMixture prints nothing and only shows text. The
 * commands share the CalibrationSession: the patch and swatch commands store the picked profile
 * there before they refresh the dialog. Cancelled means the user backed out, Refused that an
 * answer or a file could not be used. The parsing and text helpers use only their arguments, so
 * they can be called without a driver.
 */
#include "Drivers/calibration/chart_commands.h"

#include <QDate>
#include <QLocale>

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "Drivers/calibration/chart_commands_common.h"
#include "Drivers/calibration/ink_bitmap_file.h"
#include "Drivers/calibration/ink_jobs.h"
#include "Drivers/calibration/patch_description.h"
#include "Drivers/calibration/ramp_chart.h"
#include "Drivers/calibration/swatch_pages.h"
#include "Drivers/plugin/profile_calls.h"
#include "Drivers/separation/direct_inks.h"
#include "platform/atomic_file.h"

namespace nj4::calibration {

using platform::Button;
using platform::MessageKind;

namespace {

constexpr float kTestPageGamma = 0.45f;
constexpr float kLinearCurves = 1.0f;
// Kept as text because it is both handed to the gamma box and parsed as the answer when that box
// is cancelled.
constexpr const char* kDefaultGamma = "0.45";
constexpr int kTestPageUnit = 2;
constexpr int kRampUnit = 6;
constexpr int kPatchUnit = 6;
constexpr int kCombinationUnit = 6;
constexpr int kPrimaryBands = 4;
constexpr const char* kProfileFilter = "OstrandRIP Profiles (*.icc);;OstrandRIP Profiles Info (*.ini);;All Files (*)";
constexpr const char* kCombinationListing = "PrimaryCombinations.txt";

// Ramp charts keep the top 60 % of their picture.
void cutToSixtyPercent(InkPicture& p) { p.cutHeight(p.height() * 60 / 100); }

// The caller has already built the picture when this starts, so nothing applied by applyAndRefresh
// can change its contents. The cut waits until the question is confirmed.
CommandResult printRampPicture(CalibrationSession& s, const char* question, InkPicture picture, float gamma) {
    applyAndRefresh(s);
    if (!confirm(s, question)) return CommandResult::Cancelled;
    cutToSixtyPercent(picture);
    return printOrHand(s, std::move(picture), kTestPageJob, kTestPageDocument, gamma);
}

// Reads a whole decimal number; nullopt when the text is not one.
std::optional<long> wholeNumber(const std::string& text) {
    long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing characters, so "12a" gives nullopt, as do " 12" and "+12",
    // which from_chars does not accept. A number too large for long sets ec and is refused as
    // well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Ignores the locale: the decimal sign is a point, and "0,45" is refused because parsing stops at
// the comma. Range checks are left to the callers.
std::optional<double> realNumber(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string notANumber(const std::string& text, const char* kind) {
    return "'" + text + "' is not a valid " + kind + " value";
}

std::string fileNamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::vector<std::string> testPageHeader(const std::string& date) {
    return {"OSTRANDRIP Test File", " ", "Created: " + date};
}

std::string ucrLine(const PluginDataRecord& data) {
    char text[160];
    std::snprintf(text, sizeof text, "Novajet_4 UCR: %.2f,%.2f,%.2f,%.2f  Res: %d x %d", data.Ucr.X1, data.Ucr.Y1,
                  data.Ucr.X2, data.Ucr.Y2, data.XResolution, data.YResolution);
    return text;
}

// Expects capitals, so the caller converts the answer first; a lower-case letter would be tried as
// a number and give nullopt. Only the first character counts for a letter: "B12" gives 7.
std::optional<int> inkComboCode(const std::string& answer) {
    // Each code is a sum of ink bits: K 1, C 2, M 4, Y 8, O 16, G 32. A is C + M + Y = 2 + 4 + 8 =
    // 14, and E is K + Y + G = 1 + 8 + 32 = 41.
    static constexpr int kCodes[] = {14, 7,  21,
                                     25, 41, 35};  // A: C M Y, B: K C M, C: K M O, D: K Y O, E: K Y G, F: K C G
    if (!answer.empty() && answer[0] >= 'A' && answer[0] <= 'F') return kCodes[answer[0] - 'A'];
    if (answer.empty()) return 0;
    const auto n = wholeNumber(answer);
    if (!n || *n < 0 || *n > 255) return std::nullopt;
    return int(*n);
}

// Without an information file the title simply ends after its colon. The single-space entries are
// lines of the header too and count towards what headerHeight measures.
std::vector<std::string> patchSheetHeader(const std::string& informationFile, double gamma,
                                          const PluginDataRecord& data, const std::string& postalAddress) {
    char gammaLine[64];
    std::snprintf(gammaLine, sizeof gammaLine, "Gamma: %.3f", gamma);
    return {" ",
            "OstrandRIP Custom Profile Sheet2: " + fileNamePart(informationFile),
            gammaLine,
            ucrLine(data),
            " ",
            kSendTo,
            "       : " + postalAddress,
            " "};
}

CommandResult printTestPage(CalibrationSession& s) {
    return printRampPicture(s, "Print test page?",
                            BuildRampChart(testPageHeader(today(s)), kTestPageUnit, kPrimaryBands), kTestPageGamma);
}

CommandResult printLinearCurveTest(CalibrationSession& s) {
    return printRampPicture(s, "Print Linear Curve test page?",
                            BuildRampChart(testPageHeader(today(s)), kRampUnit, kPrimaryBands), 0.0f);
}

CommandResult printSingleRamp(CalibrationSession& s) {
    return printRampPicture(s, "Print Single Gray Ramp?", BuildSingleRamp(kRampUnit), 0.0f);
}

// Cancelling the profile picker does not cancel the command; it selects a gamma curve instead.
// Cancelling the gamma or ink box likewise goes on with that box's default, so only the final
// question can end the command as Cancelled.
CommandResult printColorPatches(CalibrationSession& s, PatchLayout layout) {
    auto& ui = s.d.Ui();
    // A profile's curves, or a gamma curve when no profile is chosen.
    const auto picked = ui.fileDialog({"Select Profile File", kProfileFilter, folder(s, "CacheDir"), false});
    // With a picked profile gamma stays 0 and the sheet reads "Gamma: 0.000". Without one the
    // profile name stays empty and gamma comes from the answer.
    float gamma = 0.0f;
    std::string profile;
    if (picked) {
        profile = *picked;
        s.lastPickedProfile = profile;
    } else {
        // Forgets the earlier choice, so that the session does not name a profile this sheet is
        // not printed with.
        s.lastPickedProfile.clear();
        const std::string answer =
            ui.inputBox("Enter Gamma", "Enter the Gamma Value", kDefaultGamma).value_or(kDefaultGamma);
        const auto g = realNumber(answer);
        if (!g || *g < 0.0 || *g > 100.0) {
            ui.messageBox(MessageKind::Error, notANumber(answer, "floating point"), Button::Ok);
            return CommandResult::Refused;
        }
        gamma = float(*g);
    }
    showAndRefresh(s);
    if (!confirm(s, kReadyQuestion)) return CommandResult::Cancelled;

    std::vector<std::string> header = patchSheetHeader(s.lastInformationFile, gamma, s.d.Data, s.service.postalAddress);
    std::string combo = ui.inputBox("Enter Ink Combination", "Enter the Ink Combo (A->F)", "A").value_or("A");
    for (char& c : combo) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto code = inkComboCode(combo);
    if (!code) return CommandResult::Refused;
    // Must be added before the chart is built and the header measured, since both depend on the
    // complete header. The answer A gives "InkMask: A #14".
    header.push_back("InkMask: " + combo + " #" + std::to_string(*code));

    // The code is 0 to 255 here, as inkComboCode refuses anything else, so the narrowing loses
    // nothing.
    InkPicture chart = BuildPatchChart(header, kPatchUnit, std::uint8_t(*code), layout);
    if (s.describePatches) {
        // Header, unit, code and layout must be the same as in the BuildPatchChart call, or the
        // described places would not match the printed patches.
        const auto places = patchPlaces(headerHeight(header, kPatchUnit), kPatchUnit, std::uint8_t(*code), layout);
        s.describePatches(patchDescription(places, std::uint8_t(*code), layout));
    }
    // The chart is copied into printOrHand, not moved, because the clipboard still needs it
    // afterwards. The clipboard gets it whatever the result of the print.
    const CommandResult result = withProfileForJob(
        s, profile, [&] { return printOrHand(s, chart, kProfileSheetJob, kProfileSheetDocument, gamma); });
    if (s.toClipboard) s.toClipboard(chart);
    return result;
}

std::string combinationListing(const std::vector<Combination>& list) {
    std::string text = "square,inks,a0,a1,a2,code\r\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const InkPixel& p = list[i].pixel;
        char line[64];
        // The index is the entry's position in the list the chart is built from, so the listing
        // and the chart must use the same list in the same order.
        std::snprintf(line, sizeof line, "%zu,%s,%d,%d,%d,%d\r\n", i, inkLetters(list[i].inks).c_str(), p.a0, p.a1,
                      p.a2, p.code);
        text += line;
    }
    return text;
}

CommandResult printCombinations(CalibrationSession& s, CombinationSet set) {
    auto& ui = s.d.Ui();
    const std::string answer = ui.inputBox("testcolor", "enter test color", "0").value_or("0");
    const auto testColour = wholeNumber(answer);
    if (!testColour) {
        ui.messageBox(MessageKind::Error, notANumber(answer, "integer"), Button::Ok);
        return CommandResult::Refused;
    }
    const auto list = combinationList(set);
    std::vector<InkPixel> entries;
    for (const auto& e : list) entries.push_back(e.pixel);
    const int last = int(entries.size()) - 1;
    // Limits the answer to 0 up to one past the last entry, comparing as long so that a huge
    // number cannot wrap in the cast. With 81 entries, last is 80: 500 becomes 81 and -3 becomes
    // 0.
    const int test = *testColour > last ? last + 1 : int(std::max<long>(*testColour, 0));
    InkPicture chart = BuildCombinationChart({kCombinationHeader}, kCombinationUnit, last, entries, test);
    const CommandResult result = printOrHand(s, std::move(chart), kTestPageJob, kTestPageDocument, kLinearCurves);
    // The listing is written after the print attempt, whatever its result, but not when the chart
    // is handed over. If writing fails, Failed replaces the print's own result.
    if (set == CombinationSet::CmykOrGrRdBl && !s.instead) {
        const std::filesystem::path listing = std::filesystem::path(folder(s, "CacheDir")) / kCombinationListing;
        try {
            platform::writeFileAtomically(listing, combinationListing(list));
        } catch (const std::exception& e) {
            ui.messageBox(MessageKind::Error, e.what(), Button::Ok);
            return CommandResult::Failed;
        }
    }
    return result;
}

CommandResult printSwatches(CalibrationSession& s) {
    auto& ui = s.d.Ui();
    const auto picked = ui.fileDialog({"Select Profile File", kProfileFilter, folder(s, "ProfileDir"), false});
    if (!picked) return CommandResult::Cancelled;
    s.lastPickedProfile = *picked;
    showAndRefresh(s);
    const auto lines = ReadProfileSwatches(*picked);
    if (lines.empty()) {
        ui.messageBox(MessageKind::Error, "This profile does not contain any Swatches!", Button::Ok);
        return CommandResult::Refused;
    }
    CommandResult result = CommandResult::Cancelled;
    // Rounds up, so a partly filled last page is counted: one line more than a full page makes two
    // pages.
    const int pages = int((lines.size() + kSwatchesPerPage - 1) / kSwatchesPerPage);
    for (int page = 1; page <= pages; ++page) {
        const auto first = lines.begin() + std::ptrdiff_t(page - 1) * kSwatchesPerPage;
        // The last page ends at the list's end, because adding a full page to first could run past
        // it.
        const auto end = page == pages ? lines.end() : first + kSwatchesPerPage;
        char ucr[200];
        std::snprintf(ucr, sizeof ucr, "%s PP.%d", ucrLine(s.d.Data).c_str(), page);
        const std::string title1 = "Profile (" + fileNamePart(*picked) + ")  " + ucr;
        const std::string title2 = std::string(kSendTo) + "  " + s.service.postalAddress;
        const SplitInkPictures sheet = BuildSwatchPages({first, end}, title1, title2);
        const CommandResult r = withProfileForJob(s, *picked, [&] {
            if (!confirm(s, "Ready to Print Profile Sheet (" + std::to_string(page) +
                                ") ?\r\rMake sure your printer is ready."))
                return CommandResult::Cancelled;
            return printOrHand(s, sheet, kProfileSheetJob, kProfileSheetDocument);
        });
        // Declining one page does not stop the loop; the next page is still offered. A declined
        // page leaves the result alone and a failure is kept: printed then declined gives Printed,
        // failed then printed gives Failed.
        if (r != CommandResult::Cancelled && result != CommandResult::Failed) result = r;
    }
    return result;
}

std::optional<InkMixtureQuery> parseInkMixture(const std::string& answer) {
    std::vector<std::string> items;
    std::string item;
    // The appended zeros stand in for a missing im and gamma: "10 20 30" becomes five items with
    // im 0 and gamma 0. "10 20" reaches only four and gives nullopt. With all five given, the
    // zeros are surplus and ignored.
    for (char c : answer + " 0 0") {
        if (c == ',' || c == ' ') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The text ends in a digit, not a separator, so the last item is still pending after the loop.
    if (!item.empty()) items.push_back(item);
    if (items.size() < 5) return std::nullopt;
    InkMixtureQuery q;
    int* ints[] = {&q.ix, &q.iy, &q.iz, &q.im};
    for (int i = 0; i < 4; ++i) {
        const auto v = wholeNumber(items[i]);
        if (!v) throw std::invalid_argument(notANumber(items[i], "integer"));
        if (*v < 0 || *v > 255) throw std::invalid_argument("'" + items[i] + "' is not a byte value (0 to 255)");
        *ints[i] = int(*v);
    }
    const auto g = realNumber(items[4]);
    if (!g || *g < 0.0 || *g > 100.0) throw std::invalid_argument(notANumber(items[4], "floating point"));
    q.gamma = *g;
    return q;
}

std::string inkMixtureText(const InkMixtureQuery& q, const std::array<int, 8>& ch) {
    char text[256];
    std::snprintf(text, sizeof text, "%d,%d,%d [%d] %sC: %d%sM: %d%sY: %d%sK: %d%sO: %d%sG: %d%sR: %d%sB: %d", q.ix,
                  q.iy, q.iz, q.im, "\r\r", ch[1], "\r", ch[2], "\r", ch[3], "\r", ch[0], "\r\r", ch[4], "\r", ch[5],
                  "\r", ch[6], "\r", ch[7]);
    return text;
}

CommandResult calcInkMixture(CalibrationSession& s) {
    auto& ui = s.d.Ui();
    const auto answer = ui.inputBox("Calculate Ink Separation", "Enter the Ink Code [ix iy iz [im]  Gamma]", "");
    if (!answer || answer->empty()) return CommandResult::Cancelled;
    std::optional<InkMixtureQuery> q;
    try {
        q = parseInkMixture(*answer);
    } catch (const std::invalid_argument& e) {
        ui.messageBox(MessageKind::Error, e.what(), Button::Ok);
        return CommandResult::Refused;
    }
    if (!q) return CommandResult::Refused;
    // Has to come before the converter is made, which takes its curves and UCR from the profile
    // loaded here with the entered gamma.
    LoadJobProfile(s.d, false, float(q->gamma));
    const InkConverter inks(s.d.Profile.curves, s.d.Profile.ucr);
    // Working copies, because the separation puts its results into these variables; q keeps the
    // entered numbers for the first line of the answer.
    int p1 = q->ix, p2 = q->iy, p3 = q->iz, p4 = q->im, o5 = 0, o6 = 0, o7 = 0, o8 = 0;
    try {
        SeparateDirectInks(inks, p1, p2, p3, p4, o5, o6, o7, o8);
    } catch (const std::exception& e) {
        ui.messageBox(MessageKind::Error, e.what(), Button::Ok);
        return CommandResult::Refused;
    }
    // Reorders the results to K, C, M, Y: black comes back in p4 but is channel 0, so it goes
    // first.
    const std::string text = inkMixtureText(*q, {p4, p1, p2, p3, o5, o6, o7, o8});
    if (s.toClipboardText) s.toClipboardText(text);
    ui.messageBox(MessageKind::Information, text, Button::Ok);
    return CommandResult::Printed;
}

CommandResult printSavedPatches(CalibrationSession& s) {
    auto& ui = s.d.Ui();
    const auto picked = ui.fileDialog({"Load Ink Image to Print", "Saved Patch File (*.INK *.ink)", "", false});
    if (!picked) return CommandResult::Cancelled;
    showAndRefresh(s);
    if (!confirm(s, kReadyQuestion)) return CommandResult::Cancelled;
    // The file is read only after the confirmation, so an unreadable one is reported then and ends
    // as Refused.
    InkPicture picture;
    try {
        picture = readInkBitmapFile(*picked);
    } catch (const std::exception& e) {
        ui.messageBox(MessageKind::Error, e.what(), Button::Ok);
        return CommandResult::Refused;
    }
    return printOrHand(s, std::move(picture), kProfileSheetJob, kProfileSheetDocument, 0.0f);
}

}  // namespace nj4::calibration
