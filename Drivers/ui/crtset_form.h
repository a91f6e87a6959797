// TFCRTSET "Monitor Calibration Tool": the driver's monitor settings (the
// display's primaries, gammas, whites, viewing conditions and the soft
// proof's palette size), the stored monitors of Monitors.ini, a visual gamma
// match per primary. "Preview" applies the edits to the calibrated display
// model and remaps the soft proof; "Apply" asks, then stores them as the
// current monitor (MON_0); "Reset" goes back to the settings the form was
// opened with and "Cancel" does that and closes. The close box keeps what
// the last "Preview" applied.
#pragma once

#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>

#include "Drivers/Gamut/monitor_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QToolButton;
class QWidget;

namespace nj4 {

struct Driver;
class GammaMatchBox;

// Opens the monitor calibration form modally over `parent` for the driver's
// monitor settings. `previewChanged` runs after every "Preview" (and every
// stored monitor chosen) once the soft proof's palette has been remapped:
// the caller repaints its proof there. Returns true when the settings in use
// differ from those before, or were stored with "Apply". False at once
// when no window can be shown.
bool EditMonitorSettings(Driver& d, QWidget* parent = nullptr, std::function<void()> previewChanged = {});

class TFCRTSET : public QDialog {
    Q_OBJECT
public:
    explicit TFCRTSET(Driver& d, QWidget* parent = nullptr);

    // Runs after each "Preview" that applied the settings.
    std::function<void()> PreviewChanged;
    // True once "Apply" stored the settings.
    bool Applied() const { return applied_; }
    const MonitorSettings& ShownWith() const { return openedWith_; }
    const std::filesystem::path& FilePath() const { return file_; }

    // The field edits in key order: RX RY RZ RG, GX GY GZ GG, BX BY BZ BG,
    // WX WY WZ, FX FY FZ, FB, FR.
    static constexpr int kFieldCount = 20;
    std::array<QLineEdit*, kFieldCount> fields{};
    QLineEdit* Field(const char* key) const;
    std::array<QLabel*, 3> sums{};  // RX+GX+BX, RY+GY+BY, RZ+GZ+BZ
    QLineEdit* ePalette = nullptr;
    QComboBox* cbPalette = nullptr;
    QComboBox* cbMonitors = nullptr;  // "Standard Monitors"
    QToolButton* btnAddToList = nullptr;
    QToolButton* btnEditList = nullptr;
    std::array<QSlider*, 3> gammaBars{};  // red, green, blue
    std::array<QLabel*, 3> gammaLevels{};
    std::array<GammaMatchBox*, 3> gammaBoxes{};
    QSlider* tbBrightness = nullptr;
    QSlider* tbFlare = nullptr;
    QToolButton* btnBrightnessLess = nullptr;
    QToolButton* btnBrightnessMore = nullptr;
    QToolButton* btnFlareLess = nullptr;
    QToolButton* btnFlareMore = nullptr;
    QPushButton* btnGamma = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;
    QWidget* pnlGamma = nullptr;  // "Monitor Gamma"
    QStatusBar* statusBar = nullptr;

    // Handlers.
    void FormShow();
    void LoadControls();
    void ReadControls();
    bool btnPreviewClick();
    void cbMonitorsChange(int item);
    void btnAddToListClick();
    void btnEditListClick();
    void btnResetClick();
    void btnCancelClick();
    void btnApplyClick();
    void cbPaletteChange(int item);
    void btnGammaClick();
    void GammaBarChange(int primary);
    void GammaBarEndScroll(int primary);
    void tbBrightnessChange();
    void tbFlareChange();
    void StepBar(QSlider* bar, int step);
    void FieldExit(QLineEdit* edit);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPrimaries();
    QWidget* buildConditions();
    QWidget* buildGammaPanel();
    void fillMonitorList();
    void showSums();
    // The settings in use after a problem was found with new ones.
    bool applyOrExplain(const MonitorSettings& previous);
    void storeSection(int section);

    Driver& d_;
    std::filesystem::path file_;
    MonitorSettings openedWith_;
    bool applied_ = false;
    bool loading_ = false;
};

}  // namespace nj4
