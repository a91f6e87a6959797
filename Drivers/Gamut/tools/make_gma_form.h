// "Gamut Mapping Editor V1.0": the factory tool that edits a profile's GMA
// sections. For one hue at a time it shows the anchors' parameters, the
// printer gamut, the adjusted source gamut and where colours land; it
// writes the working record into a section of the profile file, smooths and
// saves the printer gamut boundary and inspects one colour through the
// whole separation chain. The commands' computations are plain code in
// gma_presets.h and gma_commands.h.
#pragma once

#include <QDialog>

#include <cstdint>
#include <filesystem>

#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/tools/gma_commands.h"
#include "Drivers/Gamut/tools/gma_presets.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;

namespace nj4 {

inline constexpr const char* kGmaEditorCaption = "Gamut Mapping Editor V1.0";
inline constexpr int kGmaEditorWidth = 868, kGmaEditorHeight = 738;
inline constexpr int kHuePanelWidth = 360, kHuePanelHeight = 150;
inline constexpr int kPlanePanelWidth = 400, kPlanePanelHeight = 200;
inline constexpr const char* kNoProfileCaption = "Click to Load Profile";

class Tfmakegma : public QDialog {
    Q_OBJECT
public:
    // Edits `core`'s working record and printer gamut.
    explicit Tfmakegma(ColourCore& core, QWidget* parent = nullptr);

    // The load command without its file dialog: whites, black offset, the
    // printer gamut and its black J of `profile`.
    void LoadProfileFile(const std::filesystem::path& profile);
    const std::filesystem::path& ProfileFile() const { return profileFile_; }
    void SetHue(int degrees);
    int Hue() const;
    int SelectedParameter() const { return parameter_; }
    GmaMemories& Memories() { return memories_; }

    QLabel* lblProfile = nullptr;
    QLabel* huePanel = nullptr;
    QLabel* planePanel = nullptr;
    QLabel* barsPrinter = nullptr;
    QLabel* barsMapped = nullptr;
    QSpinBox* spinBars = nullptr;
    QScrollBar* scrollHue = nullptr;
    QLabel* lblHue = nullptr;
    QRadioButton* radioParam[7] = {};
    QSlider* sliderClipping = nullptr;
    QSlider* sliderContrast = nullptr;
    QSlider* sliderSaturation = nullptr;
    QSlider* sliderBrightness = nullptr;
    QSlider* sliderGamma = nullptr;
    QComboBox* comboSection = nullptr;
    QLineEdit* editDescription = nullptr;
    QComboBox* comboIntent = nullptr;
    QComboBox* comboMethod = nullptr;
    QCheckBox* checkLcMap = nullptr;
    QCheckBox* checkLut = nullptr;
    QPushButton* btnWrite = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnStore = nullptr;
    QPushButton* btnRecall = nullptr;
    QPushButton* btnMemory[2] = {};
    QPushButton* btnClr = nullptr;
    QPushButton* btnLt = nullptr;
    QPushButton* btnLs = nullptr;
    QPushButton* btnFocal = nullptr;
    QPushButton* btnH = nullptr;
    QPushButton* btnH1 = nullptr;
    QPushButton* btnHue = nullptr;
    QPushButton* btnPreset[4] = {};  // Ac, St, Ph, Df
    QPushButton* btnInspect = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnSmoothInk = nullptr;
    QPushButton* btnSaveGbd = nullptr;
    QPushButton* btnSmoothHa = nullptr;
    QPushButton* btnSmoothLa = nullptr;
    QPushButton* btnMinAngle = nullptr;
    QPushButton* btnRecalcPolar = nullptr;
    QPushButton* btnCrt = nullptr;
    QPushButton* btnSetView = nullptr;
    QPushButton* btnTestBlack = nullptr;
    QPushButton* swatchInspect = nullptr;
    QPlainTextEdit* memoInspect = nullptr;
    QLabel* inkBars = nullptr;

    // Commands (the buttons' handlers).
    void OpenProfileClick();
    void WriteToProfileClick();
    void ReadFromProfileClick();
    void CopyToClipboardClick();
    void ResetClick();
    void StoreClick();
    void RecallClick();
    void MemoryClick(int memory, bool rightButton);
    void ClrClick();
    void LtClick();
    void LsClick();
    void FocalClick();
    void HClick();
    void H1Click();
    void HueClick();
    void PresetClick(GmaPresetKind kind, bool leftButton);
    void InspectClick();
    void LoadInkTableClick();
    void SmoothClick(SmoothingDirection direction);
    void SmoothInkClick();
    void SaveGbdClick();
    void SetMinAngleClick();
    void RecalcPolarClick();
    void CrtClick();
    void SetViewClick();
    void TestBlackClick();
    void SelectParameter(int parameter);
    // The hue-parameter panel's mouse: press at (x, y) on an anchor, move,
    // release.
    void HuePanelPress(int x, int y, bool ctrl);
    void HuePanelMove(int x, int y, bool ctrl);
    void HuePanelRelease();
    void PlanePanelClick(int x, int y);
    void PickColor(int R, int G, int B);

    // For tests: the clock the smoothing loops read.
    SmoothingClock smoothingClock;
    int MinSmoothingAngle() const { return minAngle_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadControls();  // working record -> form, no repaint in between
    void SliderChange();
    void RepaintAll();
    void PaintHuePanel();
    void PaintPlanePanel();
    void PaintHueBars();
    void PaintInkBars(const std::array<int, 6>& bars);
    bool WriteSection(bool ask);
    double CurrentHueRadians() const;

    ColourCore& core_;
    ProfileState profile_;
    GmaMemories memories_;
    std::filesystem::path profileFile_;
    int parameter_ = kParamHueShift;
    int minAngle_ = kDefaultMinSmoothingAngle;
    bool loading_ = false;
    int dragAnchor_ = -1;
    bool showChromaMaxima_ = false;
    bool hasClick_ = false;
    Jab click_{}, clickMapped_{};
    Rgb picked_{128, 128, 128};
};

// Opens the editor modally for `profile` on a colour core of its own, as the
// GMA preview's "Advanced" button does; `hue` is the hue shown first
// (degrees). The profile file holds whatever was written; the caller reloads
// the profile's GMA side afterwards. Returns QDialog's result (Rejected
// without a display).
int EditGamutMappings(const std::filesystem::path& profile, int hue = 0, std::int64_t hostWindow = 0);

}  // namespace nj4
