// "Gamut Mapping Editor V1.0": the factory tool that edits a profile's GMA
// sections. For one hue at a time it shows the anchors' parameters, the
// printer gamut, the adjusted source gamut and where colours land; it
// writes the working record into a section of the profile file, smooths and
// saves the printer gamut boundary and inspects one colour through the
// whole separation chain. The commands' computations are plain code in
// gma_presets.h, gma_commands.h and gma_editor_pictures.h; the image
// preview's palette is the preview core's (palette_preview.h).
#pragma once

#include <QDialog>

#include <QColor>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Drivers/Gamut/colour_picture.h"
#include "Drivers/Gamut/palette_preview.h"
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
class QTimer;
class QKeyEvent;
class QAction;
class QImage;

namespace nj4 {

inline constexpr const char* kGmaEditorCaption = "Gamut Mapping Editor V1.0";
inline constexpr int kGmaEditorWidth = 868, kGmaEditorHeight = 738;
inline constexpr int kHuePanelWidth = 360, kHuePanelHeight = 150;
inline constexpr int kPlanePanelWidth = 400, kPlanePanelHeight = 200;
inline constexpr const char* kNoProfileCaption = "Click to Load Profile";
// Shown by the commands that read or write the profile file before one is
// loaded (they would otherwise act on a file named after the label).
inline constexpr const char* kNoProfileMessage =
    "No profile is loaded. Load one first: click \"Click to Load Profile\" or choose File, Open Profile.";
inline constexpr const char* kNoImageMessage =
    "There is no working image. Copy a picture to the clipboard and right-click the image box to paste it.";
inline constexpr const char* kNoTextEditorMessage =
    "No program is registered to edit text files (xdg-mime query default text/plain names none), so the "
    "profile cannot be opened in a text editor here.";
// The image box, and the size the working image is fitted into.
inline constexpr int kImageBoxWidth = 232, kImageBoxHeight = 290;
inline constexpr int kWorkingImageFit = 320;
// Colours of the preview data made from a new working image.
inline constexpr int kWorkingImageColours = 2000;
// How often the window looks whether the text editor has ended.
inline constexpr int kTextEditorPollMs = 500;

// The command that opens a file in a text editor; empty when there is none.
using TextEditorLookup = std::function<std::vector<std::string>(const std::string& file)>;
// The colour dialog; nullopt when cancelled.
using ColourChooser = std::function<std::optional<QColor>(const QColor& initial)>;

class Tfmakegma : public QDialog {
    Q_OBJECT
public:
    // Edits `core`'s working record and printer gamut.
    explicit Tfmakegma(ColourCore& core, QWidget* parent = nullptr);

