/*
 * Runs the dialog that collects soft proofs as small windows on one panel, so that different
 * settings can be compared, saved, reopened and printed. Each window carries its own settings
 * record, and the pictures come from the shared proof source. Additions pass through AddWindow and
 * removals through FreeWindows, which keep the window list, the cascade offset and the status line
 * in step. Commands reach the same methods from the menus and the toolbar, and the optional hooks
 * connect the dialog to its host.
 */
#include "Drivers/Gamut/tools/window_holder_form.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "Drivers/Gamut/tools/gma_presets.h"
#include "Drivers/Gamut/tools/gma_window_form.h"
#include "Drivers/Gamut/tools/gma_window_layout.h"
#include "Drivers/Gamut/tools/gmw_file.h"
#include "Drivers/Gamut/tools/lab_image_print.h"
#include "Drivers/Gamut/tools/print_wizard_form.h"
#include "Drivers/Gamut/tools/sample_layout.h"
#include "Drivers/ui/window_host.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

using platform::Button;
using platform::MessageKind;

constexpr int kListWidth = 760, kListHeight = 520;
constexpr const char* kGmwFilter = "Gamut Mapping Windows (*.gmw)";
constexpr const char* kOriginalTitle = "Original";

}  // namespace

TFWINDOWHOLDER::TFWINDOWHOLDER(SoftProofSource& source, std::filesystem::path hostFolder, PreviewPrintCallback print,
                               QWidget* parent)
    : QDialog(parent), source_(source), hostFolder_(std::move(hostFolder)), print_(std::move(print)) {
    setWindowTitle(QStringLiteral("GMA Window List"));
    resize(kListWidth, kListHeight);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* menus = new QMenuBar(this);
    auto* file = menus->addMenu(QStringLiteral("&File"));
    auto* view = menus->addMenu(QStringLiteral("&Windows"));
    // Builds a menu entry that calls a member function without arguments. The dialog is the
    // context of the connection, so the connection ends with it.
    const auto action = [this](QMenu* menu, const char* caption, void (TFWINDOWHOLDER::*command)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return a;
    };
    actClear = action(file, "Close All Windows", &TFWINDOWHOLDER::ClearAll);
    // OpenList and SaveList also have overloads that take a file; the empty qOverload picks the
    // ones that ask the user for it.
    actOpen = action(file, "Open List of Window", qOverload<>(&TFWINDOWHOLDER::OpenList));
    actSave = action(file, "Save Current Windows", qOverload<>(&TFWINDOWHOLDER::SaveList));
    file->addSeparator();
    actAddAll = action(file, "Add all Presets", &TFWINDOWHOLDER::AddAllPresets);
    actEditCurrent = action(file, "Edit Current", &TFWINDOWHOLDER::EditCurrent);
    actPrintSamples = action(file, "Print Samples", &TFWINDOWHOLDER::PrintSamples);
    file->addSeparator();
    actClose = action(file, "Close List", &TFWINDOWHOLDER::CloseList);
    actTile = action(view, "Tile Windows", &TFWINDOWHOLDER::TileWindows);
    actCascade = action(view, "Cascade Windows", &TFWINDOWHOLDER::CascadeWindows);
    actSmall = view->addAction(QStringLiteral("Small Windows"));
    // SetAllSmall takes an argument, so these two entries cannot use the helper above.
    connect(actSmall, &QAction::triggered, this, [this] { SetAllSmall(true); });
    actLarge = view->addAction(QStringLiteral("Large Windows"));
    connect(actLarge, &QAction::triggered, this, [this] { SetAllSmall(false); });
    box->setMenuBar(menus);

    auto* tools = new QToolBar(this);
    // A button only triggers its menu action, so both run the same command and the behaviour is
    // defined once.
    const auto tool = [&](QStyle::StandardPixmap icon, const char* hint, QAction* same) {
        QAction* a = tools->addAction(style()->standardIcon(icon), QString::fromUtf8(hint));
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, same, &QAction::trigger);
        return a;
    };
    tool(QStyle::SP_DialogDiscardButton, "Clear All Windows", actClear);
    tbOpen = tool(QStyle::SP_DialogOpenButton, "Open Window List", actOpen);
    tbSave = tool(QStyle::SP_DialogSaveButton, "Save Current Windows", actSave);
    tools->addSeparator();
    tool(QStyle::SP_FileDialogListView, "Add all Presets", actAddAll);
    tool(QStyle::SP_FileDialogDetailedView, "Edit Current", actEditCurrent);
    tool(QStyle::SP_FileIcon, "Print Samples", actPrintSamples);
    tools->addSeparator();
    tool(QStyle::SP_FileDialogContentsView, "Tile Windows", actTile);
    tool(QStyle::SP_TitleBarNormalButton, "Cascade Windows", actCascade);
    tool(QStyle::SP_TitleBarMinButton, "Small Windows", actSmall);
    tool(QStyle::SP_TitleBarMaxButton, "Large Windows", actLarge);
    tools->addSeparator();
    tool(QStyle::SP_DialogCloseButton, "Close List", actClose);
    box->addWidget(tools);

    // Parent of all the proof windows: their positions are relative to it, and its width decides
    // how they are tiled. The stretch factor gives it the height that the bars leave over.
    panel_ = new QWidget(this);
    panel_->setObjectName("panel");
    panel_->setAutoFillBackground(true);
    QPalette dark = panel_->palette();
    dark.setColor(QPalette::Window, QColor(128, 128, 128));
    panel_->setPalette(dark);
    box->addWidget(panel_, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    statusItems_ = new QLabel(this);
    statusItems_->setMinimumWidth(120);
    statusApplied_ = new QLabel(this);
    status->addWidget(statusItems_);
    status->addWidget(statusApplied_, 1);
    box->addWidget(status);
    // Has to come after the status label and the toolbar actions are created, since it uses them.
    refreshState();
}

