// TFPREVIEWGMA, "Soft Proof Virtual Printout Window V1.0": the host's picture
// as it will print under the working GmaSettings (the soft proof), the
// profile's print modes, hue tuning per hue anchor (page 1), the image
// adjustments (page 2) and the advanced options (page 3). The window edits
// the colour core's working record; Accept hands it back to the caller
// (Choose_Plugin_Data 11, gma_preview_choice.h). What its controls do to the
// record is plain code in Drivers/Gamut/tools/gma_preview_edit.h.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/tools/gma_preview_edit.h"
#include "Drivers/ui/window_host.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QStatusBar;

namespace nj4 {

struct Driver;

namespace ui {

inline constexpr const char* kPreviewGmaCaption = "Soft Proof Virtual Printout Window V1.0";
// The form with only the soft proof and the print-mode controls, and with a
// page beside them.
inline constexpr int kPreviewNarrowWidth = 445;
inline constexpr int kPreviewWideWidth = 766;
inline constexpr int kPreviewWidenBelow = 500;
inline constexpr int kPreviewHeight = 520;
inline constexpr int kProofShadow = 6;

class TFPREVIEWGMA;

// The GMA windows of the preview: windows holding a record and its soft
// proof, their list, the colour graph and the sample print wizard. The
// preview owns one set, made by the installed factory when it opens; without
// a factory the buttons that need them are disabled.
class GmaPreviewWindows {
public:
    virtual ~GmaPreviewWindows() = default;
    // "Add" (original false: the soft proof of `record`) and "Original" (the
    // picture without gamut mapping).
    virtual void AddWindow(const GmaSettings& record, const QImage& proof, bool original) = 0;
    virtual void ShowList() = 0;
    virtual bool HasWindows() const = 0;
    virtual void ClearWindows() = 0;
    virtual void CascadeList() = 0;
    // "Show Graph of current Settings"; an open graph follows the anchor.
    virtual void ShowGraph(int anchor) = 0;
    virtual void FollowAnchor(int anchor) = 0;
    // "Samples": the sample print wizard.
    virtual void Samples() = 0;
};
using GmaPreviewWindowsFactory = std::function<std::unique_ptr<GmaPreviewWindows>(TFPREVIEWGMA& form, Driver& d)>;
// Installed once by the code that builds the GMA windows.
void SetGmaPreviewWindowsFactory(GmaPreviewWindowsFactory factory);

// The pages the page buttons show.
enum class PreviewPage { None = 0, Hue = 1, Image = 2, Options = 3 };

class TFPREVIEWGMA : public QDialog, public PagedWindow {
    Q_OBJECT
public:
    // Works on d's colour core, preview picture, profile and print callback.
    explicit TFPREVIEWGMA(Driver& d, QWidget* parent = nullptr);
    ~TFPREVIEWGMA() override;

    // Loading a record into the form: working record and reset copy, the
    // controls, the selected colour, the patches, the status, the proof.
    // `fromWindow`: the record comes from a GMA window ("Add" disabled).
    void LoadRecord(const GmaSettings& record, bool fromWindow = false);
    const GmaSettings& Working() const;
    const GmaSettings& ResetCopy() const { return resetCopy_; }
    const SelectedColour& Selected() const { return selected_; }
    const QImage& SoftProof() const { return proof_; }
    // Where the proof's top left corner lies in imgProof.
    QPoint ProofOffset() const;
    Driver& driver() { return d_; }

    void ShowPage(PreviewPage page);
    PreviewPage CurrentPage() const;
    // Pages by number 0..3 or by name ("none", "hue", "image", "options").
    std::string pageNames() const override;
    bool showPageNamed(const std::string& page) override;
    void SelectColour(const Rgb& rgb);
    // The soft proof clicked at (x, y) of its own picture.
    void ProofClick(int x, int y);
    // Page 1's patches clicked: grid 0 "RGB Originals", 1 "Reproduction".
    void PatchClick(int grid, int c, int a);
    void HueStripClick(int cell, bool mapped);
    void HueSliderNudge(int delta);
    void AdjustmentNudge(Adjustment a, int sign);
    void ResetAdjustment(Adjustment a);
    void ChoosePrintMode(int item);
    void QuickModeClick(int intent);
    void ThumbnailClick();
    void OpenGmaClick();
    void SaveGmaClick();
    void MakeDefaultClick();
    void AdvancedClick();
    void UcrGcrClick();
    void AddAllClick();
    void CalibrationClick();