    // The load command without its file dialog: whites, black offset, the
    // printer gamut and its black J of `profile`; the record being edited
    // (and the LC-map switch) stay.
    void LoadProfileFile(const std::filesystem::path& profile);
    // Opening on a profile: the state the driver has once it loaded the
    // profile, its "GMA_0" record included, shown in the form.
    void OpenOnProfile(const std::filesystem::path& profile);
    // The record (and LC-map switch) the window edits, shown in the form.
    void SetRecord(const GmaSettings& record, bool lcMap);
    // A new working image: fitted into 320 x 320, preview data of 2000
    // colours made from it, shown in the image box.
    void SetWorkingImage(const ColourPicture& image);
    const ColourPicture& WorkingImage() const { return workingImage_; }
    const PreviewState& Preview() const { return preview_; }
    // What the image box shows now (at the working image's size).
    const ColourPicture& ShownImage() const { return shownImage_; }
    Rgb PickedColour() const { return picked_; }
    Rgb MappedColour() const { return pickedMapped_; }
    Rgb PointerColour() const { return pointer_; }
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
    QPushButton* btnMakeGamut = nullptr;
    QLabel* sliderValue[5] = {};  // clipping, contrast, saturation, brightness, gamma
    QCheckBox* checkDrawRgb = nullptr;
    QPushButton* btnShowMapped = nullptr;  // checkable
    QLabel* swatchPointer = nullptr;
    QCheckBox* checkDrawPreview = nullptr;
    QCheckBox* checkGm = nullptr;
    QCheckBox* checkMon = nullptr;
    QCheckBox* checkQuickMap = nullptr;
    QLabel* imageBox = nullptr;
    QLabel* swatchMapped = nullptr;
    QAction* actionParam[6] = {};  // Edit menu: Hue Shift ... C Range (F1 ... F6)
    QAction* actionSetPreview = nullptr;
    QAction* actionGetPreviewBm = nullptr;
    QAction* actionClearBlackLocus = nullptr;
    QAction* actionEditCurrent = nullptr;
    QAction* actionSetBpCrt = nullptr;
    QPushButton* swatchInspect = nullptr;  // the picked colour; a click opens the colour dialog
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
    void SetBpCrtClick();
    void SetPreviewClick();
    void GetPreviewBmClick();
    void ClearBlackLocusClick();
    void EditCurrentClick();
    // Reads the section back once the text editor has ended.
    void PollTextEditor();
    bool TextEditorRunning() const { return editorPid_ > 0; }
    void SwatchClick();
    void SelectParameter(int parameter);
    // The hue-parameter panel's mouse: press at (x, y) on an anchor, move,
    // release.
    void HuePanelPress(int x, int y, bool ctrl);
    void HuePanelMove(int x, int y, bool ctrl);
    void HuePanelRelease();
    void PlanePanelClick(int x, int y, bool shift = false);
    void PlanePanelMove(int x, int y, bool ctrl);
    // Left: picks the pixel's colour; right: pastes the clipboard's picture.
    void ImageBoxClick(int x, int y, bool rightButton);
    void PickColor(int R, int G, int B);
    // Draws the image box as the boxes ask (per pixel with Escape to stop,
    // the palette preview with "Quick map", or the working image).
    void PaintImagePreview();

    // For tests: the clock the smoothing loops read, the text editor and
    // the colour dialog.
    SmoothingClock smoothingClock;
    TextEditorLookup textEditorLookup;
    ColourChooser chooseColour;
    int MinSmoothingAngle() const { return minAngle_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void LoadControls();  // working record -> form, no repaint in between
    void SliderChange();
    void RepaintAll();    // every view, the image box included
    void RepaintViews();  // the views that follow the current hue
    void PaintHuePanel();
    void PaintPlanePanel();
    void PaintHueBars();
    void PaintInkBars(const std::array<int, 6>& bars);
    void ShowImage(const ColourPicture& picture);
    void PaintSwatch(QWidget* swatch, const Rgb& c);
    bool RequireProfile();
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
    int hoverX_ = -1;  // the pointer's hue over the hue-parameter panel
    bool showChromaMaxima_ = false;
    bool hasClick_ = false;
    bool clickRings_ = false;  // Shift-click: rings about the click
    Jab click_{}, clickMapped_{};
    Rgb picked_{128, 128, 128};
    Rgb pickedMapped_{128, 128, 128};
    Rgb pointer_{255, 255, 255};
    ColourPicture workingImage_;
    ColourPicture shownImage_;
    double imageScale_ = 1;  // image box pixels per working image pixel
    PreviewState preview_;
    bool previewRunning_ = false;
    bool stopPreview_ = false;
    QTimer* editorPoll_ = nullptr;
    int editorPid_ = -1;
};

// Opens the editor modally for `profile` on a colour core of its own, as the
// GMA preview's "Advanced" button does; `hue` is the hue shown first
// (degrees). The window starts on `record` when given (the caller's record
// being previewed), else on the profile's "GMA_0" as the driver loads it;
// `image` (when given) is the working image. The profile file holds
// whatever was written; the caller reloads the profile's GMA side
// afterwards. Returns QDialog's result (Rejected without a display).
int EditGamutMappings(const std::filesystem::path& profile, int hue = 0, std::int64_t hostWindow = 0,
                      const ColourPicture* image = nullptr, const GmaSettings* record = nullptr);

// A picture of any format as the editor's working image takes it (24 bits).
ColourPicture ColourPictureFromImage(const QImage& image);

}  // namespace nj4