TFWINDOWHOLDER::~TFWINDOWHOLDER() = default;

// The window becomes a child of panel_, and windows_ keeps a plain pointer to it until FreeWindows
// deletes it. Each new window is placed at the current cascade offset, which then moves on for the
// next one. The caller may use the returned pointer only until the list is cleared.
TFGMAWINDOW* TFWINDOWHOLDER::AddWindow(const GmaSettings& record, const QImage& proof) {
    auto* w = new TFGMAWINDOW(record, proof, panel_);
    w->onActivate = [this](TFGMAWINDOW& window, bool editScreen) { windowActivated(window, editScreen); };
    w->move(cascade_, cascade_);
    cascade_ = NextCascadeOffset(cascade_, panel_->width());
    w->show();
    windows_.push_back(w);
    refreshState();
    return w;
}

// Without a picture the result is null and the record stays unchanged. Otherwise the description
// is numbered from the count of windows before this one is added, and the new text is also left in
// the caller's record.
TFGMAWINDOW* TFWINDOWHOLDER::AddFromPreview(GmaSettings& working) {
    const auto proof = source_.proof(working);
    if (!proof) return nullptr;
    working.description.set(NumberedDescription(working.description.str(), int(windows_.size())));
    return AddWindow(working, DisplayImage(*proof));
}

TFGMAWINDOW* TFWINDOWHOLDER::AddOriginal(const GmaSettings& working) {
    const auto picture = source_.original();
    if (!picture) return nullptr;
    // Works on a copy, so the caller's settings keep their description and method. The special
    // method value lets OpenList recognise the record later and draw the unadjusted picture for
    // it.
    GmaSettings record = working;
    record.description.set(kOriginalTitle);
    record.method = kOriginalMethod;
    return AddWindow(record, DisplayImage(*picture));
}

