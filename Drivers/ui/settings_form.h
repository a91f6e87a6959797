// Tfsettings: the printer settings dialog. Five pages of its own (General,
// Output, Profiles, Dither, GCR) and the two pages of the media form ("Page
// Size", "Properties"); "Reset Default", "OK", "Cancel", "Help" below. It
// edits the driver's record in place: ShowSettings fills the controls,
// ApplySettings takes the profile, queue and output file back, and the page
// handlers change the record at once (settings_actions.h holds what they do).
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "Drivers/plugin/driver.h"
#include "Drivers/ui/dither_preview.h"
#include "Drivers/ui/profile_check.h"
#include "Drivers/ui/settings_actions.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace nj4 {

namespace calibration {
struct CalibrationSession;
enum class CommandResult;
}  // namespace calibration

class Tfcustomform;

class Tfsettings : public QDialog {
    Q_OBJECT
public:
    explicit Tfsettings(Driver& d, QWidget* parent = nullptr);
    ~Tfsettings() override;

    void ShowSettings();
    void ApplySettings();
    void CheckProfile();

    bool UpdatingControls = false;
    bool ProfileProblem() const { return check_.problem; }
    const ProfileCheck& LastCheck() const { return check_; }
    const RgbPicture& PreviewPicture() const { return preview_; }
    RgbPicture& SamplePicture() { return sample_; }

    // ---- controls, named as the handlers refer to them ----
    QTabWidget* PageControl = nullptr;
    Tfcustomform* CustomForm = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    // General
    QLabel* lblHeader = nullptr;
    QLabel* lblDriverInfo = nullptr;
    QToolButton* btnHeaderHelp = nullptr;
    QLineEdit* edProfile = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblProfileLine = nullptr;
    QLabel* lblCurrentLine = nullptr;
    QLabel* lblInksetLine = nullptr;
    QLabel* imgGeneralWarning = nullptr;
    QWidget* pnlStatusMarker = nullptr;
    QRadioButton* rbDraft = nullptr;
    QRadioButton* rbNormal = nullptr;
    QRadioButton* rbHiRes = nullptr;
    QPushButton* btnFindClosest = nullptr;
    QPushButton* btnSelectProfile = nullptr;
    QComboBox* comboPreset = nullptr;
    QToolButton* btnStorePreset = nullptr;
    QToolButton* btnRemovePreset = nullptr;
    // Output
    QComboBox* comboQueue = nullptr;
    QPushButton* btnAddQueue = nullptr;
    QPushButton* btnActivateQueue = nullptr;
    QPushButton* btnQueueProperties = nullptr;
    QCheckBox* cbRipToFile = nullptr;
    QLineEdit* edOutputFile = nullptr;
    QToolButton* btnOutputFile = nullptr;
    QPushButton* btnSendFile = nullptr;
    QPushButton* btnSetPaths = nullptr;
    QPushButton* btnTestPage = nullptr;
    // Profiles
    QLabel* imgGamut = nullptr;
    QLabel* imgTone = nullptr;
    QPlainTextEdit* memoDetails = nullptr;
    QLabel* imgProfileWarning = nullptr;
    QToolButton* btnAdvanced = nullptr;
    QPushButton* btnPrintProfile = nullptr;
    QAction* mnuDefaultProfile = nullptr;
    QAction* mnuDisableGma = nullptr;
    QAction* mnuDisableCachedLut = nullptr;
    QAction* mnuSetDebugPrintMode = nullptr;
    QAction* mnuWriteGma = nullptr;
    QAction* mnuEditGmaWindow = nullptr;
    // Dither
    std::array<QRadioButton*, 6> rbDither{};
    QLabel* lblDitherTitle = nullptr;
    QLabel* lblDitherDescription = nullptr;
    QWidget* pnlNoise = nullptr;
    QWidget* pnlAngles = nullptr;
    QSpinBox* spNoise = nullptr;
    QComboBox* comboChannel = nullptr;
    QDoubleSpinBox* spAngle = nullptr;
    QPushButton* btnDefaultAngles = nullptr;
    QPushButton* btnResetAngles = nullptr;
    QLabel* imgPreview = nullptr;
    QCheckBox* cbSingleChannel = nullptr;
    QPushButton* btnSolid = nullptr;
    QPushButton* btnGradient = nullptr;
    // GCR
    std::array<QRadioButton*, 4> rbGcr{};  // in kGcrPresets order
    QRadioButton* rbBlackGeneration = nullptr;
    QRadioButton* rbUnderColorRemoval = nullptr;
    QPushButton* btnDefaultGcr = nullptr;
    QPushButton* btnCustomGcr = nullptr;
    QLabel* imgGcrCurve = nullptr;

    // ---- handlers ----
    void PrintModeClick(const char* mode);
    void btnFindClosestClick();
    void btnSelectProfileClick();
    void btnStorePresetClick();
    void btnRemovePresetClick();
    void comboPresetClick();
    void comboQueueChange(int index);
    void btnAddQueueClick();
    void btnActivateQueueClick();
    void btnQueuePropertiesClick();
    void cbRipToFileClick();
    void btnOutputFileClick();
    void btnSendFileClick();
    void btnSetPathsClick();
    void rfsditherClick(int method);
    void spNoiseChange(const QString& text);
    void comboChannelChange(int channel);
    void spAngleChange(double angle);
    void btnDefaultAnglesClick();
    void btnResetAnglesClick();
    void btnSolidClick();
    void btnGradientClick();
    void rbGcrClick(GcrPreset preset);
    void rbModeClick(std::int32_t mode);
    void btnDefaultGcrClick();
    void btnCustomGcrClick();
    void mnuSwitchClick(QAction* item, bool& sw);
    void mnuSetDebugPrintModeClick();
    void mnuWriteGmaClick();
    void mnuEditGmaWindowClick();
    void btnResetClick();
    void btnOKClick();
    void btnHelpClick();
    void MoreInfoClick(QWidget* button, const char* topic);
    // The calibration prints (Drivers/calibration/chart_commands.h,
    // profile_sheets.h): "Test Page", "Print Profile" and the Advanced menu.
    using CalibrationCommand = std::function<calibration::CommandResult(calibration::CalibrationSession&)>;
    void btnTestPageClick();
    void btnPrintProfileClick();
    void mnuCalibrationClick(const CalibrationCommand& command);
    // The state the prints keep while the dialog is open (last profile and
    // information files chosen).
    calibration::CalibrationSession& Calibration();
    // The Advanced menu's print entries by caption ("Color Patches (6x6x6)").
    QAction* CalibrationItem(const QString& caption) const;

    void RefreshDither();
    void RefreshGcr();
    void RefreshProfiles();
    void PaintGcrCurve();

private:
    QWidget* MakeGeneral();
    QWidget* MakeOutput();
    QWidget* MakeProfiles();
    QWidget* MakeDither();
    QWidget* MakeGcr();
    QPushButton* MoreInfo(QWidget* parent, const char* topic);
    void FillPresets();
    void FillQueues();

    void AddCalibrationItems(QMenu* menu);

    Driver& d_;
    std::unique_ptr<calibration::CalibrationSession> calibration_;
    std::vector<QAction*> calibrationItems_;
    ProfileCheck check_;
    RgbPicture sample_;
    RgbPicture preview_;
    std::string helpTopicFile_;
};

// The dialog's caption; it begins "Printer Settings".
inline constexpr const char* kSettingsCaption = "Printer Settings - NovaJet 4 driver for Linux";
inline constexpr int kSettingsClientWidth = 400;
inline constexpr int kSettingsClientHeight = 464;

}  // namespace nj4
