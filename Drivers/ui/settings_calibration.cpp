// Tfsettings: the calibration prints behind "Test Page" (Output page),
// "Print Profile" and the print entries of the "Advanced" menu (Profiles
// page). Each runs one command of Drivers/calibration with the dialog's
// controls taken into the record and shown again as the command needs.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

#include <cstring>

#include "Drivers/calibration/chart_commands.h"
#include "Drivers/calibration/profile_sheets.h"
#include "Drivers/ui/profilewiz_form.h"
#include "Drivers/ui/settings_form.h"
#include "platform/system.h"

namespace nj4 {

namespace cal = calibration;

namespace {

// The chart as a 32-bit bitmap, its four bytes per pixel unchanged.
QImage clipboardImage(const cal::InkPicture& p) {
    QImage image(p.width(), p.height(), QImage::Format_ARGB32);
    // Copied row by row, since scanLine gives the start of each row; a chart 100 pixels wide takes
    // 400 bytes a row.
    for (std::int32_t y = 0; y < p.height(); ++y)
        std::memcpy(image.scanLine(y), p.pixel(0, y), std::size_t(p.width()) * 4);
    return image;
}

}  // namespace

// Made on the first command and kept in the dialog, so later commands get the same session. The
// hooks capture this and must not be called after the dialog is gone.
cal::CalibrationSession& Tfsettings::Calibration() {
    if (!calibration_) {
        calibration_ = std::make_unique<cal::CalibrationSession>(d_);
        auto& s = *calibration_;
        // Apply comes before show: the other way round, the record's old values would replace what
        // the user has just entered.
        s.applyDialog = [this] {
            ApplySettings();
            ShowSettings();
        };
        s.showDialog = [this] { ShowSettings(); };
        s.toClipboard = [](const cal::InkPicture& p) {
            if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setImage(clipboardImage(p));
        };
        // fromLatin1 turns each byte into one character, so bytes above 127 are not taken for
        // UTF-8 sequences.
        s.toClipboardText = [](const std::string& text) {
            if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromLatin1(text));
        };
        s.service = cal::loadProfileService(platform::userFolder());
        s.wizard = [this](const cal::ProfileRequest& preset) -> std::optional<cal::ProfileRequest> {
            // The wizard edits a copy; when it returns false, the command gets nullopt and no
            // half-edited request.
            cal::ProfileRequest request = preset;
            if (!ShowProfileWizard(request, d_.HostWindow)) return std::nullopt;
            return request;
        };
    }
    return *calibration_;
}

// The calibration buttons and menu entries run through here, because an exception must not escape
// into Qt's event loop. Calibration() is called inside the try, so a failure while the session is
// being made is reported too.
void Tfsettings::mnuCalibrationClick(const CalibrationCommand& command) {
    try {
        command(Calibration());
    } catch (const std::exception& e) {
        d_.Ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
}

void Tfsettings::btnTestPageClick() { mnuCalibrationClick(cal::printTestPage); }

void Tfsettings::btnPrintProfileClick() { mnuCalibrationClick(cal::printProfileSheet); }

// Finds an action by its exact visible caption; nullptr when none has it.
QAction* Tfsettings::CalibrationItem(const QString& caption) const {
    for (QAction* a : calibrationItems_)
        if (a->text() == caption) return a;
    return nullptr;
}

void Tfsettings::AddCalibrationItems(QMenu* menu) {
    using L = cal::PatchLayout;
    using S = cal::CombinationSet;
    // With a null `m` the action is created but put in no menu; `menu` still owns it and the
    // caller places it. The command is captured by copy, since it runs long after this function
    // has returned.
    const auto item = [&](QMenu* m, const char* caption, CalibrationCommand command) {
        QAction* a = m ? m->addAction(QString::fromUtf8(caption)) : new QAction(QString::fromUtf8(caption), menu);
        connect(a, &QAction::triggered, this, [this, command] { mnuCalibrationClick(command); });
        calibrationItems_.push_back(a);
    };
    item(menu, "Custom Profile (Part 1.)", cal::printCustomProfilePart1);
    item(menu, "Custom Profile (Part 2.)", cal::printCustomProfilePart2);
    menu->addSeparator();
    item(menu, "Print Swatches", cal::printSwatches);
    // A command takes only the session, so the lambda supplies the layout.
    item(menu, "Color Patches (5x5x5)", [](auto& s) { return cal::printColorPatches(s, L::Cube5); });
    item(menu, "Color Patches (6x6x6)", [](auto& s) { return cal::printColorPatches(s, L::Cube6); });
    QMenu* primaries = menu->addMenu(QStringLiteral("Primary Combinations"));
    item(primaries, "CMYK", [](auto& s) { return cal::printCombinations(s, S::Cmyk); });
    item(primaries, "CMYKOrGr", [](auto& s) { return cal::printCombinations(s, S::CmykOrGr); });
    item(primaries, "CMYKOrGrRdBl", [](auto& s) { return cal::printCombinations(s, S::CmykOrGrRdBl); });
    QMenu* tests = menu->addMenu(QStringLiteral("Test Print"));
    item(tests, "Linear Curve Test", cal::printLinearCurveTest);
    item(tests, "Single Ramp", cal::printSingleRamp);
    item(tests, "Color Patches", [](auto& s) { return cal::printColorPatches(s, L::Cube4); });
    QMenu* system = menu->addMenu(QStringLiteral("System"));
    // The page builder looks this submenu up by its object name to add its own entries.
    system->setObjectName(QStringLiteral("mnuSystem"));
    item(system, "Calc Ink Mixture", cal::calcInkMixture);
    // Placed by the menu's builder after "Write GMA to Profile".
    item(nullptr, "Print Saved Patches", cal::printSavedPatches);
}

}  // namespace nj4