// Any answer but Yes keeps the current windows and adds the new ones to them. No question is asked
// when the list is empty.
void TFWINDOWHOLDER::AddAllPrintModes() {
    if (!windows_.empty() && platform::ui().messageBox(MessageKind::Confirmation, "Clear current Windows first?",
                                                       Button::Yes | Button::No) == Button::Yes)
        FreeWindows();
    std::vector<GmaSettings> modes = PrintModeRecords(source_.profile());
    // A profile without print modes still gets four windows, made from the built-in presets, the
    // current settings and the printer gamut.
    if (modes.empty())
        for (GmaPresetKind kind :
             {GmaPresetKind::Default, GmaPresetKind::Accurate, GmaPresetKind::Saturation, GmaPresetKind::Photo})
            modes.push_back(MakeGmaPreset(kind, source_.working(), source_.core().gamut.printer).settings);
    for (GmaSettings& g : modes) AddFromPreview(g);
    CascadeWindows();
}

std::vector<GmaSettings> TFWINDOWHOLDER::visibleRecords() const {
    std::vector<GmaSettings> records;
    // isVisibleTo asks whether a window would show once the panel does, so the answer is also
    // right while the dialog itself is hidden; isVisible would then be false for every window.
    for (const TFGMAWINDOW* w : windows_)
        if (w->isVisibleTo(panel_)) records.push_back(w->record());
    return records;
}

QString TFWINDOWHOLDER::itemsText() const { return statusItems_->text(); }
QString TFWINDOWHOLDER::appliedText() const { return statusApplied_->text(); }

// Deleting a child also takes it out of its parent's list, so panel_ does not delete it again. The
// list is emptied at once because its pointers are dead by then, and the cascade starts over at
// the top left corner.
void TFWINDOWHOLDER::FreeWindows() {
    for (TFGMAWINDOW* w : windows_) delete w;
    windows_.clear();
    cascade_ = 0;
    refreshState();
}

void TFWINDOWHOLDER::ClearAll() {
    if (windows_.empty()) {
        platform::ui().messageBox(MessageKind::Information, "No Windows to Close!", Button::Ok);
        return;
    }
    if (platform::ui().messageBox(MessageKind::Confirmation, "Are you sure you want to close current windows?",
                                  Button::Yes | Button::No) != Button::No)
        FreeWindows();
}

std::filesystem::path TFWINDOWHOLDER::profileName() const { return source_.profile().filename(); }

void TFWINDOWHOLDER::OpenList() {
    const auto file = platform::ui().fileDialog(
        {"Open Gamut Mapping Windows", std::string(kGmwFilter) + ";;All files (*)", hostFolder_.string(), false});
    if (file && !file->empty()) OpenList(*file);
}

// The file is read and checked before the current windows are freed, so an unreadable or empty one
// leaves them in place. A list made for another profile only brings a message; its records are
// then opened all the same and drawn with the present profile.
void TFWINDOWHOLDER::OpenList(const std::filesystem::path& file) {
    GmwContents contents;
    try {
        contents = ReadGmwFile(file, source_.working());
    } catch (const std::exception& e) {
        platform::ui().messageBox(MessageKind::Error, "Unable to read " + file.string() + "\r\r" + e.what(),
                                  Button::Ok);
        return;
    }
    if (contents.records.empty()) {
        platform::ui().messageBox(MessageKind::Warning, "This file does not contain any GMA Windows", Button::Ok);
        return;
    }
    if (!GmwMatchesProfile(contents, source_.profile()))
        platform::ui().messageBox(MessageKind::Error,
                                  "These GMA Windows where created for a different profile!\r\r" +
                                      contents.profileName + "\r" + profileName().string(),
                                  Button::Ok);
    FreeWindows();
    for (const GmaSettings& g : contents.records) {
        const auto proof = g.method == kOriginalMethod ? source_.original() : source_.proof(g);
        // A record that yields no picture is left out.
        if (proof) AddWindow(g, DisplayImage(*proof));
    }
    TileWindows();
}

void TFWINDOWHOLDER::SaveList() {
    const auto file = platform::ui().fileDialog(
        {"Save Gamut Mapping Windows", std::string(kGmwFilter) + ";;All files (*)", hostFolder_.string(), true});
    if (!file || file->empty()) return;
    std::filesystem::path chosen = *file;
    // Only a name without an extension is completed; one typed as list.txt is kept. The += joins
    // text to the name, where /= would start a new path component.
    if (!chosen.has_extension()) chosen += std::string(".") + kGmwExtension;
    SaveList(chosen);
}

