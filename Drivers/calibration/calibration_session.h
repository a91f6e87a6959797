// What the calibration print commands need besides the driver: where they
// were started from (the settings dialog or the command line) and the state
// the dialog keeps between commands (the last profile and information files
// chosen, the customer's request).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "Drivers/calibration/ink_picture.h"
#include "Drivers/calibration/profile_request.h"
#include "Drivers/calibration/upload_mail.h"
#include "Drivers/plugin/driver.h"
#include "platform/ui.h"

namespace nj4::calibration {

// A chart as built for printing.
using ChartPicture = std::variant<InkPicture, SplitInkPictures>;

struct CalibrationSession {
    explicit CalibrationSession(Driver& driver) : d(driver) {}
    Driver& d;  // questions go through d.Ui()

    // The settings dialog's controls copied into the record and back
    // (ApplySettings, ShowSettings); empty from the command line.
    std::function<void()> applyDialog;
    // The controls refreshed from the record (ShowSettings).
    std::function<void()> showDialog;
    // A chart put on the clipboard as a bitmap; empty: no clipboard.
    std::function<void(const InkPicture&)> toClipboard;
    // Text put on the clipboard (the ink calculator's answer).
    std::function<void(const std::string&)> toClipboardText;
    // Receives the CGATS description of a patch chart's patches.
    std::function<void(const std::string&)> describePatches;
    // Set by `--picture`: the chart is handed over here instead of printed.
    std::function<void(const ChartPicture&)> instead;
    // The profile wizard: edits the preset request; nullopt when cancelled.
    // Empty: the stored request (the last one used) fills in the preset.
    std::function<std::optional<ProfileRequest>(const ProfileRequest&)> wizard;
    // Starts the mail program for the upload mail.
    MailOpener openMail = openMailWithXdgEmail;

    ProfileService service;
    std::string today;  // "Created:" date, the system's short date format; empty: today
    // The settings dialog's profile picker: last file chosen.
    std::string lastPickedProfile;
    // The "Save Profile Information" dialog: last file chosen.
    std::string lastInformationFile;
};

enum class CommandResult { Printed, Failed, Cancelled, Refused };

}  // namespace nj4::calibration
