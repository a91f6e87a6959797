// TFWINDOWHOLDER, "GMA Window List": the GMA windows of the preview in list
// order on one panel, with the list's commands on a menu and a toolbar (clear,
// open and save GMW files, add all presets, edit current, print samples,
// tile, cascade, small and large windows, close) and a status bar ("Items: "
// + count; the title of the window last applied).
//
// The GMA preview adds windows with AddFromPreview (its "Add") and
// AddOriginal ("Original"); the list reaches back to the preview only through
// GmaPreviewHooks, so it works the same without one (novajet4 gui
// gma-windows, the tests).
#pragma once

#include <QDialog>
#include <QImage>
#include <filesystem>
#include <functional>
#include <vector>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"
#include "Drivers/plugin/preview_print.h"

class QAction;
class QLabel;
class QWidget;

namespace nj4 {

class TFGMAWINDOW;

struct GmaPreviewHooks {
    // Loads a window's record into the preview (its "Add" disabled).
    std::function<void(const GmaSettings&)> editRecord;
    // Brings the preview to the front.
    std::function<void()> showPreview;
    // The preview's "Add All"; without it the list adds the profile's print
    // modes itself (the four presets when the profile has none).
    std::function<void()> addAll;
};

class TFWINDOWHOLDER : public QDialog {
    Q_OBJECT
public:
    // `hostFolder` is where GMW files are offered and sample files written;
    // `print` is the preview's print callback (may be empty: nothing prints).
    TFWINDOWHOLDER(SoftProofSource& source, std::filesystem::path hostFolder, PreviewPrintCallback print = {},
                   QWidget* parent = nullptr);
    ~TFWINDOWHOLDER() override;

    GmaPreviewHooks hooks;

    // A small window with a copy of the record, titled with its description,
    // at the next cascade position.
    TFGMAWINDOW* AddWindow(const GmaSettings& record, const QImage& proof);
    // "Add": `working` gets the numbered description, the window its copy and
    // the soft proof under it. Null when the preview has no picture.
    TFGMAWINDOW* AddFromPreview(GmaSettings& working);
    // "Original": the unadjusted picture titled "Original", method -1.
    TFGMAWINDOW* AddOriginal(const GmaSettings& working);
    // Every window of the profile's print modes (the presets without any),
    // after asking "Clear current Windows first?" when windows exist.
    void AddAllPrintModes();

    const std::vector<TFGMAWINDOW*>& windows() const { return windows_; }
    std::vector<GmaSettings> visibleRecords() const;
    QWidget* panel() const { return panel_; }
    QString itemsText() const;
    QString appliedText() const;

    // Frees every window without asking.
    void FreeWindows();

    // The commands.
    void ClearAll();
    void OpenList();
    void OpenList(const std::filesystem::path& file);
    void SaveList();
    // Writes the visible windows' records; false (with the reason shown) when it fails.
    bool SaveList(const std::filesystem::path& file);
    void AddAllPresets();
    void EditCurrent();
    void PrintSamples();
    void TileWindows();
    void CascadeWindows();
    void SetAllSmall(bool small);
    void CloseList();

    QAction* actClear;
    QAction* actOpen;
    QAction* actSave;
    QAction* actAddAll;
    QAction* actEditCurrent;
    QAction* actPrintSamples;
    QAction* actTile;
    QAction* actCascade;
    QAction* actSmall;
    QAction* actLarge;
    QAction* actClose;
    QAction* tbOpen;  // the toolbar's Open and Save: only while windows exist
    QAction* tbSave;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void windowActivated(TFGMAWINDOW& w, bool editScreen);
    void refreshState();
    std::filesystem::path profileName() const;

    SoftProofSource& source_;
    std::filesystem::path hostFolder_;
    PreviewPrintCallback print_;
    QWidget* panel_;
    QLabel* statusItems_;
    QLabel* statusApplied_;
    std::vector<TFGMAWINDOW*> windows_;
    int cascade_ = 0;
};

}  // namespace nj4