// Hidden windows are not saved. On false the user has already seen the message, so callers need
// not show another.
bool TFWINDOWHOLDER::SaveList(const std::filesystem::path& file) {
    try {
        WriteGmwFile(file, source_.profile(), visibleRecords());
        return true;
    } catch (const std::exception& e) {
        platform::ui().messageBox(MessageKind::Error, std::string("Unable to Save File!\r\r") + e.what(), Button::Ok);
        return false;
    }
}

void TFWINDOWHOLDER::AddAllPresets() {
    // The host's own way of adding presets takes precedence; the print modes are used only when
    // none is set.
    if (hooks.addAll)
        hooks.addAll();
    else
        AddAllPrintModes();
}

void TFWINDOWHOLDER::EditCurrent() {
    if (hooks.showPreview) hooks.showPreview();
}

// The sample file name is chosen first, so a folder without a free name stops the command before
// any window is added. The same name goes to the wizard and, once it is accepted, to the saved
// list. With GMW0001.GMW saved that way, the next run gets GMW0002.GMW.
void TFWINDOWHOLDER::PrintSamples() {
    std::filesystem::path sampleFile;
    try {
        sampleFile = NextSampleFile(hostFolder_);
    } catch (const std::exception& e) {
        platform::ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
        return;
    }
    // With nothing visible the presets are added first; the records are then collected again for
    // the wizard.
    if (visibleRecords().empty()) AddAllPresets();
    Tfprintwiz wizard(source_, visibleRecords(), sampleFile, print_, hostFolder_, this);
    if (ui::RunModal(wizard) == QDialog::Accepted) SaveList(sampleFile);
}

// Hidden windows take up no place. shown and boxes are filled together, so index i means the same
// window in both and in the places that come back.
void TFWINDOWHOLDER::TileWindows() {
    std::vector<TFGMAWINDOW*> shown;
    std::vector<WindowBox> boxes;
    for (TFGMAWINDOW* w : windows_)
        if (w->isVisibleTo(panel_)) {
            shown.push_back(w);
            boxes.push_back({w->x(), w->y(), w->width(), w->height()});
        }
    const std::vector<WindowPlace> places = TilePlaces(boxes, panel_->width());
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->move(places[i].x, places[i].y);
}

void TFWINDOWHOLDER::CascadeWindows() {
    std::vector<TFGMAWINDOW*> shown;
    for (TFGMAWINDOW* w : windows_)
        if (w->isVisibleTo(panel_)) shown.push_back(w);
    const std::vector<WindowPlace> places = CascadePlaces(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->move(places[i].x, places[i].y);
        // Raised in list order, so the last window ends up on top and each earlier one shows
        // behind it.
        shown[i]->raise();
    }
}

// Hidden windows change size too. The new sizes make the old places unsuitable, so the visible
// ones are tiled again.
void TFWINDOWHOLDER::SetAllSmall(bool small) {
    for (TFGMAWINDOW* w : windows_) w->setSmall(small);
    TileWindows();
}

void TFWINDOWHOLDER::CloseList() { reject(); }

// Tiling depends on the panel's width, so it is repeated on each resize; places set by cascading
// or by hand are lost then.
void TFWINDOWHOLDER::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    TileWindows();
}

// An original window has no settings to edit, so neither the hook nor the status text follows it;
// it can still bring up the preview.
void TFWINDOWHOLDER::windowActivated(TFGMAWINDOW& w, bool editScreen) {
    if (!w.isOriginal()) {
        if (hooks.editRecord) hooks.editRecord(w.record());
        statusApplied_->setText(w.title());
    }
    if (editScreen && hooks.showPreview) hooks.showPreview();
}

// Has to run after each change of windows_, as AddWindow and FreeWindows do, or the count would be
// out of date.
void TFWINDOWHOLDER::refreshState() {
    statusItems_->setText(QStringLiteral("Items: %1").arg(windows_.size()));
    tbOpen->setEnabled(!windows_.empty());
    tbSave->setEnabled(!windows_.empty());
}

}  // namespace nj4