    // Always visible.
    QComboBox* comboPrintMode = nullptr;
    QPushButton* btnQuick[4] = {};  // Default, Accurate, Saturation, Photo
    QLabel* imgProof = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnOriginal = nullptr;
    QPushButton* btnList = nullptr;
    QPushButton* btnThumbnail = nullptr;
    QPushButton* btnPage[4] = {};  // hue tuning, "Image", "Options", "none"
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;
    QStatusBar* statusBar = nullptr;
    QLabel* statusPanel[3] = {};
    QStackedWidget* pages = nullptr;

    // Page 1.
    QLabel* lblSelectedHue = nullptr;
    QLabel* swatchSelectedHue = nullptr;
    QLabel* imgHueStrip = nullptr;
    QLabel* imgMappedStrip = nullptr;
    QSlider* sliderHue = nullptr;
    QLabel* lblHueValue = nullptr;
    QLabel* lblHueMarker = nullptr;
    QPushButton* btnHueLess = nullptr;
    QPushButton* btnHueMore = nullptr;
    QSlider* sliderDarkness = nullptr;
    QLabel* lblDarknessValue = nullptr;
    QPushButton* btnHueReset = nullptr;
    QLabel* imgHueShift = nullptr;
    QSpinBox* spinPatches = nullptr;
    QLabel* imgPatches[2] = {};
    QLabel* swatchSelected = nullptr;
    QLabel* swatchMapped = nullptr;
    QPushButton* btnGraph = nullptr;

    // Page 2.
    QSlider* sliderAdjust[5] = {};  // in kAdjustments order
    QLabel* lblAdjust[5] = {};
    QPushButton* btnAdjustReset[5] = {};
    QPushButton* btnLess[5] = {};  // none for clipping
    QPushButton* btnMore[5] = {};
    QSpinBox* spinNudge = nullptr;
    QLabel* lblNudge = nullptr;

    // Page 3.
    QPushButton* btnOpenGma = nullptr;
    QPushButton* btnSaveGma = nullptr;
    QPushButton* btnMakeDefault = nullptr;
    QPushButton* btnAdvanced = nullptr;
    QPushButton* btnCalibration = nullptr;
    QPushButton* btnUcrGcr = nullptr;
    QPushButton* btnSamples = nullptr;
    QPushButton* btnAddAll = nullptr;
    QLabel* imgGamut = nullptr;
    QLabel* lblHueAngle = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildHuePage();
    QWidget* BuildImagePage();
    QWidget* BuildOptionsPage();
    void FillPrintModes();
    void LoadControls();
    void LoadMode(const PrintMode& mode);
    void AnchorSliderChanged();
    void AdjustmentChanged(int index);
    void RecomputePreview();
    void RedrawProof();
    void RefreshStatus();
    void RefreshSelection();
    void PaintHueStrips();
    void PaintHueShiftStrip();
    void PaintPatches();
    void PaintGamutPreview();
    void SetAddEnabled(bool enabled);
    GmaSettings& working();
    const std::filesystem::path& profileFile() const;
    QImage ProofImage() const;

    Driver& d_;
    GmaSettings resetCopy_;
    SelectedColour selected_;
    std::vector<PrintMode> modes_;
    QImage proof_;
    std::unique_ptr<GmaPreviewWindows> windows_;
    bool loading_ = false;
};

// Opens the window modally on `record` (Choose_Plugin_Data 11); true when
// accepted, `record` then holds the working record. False without windows.
bool EditGmaPreview(Driver& d, GmaSettings& record);

}  // namespace ui
}  // namespace nj4
