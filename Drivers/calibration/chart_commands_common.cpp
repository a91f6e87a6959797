/*
 * Gives the calibration print commands their common steps: bringing the record and job settings up
 * to date, asking the user, finding folders and dates, and printing a finished chart. The
 * functions work on the caller's CalibrationSession, whose optional hooks are tested before they
 * are called. A chart goes either to the session's instead hook or to the driver, and both ways
 * end in a CommandResult.
 */
#include "Drivers/calibration/chart_commands_common.h"

#include <QDate>
#include <QLocale>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"
#include "Drivers/calibration/ink_jobs.h"
#include "Drivers/plugin/failure_report.h"
#include "Drivers/plugin/job_record.h"
#include "novajet4/system_paths.h"
#include "platform/system.h"

namespace nj4::calibration {

using platform::Button;

namespace {
void refreshJobSettings(CalibrationSession& s) { RefreshPluginSettings(s.d.Settings, s.d.Data, platform::tickCount()); }
CommandResult outcome(std::uint8_t failed) { return failed ? CommandResult::Failed : CommandResult::Printed; }
}  // namespace

// The hook runs first so that the refresh sees the record as the dialog left it. An exception from
// either step reaches the caller, unlike in showAndRefresh.
void applyAndRefresh(CalibrationSession& s) {
    if (s.applyDialog) s.applyDialog();
    refreshJobSettings(s);
}

void showAndRefresh(CalibrationSession& s) {
    try {
        if (s.showDialog) s.showDialog();
        refreshJobSettings(s);
    } catch (...) {
        // Redisplaying is a courtesy: the print goes on with the record as it
        // is, and the user is told what went wrong.
        ReportCurrentFailure(s.d, platform::MessageKind::Warning);
    }
}

bool confirm(CalibrationSession& s, const std::string& question) {
    return s.d.Ui().messageBox(platform::MessageKind::Confirmation, question, Button::Yes | Button::No) == Button::Yes;
}

std::string folder(CalibrationSession& s, const char* valueName) {
    return GetPath(valueName, s.d.Registry(), PlatformPathDefaults());
}

std::string today(const CalibrationSession& s) {
    if (!s.today.empty()) return s.today;
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

// With unit 6 a patch is 36 and a cell 15 rows, so three header lines take 45 rows; unit 0 counts
// as 6.
std::int32_t headerHeight(const std::vector<std::string>& header, std::int32_t unit) {
    return std::int32_t(header.size()) * headerCellHeight(ChartUnit(unit).patch());
}

CommandResult printOrHand(CalibrationSession& s, const InkPicture& chart, const std::string& job,
                          const std::string& document, float curveGamma) {
    // With the hook set no job is started, the names and the gamma go unused, and the result is
    // Printed unless the hook throws.
    if (s.instead) {
        s.instead(chart);
        return CommandResult::Printed;
    }
    return outcome(printInkPicture(s.d, chart, job, document, curveGamma));
}

CommandResult printOrHand(CalibrationSession& s, const SplitInkPictures& sheet, const std::string& job,
                          const std::string& document) {
    if (s.instead) {
        s.instead(sheet);
        return CommandResult::Printed;
    }
    return outcome(RipInkBitmaps(s.d, sheet, job, document));
}

CommandResult withProfileForJob(CalibrationSession& s, const std::string& profile,
                                const std::function<CommandResult()>& print) {
    // A copy, because the next line overwrites the record's name. It is declared before the guard,
    // so it still exists when the guard's destructor puts it back.
    const std::string kept = s.d.Data.ProfileName.str();
    s.d.Data.ProfileName.set(profile);
    struct Restore {
        CalibrationSession& s;
        const std::string& kept;
        ~Restore() { s.d.Data.ProfileName.set(kept); }
    } restore{s, kept};
    return print();
}

}  // namespace nj4::calibration
