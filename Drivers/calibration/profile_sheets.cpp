/*
 * Runs the commands that print the profile sheets. Each takes a request, asked for or read back,
 * builds header text from it and the session's settings, draws a chart and hands it to
 * printOrHand. The custom profile takes two runs: part 1 saves request and settings in the cache
 * folder under a checksum name, and part 2 starts from a tone-reproduction file that names this
 * data file, reloads those settings, prints patches and saves an information file to send. The
 * session s carries settings, dialogs and last chosen paths between the steps.
 */
#include "Drivers/calibration/profile_sheets.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Drivers/calibration/chart_commands.h"
#include "Drivers/calibration/chart_commands_common.h"
#include "Drivers/calibration/chart_text.h"
#include "Drivers/calibration/ink_jobs.h"
#include "Drivers/calibration/patch_chart.h"
#include "Drivers/calibration/profile_data_file.h"
#include "Drivers/calibration/ramp_chart.h"
#include "Drivers/calibration/swatch_pages.h"
#include "Drivers/plugin/job_record.h"
#include "Drivers/plugin/settings_record.h"
#include "platform/atomic_file.h"
#include "platform/ini.h"
#include "platform/system.h"

namespace nj4::calibration {

using platform::Button;
using platform::MessageKind;

namespace {

constexpr const char* kStoredRequestFile = "ProfileRequest.bin";
constexpr int kSheetUnit = 6;
constexpr float kToneReproductionGamma = 0.45f;
constexpr const char* kPart1Job = "Custom Profile 1.";
constexpr const char* kEmailQuestion = "Do you Want to Email this file to Ostrand Corporation Now?";

std::string fileNamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::vector<std::uint8_t> settingsBytes(const PluginDataRecord& data) {
    // Data and information files both embed this form, and dataFileBytes throws unless it is
    // exactly 2248 bytes long.
    const PluginDataBytes b = ToBytes(data);
    return {b.begin(), b.end()};
}

void showError(CalibrationSession& s, const std::string& text) {
    s.d.Ui().messageBox(MessageKind::Error, text, Button::Ok);
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string crLfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

}  // namespace

std::optional<ProfileRequest> loadStoredRequest(const std::filesystem::path& userFolder) {
    std::ifstream in(userFolder / kStoredRequestFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(kProfileRequestSize);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than 861 bytes is treated like a missing one rather than as an error.
    if (in.gcount() != std::streamsize(bytes.size())) return std::nullopt;
    return ProfileRequest::fromBytes(bytes);
}

void storeRequest(const std::filesystem::path& userFolder, const ProfileRequest& request) {
    writeWholeFile(userFolder / kStoredRequestFile, request.bytes());
}

// Returns the request to print, or nothing when the wizard is cancelled or a required field is
// empty; the callers turn nothing into Cancelled. A wizard gets the preset and its result is taken
// whole, while without one the stored request fills the gaps.
std::optional<ProfileRequest> askForRequest(CalibrationSession& s) {
    ProfileRequest preset = ProfileRequest::preset(InkSetName(s.d.Data.InkSet));
    std::optional<ProfileRequest> request;
    if (s.wizard) {
        request = s.wizard(preset);
        if (!request) return std::nullopt;
    } else {
        request = preset;
        if (const auto stored = loadStoredRequest(platform::userFolder())) {
            for (int f = 0; f < kRequestFields; ++f) {
                const auto field = RequestField(f);
                // Only fields the preset leaves empty come from the file: the contact is
                // remembered, but the printer model stays the preset one.
                if (preset.get(field).empty()) request->set(field, stored->get(field));
            }
        }
    }
    // Checked on both paths and before storing, so an incomplete request does not replace the
    // remembered one. Without a wizard and a stored file the command ends here, as the preset
    // holds neither field.
    if (request->get(RequestField::BusinessName).empty() || request->get(RequestField::Email).empty()) {
        showError(s, "The profile request needs a business name and an e-mail address.");
        return std::nullopt;
    }
    try {
        storeRequest(platform::userFolder(), *request);
    } catch (const std::exception&) {
        // Remembering the request is a convenience; the sheet still prints.
    }
    return request;
}

std::vector<std::string> part1Header(const ProfileRequest& r, const std::string& dataFileName,
                                     const PluginDataRecord& data, std::int32_t inkSet,
                                     const std::string& postalAddress) {
    char settings[200];
    std::snprintf(settings, sizeof settings, "Novajet_4 UCR: %.2f,%.2f,%.2f,%.2f Max: %d Res: %d x %d Ink#%d",
                  data.Ucr.X1, data.Ucr.Y1, data.Ucr.X2, data.Ucr.Y2, data.Ucr.MaxInk, data.XResolution,
                  data.YResolution, inkSet);
    std::vector<std::string> lines = {" ",      "OstrandRIP Custom Profile Sheet: [Part 1.]  ",
                                      kSendTo,  "       : " + postalAddress,
                                      " ",      "Data File: " + dataFileName,
                                      settings, " "};
    for (auto& l : requestColumnLines(r)) lines.push_back(std::move(l));
    lines.push_back(" ");
    return lines;
}

std::vector<std::string> part2Header(const ProfileRequest& r, const std::string& informationFile,
                                     const PluginDataRecord& data, const std::string& postalAddress) {
    std::vector<std::string> lines = {" ",
                                      "OstrandRIP Custom Profile Sheet2: " + fileNamePart(informationFile),
                                      ucrLine(data),
                                      " ",
                                      kSendTo,
                                      "       : " + postalAddress,
                                      " "};
    // These ten lines and the blank one bring the header to 18. BuildPatchChart starts the patches
    // below the header, so added lines can push the bottom patch rows off the chart.
    for (auto& l : requestColumnLines(r)) lines.push_back(std::move(l));
    lines.push_back(" ");
    return lines;
}

CommandResult printProfileSheet(CalibrationSession& s) {
    const auto request = askForRequest(s);
    if (!request) return CommandResult::Cancelled;
    char ucr[200];
    std::snprintf(ucr, sizeof ucr, "%s PP.%d", ucrLine(s.d.Data).c_str(), 1);
    const std::string title1 = "Profile (" + fileNamePart(s.lastPickedProfile) + ")  " + ucr;
    const std::string title2 = std::string(kSendTo) + "  " + s.service.postalAddress;
    SplitInkPictures sheet = BuildSwatchPages(builtInSwatches(), title1, title2);
    std::vector<TextLine> placed;
    // The sheet names profiles from two sources: the title shows the last picked file, this text
    // the ProfileName of the current settings.
    for (const auto& p : requestPlacedLines(*request, fileNamePart(s.d.Data.ProfileName.str()), kSheetCellHeight))
        placed.push_back({p.x, p.y, p.text});
    drawSheetText(sheet, placed);
    // The question is asked inside the callback, so Cancelled comes back through withProfileForJob
    // like a print result.
    return withProfileForJob(s, s.lastPickedProfile, [&] {
        if (!confirm(s, kReadyQuestion)) return CommandResult::Cancelled;
        return printOrHand(s, sheet, kProfileSheetJob, kProfileSheetDocument);
    });
}

CommandResult printCustomProfilePart1(CalibrationSession& s) {
    const auto request = askForRequest(s);
    if (!request) return CommandResult::Cancelled;
    // Asked before the data file is written, so a cancel leaves none behind in the cache.
    if (!confirm(s, kReadyQuestion)) return CommandResult::Cancelled;
    // The settings are captured before the refresh below. The name follows from these bytes, so
    // the same request and settings lead to the same file, replaced on a second run.
    const auto bytes = dataFileBytes(*request, settingsBytes(s.d.Data));
    const std::string name = dataFileName(bytes);
    // A failed write ends the command before printing, because the sheet would name a data file
    // that part 2 could not find.
    try {
        // Only a sheet that prints leaves a data file for its second part.
        if (!s.instead) writeWholeFile(std::filesystem::path(folder(s, "CacheDir")) / name, bytes);
    } catch (const std::exception& e) {
        showError(s, e.what());
        return CommandResult::Failed;
    }
    // Has to come before the chart, which takes SeparationInks from the refreshed settings.
    RefreshPluginSettings(s.d.Settings, s.d.Data, platform::tickCount());
    const auto header = part1Header(*request, name, s.d.Data, s.d.Data.InkSet, s.service.postalAddress);
    const InkPicture chart = BuildRampChart(header, kSheetUnit, s.d.Settings.SeparationInks);
    const CommandResult result = printOrHand(s, chart, kPart1Job, kProfileSheetDocument, kToneReproductionGamma);
    // Runs whatever the print returned, so a cancelled or failed job still hands over the chart.
    if (s.toClipboard) s.toClipboard(chart);
    return result;
}

CommandResult printCustomProfilePart2(CalibrationSession& s) {
    auto& ui = s.d.Ui();
    const std::string cache = folder(s, "CacheDir");
    const auto trc =
        ui.fileDialog({"Select Profile File",
                       "OstrandRIP Profiles (*.icc);;OstrandRIP Profiles Info (*.ini);;All Files (*)", cache, false});
    if (!trc) return CommandResult::Cancelled;
    s.lastPickedProfile = *trc;
    // Kept besides the parsed form because the information file ends with this text.
    std::string trcText;
    platform::IniFile trcFile;
    try {
        trcText = readText(*trc);
        trcFile = platform::IniFile::fromText(trcText);
    } catch (const std::exception& e) {
        showError(s, e.what());
        return CommandResult::Refused;
    }
    // Only a file whose category is TRC is accepted; one without the entry yields the empty
    // default and is refused too.
    if (trcFile.readString("Search Info", "Profile_Catagory", "") != "TRC") {
        showError(s, "This is not a valid Part1 file!");
        return CommandResult::Refused;
    }
    // The data file is named inside the cache folder: only its file name counts.
    const std::string dataName = fileNamePart(trcFile.readString("Lookup Tables", "TempData", ""));
    const std::filesystem::path dataFile = std::filesystem::path(cache) / dataName;
    // With an error code the lookup returns false instead of throwing, so a missing folder or file
    // ends in the message below.
    std::error_code ec;
    if (dataName.empty() || !std::filesystem::is_regular_file(dataFile, ec)) {
        showError(s, "Unable to Locate Required File:\r" + dataFile.string());
        return CommandResult::Refused;
    }
    // Both file questions come before the session's settings are replaced, so cancelling either
    // leaves them as they were. For a data file x.tmp the suggested name is ProfileInfo_x.BIN.
    platform::FileDialogRequest save{"Save Profile Information", "Binary Data (*.bin *.BIN)",
                                     (std::filesystem::path(cache) / informationFileName(dataName)).string(), true};
    const auto infoFile = ui.fileDialog(save);
    if (!infoFile) return CommandResult::Cancelled;
    s.lastInformationFile = *infoFile;

    DataFileContents contents;
    try {
        contents = readDataFile(dataFile);
    } catch (const std::exception& e) {
        showError(s, e.what());
        return CommandResult::Refused;
    }
    // The settings recorded with the tone-reproduction sheet, so that this
    // sheet prints under the same conditions.
    SetPluginData(s.d.Data, contents.settings.data(), std::int32_t(contents.settings.size()));
    showAndRefresh(s);
    if (!confirm(s, kReadyQuestion)) return CommandResult::Cancelled;

    const auto header = part2Header(contents.request, *infoFile, s.d.Data, s.service.postalAddress);
    const InkPicture chart = BuildPatchChart(header, kSheetUnit, 0, PatchLayout::Cube4);
    const CommandResult result = withProfileForJob(
        s, *trc, [&] { return printOrHand(s, chart, kProfileSheetJob, kProfileSheetDocument, 0.0f); });
    if (s.toClipboard) s.toClipboard(chart);
    // Only a printed sheet goes further: any other result, or a run with s.instead set, leaves no
    // information file.
    if (result != CommandResult::Printed || s.instead) return result;

    try {
        // The settings are taken from s.d.Data again, not from contents, so the file records what
        // the session holds after the job; the request is the one saved by part 1.
        writeWholeFile(*infoFile,
                       informationFileBytes(dataFileBytes(contents.request, settingsBytes(s.d.Data)), trcText));
    } catch (const std::exception& e) {
        showError(s, e.what());
        return CommandResult::Failed;
    }
    // The mail is given the path of the information file, so that file has to be on disk before
    // this question.
    if (confirm(s, kEmailQuestion)) {
        try {
            const auto mail = WriteUploadMail(s.service, crLfText(header), *infoFile, folder(s, "TempDir"), s.openMail);
            if (!mail.opened)
                ui.messageBox(MessageKind::Information,
                              "No mail program could be started. The message is ready in:\r\r" +
                                  mail.mailFile.string() + "\r\rSend it to " + s.service.uploadAddress + ".",
                              Button::Ok);
        } catch (const std::exception& e) {
            // Failed here concerns the mail step alone: the sheet has printed and the information
            // file is saved.
            showError(s, e.what());
            return CommandResult::Failed;
        }
    } else {
        ui.messageBox(MessageKind::Information,
                      "You will need to send the file:\r\r" + *infoFile + "\r\rto Ostrand Corporation (" +
                          s.service.serviceEmail + ").",
                      Button::Ok);
    }
    return result;
}

}  // namespace nj4::calibration
