/*
 * Builds the settings dialog page by page and moves values between its controls and the driver
 * state in d_. ShowSettings fills the controls from d_.Data, and the Refresh methods redraw single
 * pages; ApplySettings takes back the fields that wait for it, so it has to run before the record
 * is saved. Other handlers change d_ at once and then refresh what depends on it. UpdatingControls
 * is raised while code sets controls, and handlers that such a change could trigger return early,
 * so a refresh is not mistaken for user input.
 */
#include "Drivers/ui/settings_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "Drivers/calibration/calibration_session.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/tools/black_gen_graph.h"
#include "Drivers/plugin/profile_choice.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/plugin/spool_entry.h"
#include "Drivers/ui/getprofile_form.h"
#include "Drivers/ui/help_links.h"
#include "Drivers/ui/help_popup_form.h"
#include "Drivers/ui/media_form.h"
#include "Drivers/ui/paths_edit.h"
#include "Drivers/ui/picture_image.h"
#include "Drivers/ui/settings_texts.h"
#include "Drivers/ui/updating_controls.h"
#include "novajet4/system_paths.h"
#include "platform/shell.h"
#include "platform/spooler.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {
namespace {

using platform::Button;
using platform::MessageKind;
using status::Rgb;

// Used both for the label and for the graph drawn into it, so the picture fits without scaling.
constexpr QSize kGcrCurveSize(154, 155);
constexpr QSize kGamutPictureSize(150, 150);
constexpr const char* kDriverTitle = "Encad Novajet 4 Series Driver V2.0";
constexpr const char* kHelpTopicFile = "Novajet_4.ini";
constexpr const char* kCupsWeb = "http://localhost:631";
// The picture flips at each tick, so one lit and dim cycle takes a second.
constexpr int kWarningBlinkMs = 500;

// The warning sign; `lit` alternates for the blinking picture.
QPixmap warningPicture(int size, bool lit = true) {
    // The shape scales with `size`: at 24 the tip is at (12, 1) and the base runs along y = 22.
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before anything is painted.
    img.fill(Qt::transparent);
    // Declared after the image, so the painter is destroyed before the image it paints on.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle({QPointF(size / 2.0, 1), QPointF(size - 1, size - 2), QPointF(1, size - 2)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(lit ? QColor(255, 210, 0) : QColor(255, 245, 170));
    p.drawPolygon(triangle);
    // Integer division sets the stroke: 16 gives 1, 24 gives 2, 32 gives 3. The lower bound of 1
    // matters for sizes below 9, which would give 0.
    p.setPen(QPen(Qt::black, std::max(1, size / 9)));
    p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.65));
    p.drawPoint(QPointF(size / 2.0, size * 0.8));
    return QPixmap::fromImage(img);
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Radio groups whose buttons may all be off ("none of them").
void checkOnly(const std::vector<QRadioButton*>& buttons, QRadioButton* on) {
    // The checked button of an auto-exclusive group cannot be switched off by setChecked(false),
    // so exclusivity is lifted for the change and put back for the user's clicks. A null `on`
    // turns the whole group off. The toggled signals still go out, so callers raise
    // UpdatingControls first.
    for (QRadioButton* b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(b == on);
        b->setAutoExclusive(true);
    }
}

// Cuts the combo's display text back to the queue: "Plotter on server" gives "Plotter", and a text
// without " on " is taken whole.
std::string queueName(const QString& entry) {
    const std::string text = entry.toStdString();
    const auto on = text.find(" on ");
    return on == std::string::npos ? text : text.substr(0, on);
}

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Compares without regard to case but returns the system's own spelling, which then goes into the
// CUPS address.
std::optional<std::string> findQueue(const std::string& name) {
    for (const auto& p : platform::listPrinters())
        if (lower(p.queue) == lower(name)) return p.queue;
    return std::nullopt;
}

// Looks for the program in each folder of PATH, split at the colons. For "/usr/bin:/bin" the first
// piece starts at 0 and ends at 8, the second starts at 9. An unset PATH is treated as an empty
// one.
bool programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // `start` may equal the length after a trailing colon; substr accepts that position and gives
    // an empty piece, which is skipped below.
    while (start <= dirs.size()) {
        const auto end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::error_code ec;
        // The error_code keeps a folder that cannot be read from throwing, so the search goes on
        // with the next one.
        if (!dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ec)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

// The order of construction matters: the pages create the combos that FillPresets and FillQueues
// fill at the end, and the media form has to exist before ShowSettings or ApplySettings is called.
// The constructor does not itself load the record into the controls; that is left to ShowSettings.
Tfsettings::Tfsettings(Driver& d, QWidget* parent) : QDialog(parent), d_(d), sample_(DitherSamplePicture()) {
    setWindowTitle(QString::fromUtf8(kSettingsCaption));
    setObjectName(QStringLiteral("fsettings"));
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    PageControl = new QTabWidget(this);
    // Seven tabs side by side in the dialog's width.
    QFont tabFont = small;
    tabFont.setPointSizeF(7.5);
    PageControl->tabBar()->setFont(tabFont);
    PageControl->setUsesScrollButtons(false);
    PageControl->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 5px; margin-right: 1px; border: 1px solid #a0a0a0; border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; background: #e4e4e4; }"
        "QTabBar::tab:selected { background: #f4f4f4; margin-bottom: -1px; }"
        "QTabWidget::pane { border: 1px solid #a0a0a0; }"));
    // General has to stay the first tab, because CheckProfile puts the warning icon on tab 0.
    PageControl->addTab(MakeGeneral(), QStringLiteral("General"));
    PageControl->addTab(MakeOutput(), QStringLiteral("Output"));
    PageControl->addTab(MakeProfiles(), QStringLiteral("Profiles"));
    PageControl->addTab(MakeDither(), QStringLiteral("Dither"));
    PageControl->addTab(MakeGcr(), QStringLiteral("GCR"));

    // The media form's pages, taken from the last to the first and each
    // appended at the end of this dialog's tabs.
    CustomForm =
        new Tfcustomform(d_, UpdatingControls, {[this] { ApplySettings(); }, [this] { ShowSettings(); }}, this);
    // Only the form's pages are shown, yet the form must live as long as the dialog, since
    // ShowMedia and ApplyMedia are called on it.
    CustomForm->hide();
    // All pages and captions are collected before any is moved: addTab gives a page a new parent,
    // which takes it out of the form's own tabs and would shift the remaining indexes. Pages A, B
    // are collected as B, A, reversed, and appended as A, B.
    std::vector<std::pair<QWidget*, QString>> borrowed;
    for (int i = CustomForm->tabs->count() - 1; i >= 0; --i)
        borrowed.emplace_back(CustomForm->tabs->widget(i), CustomForm->tabs->tabText(i));
    std::reverse(borrowed.begin(), borrowed.end());
    for (auto& [page, caption] : borrowed) PageControl->addTab(page, caption);

    btnReset = new QPushButton(QStringLiteral("Reset Default"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnReset, btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    setFixedSize(kSettingsClientWidth, kSettingsClientHeight);

    connect(btnReset, &QPushButton::clicked, this, &Tfsettings::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &Tfsettings::btnOKClick);
    // Cancel only closes the dialog; what the handlers have already changed in d_ is not undone in
    // this class.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &Tfsettings::btnHelpClick);

    // The help popup's topic file: in the data folder, else beside the host.
    const auto dataFile =
        std::filesystem::path(GetPath("DataDir", d_.Registry(), PlatformPathDefaults())) / kHelpTopicFile;
    // With the error_code, a data folder that cannot be examined counts as missing and the host's
    // folder is used.
    std::error_code ec;
    helpTopicFile_ = std::filesystem::exists(dataFile, ec) ? dataFile.string()
                                                           : (platform::hostProgramFolder() / kHelpTopicFile).string();
    // Possible only now, as MakeGeneral and MakeOutput have created the two combos.
    FillPresets();
    FillQueues();
}

// Defined here, where calibration_session.h is included, because deleting the session held by
// calibration_ needs its complete type.
Tfsettings::~Tfsettings() = default;

// The lambda keeps the `topic` pointer and not a copy of the text, so it must stay valid as long
// as the button; the callers pass string literals, which do. The button is captured too, as the
// help popup is given it.
QPushButton* Tfsettings::MoreInfo(QWidget* parent, const char* topic) {
    auto* b = new QPushButton(QStringLiteral("More Info..."), parent);
    connect(b, &QPushButton::clicked, this, [this, b, topic] { MoreInfoClick(b, topic); });
    return b;
}

// ---------------------------------------------------------------- pages

QWidget* Tfsettings::MakeGeneral() {
    // Made without a parent: addTab in the constructor hands the page to PageControl, which then
    // owns it and the controls on it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    lblHeader = new QLabel(QString::fromUtf8(kDriverTitle), page);
    QFont bold = lblHeader->font();
    bold.setBold(true);
    bold.setPointSizeF(9.5);
    lblHeader->setFont(bold);
    lblHeader->setStyleSheet(QStringLiteral("color: navy"));
    lblDriverInfo = new QLabel(page);
    titles->addWidget(lblHeader);
    titles->addWidget(lblDriverInfo);
    btnHeaderHelp = new QToolButton(page);
    btnHeaderHelp->setText(QStringLiteral("?"));
    btnHeaderHelp->setToolTip(QStringLiteral("User manual: the settings dialog"));
    connect(btnHeaderHelp, &QToolButton::clicked, this, [] { OpenManual(kSettingsChapter); });
    header->addLayout(titles, 1);
    header->addWidget(btnHeaderHelp);
    header->addWidget(MoreInfo(page, "Printer Info"));
    layout->addLayout(header);

    auto* status = new QGroupBox(QStringLiteral("Printer Status"), page);
    auto* sg = new QGridLayout(status);
    sg->setVerticalSpacing(1);
    pnlStatusMarker = new QWidget(status);
    pnlStatusMarker->setFixedWidth(6);
    // Without this the plain widget would not paint the window colour set in its palette below.
    pnlStatusMarker->setAutoFillBackground(true);
    QPalette marker = pnlStatusMarker->palette();
    marker.setColor(QPalette::Window, QColor(255, 255, 192));
    pnlStatusMarker->setPalette(marker);
    imgGeneralWarning = new QLabel(status);
    imgGeneralWarning->setFixedSize(24, 24);
    // The timer belongs to the label and ends with it. The current phase is kept in the label's
    // "lit" property. Unset, it reads as false, so the first tick shows the lit picture again and
    // the first dim one comes after 1000 ms.
    auto* blink = new QTimer(imgGeneralWarning);
    connect(blink, &QTimer::timeout, imgGeneralWarning, [this] {
        const bool lit = !imgGeneralWarning->property("lit").toBool();
        imgGeneralWarning->setProperty("lit", lit);
        imgGeneralWarning->setPixmap(warningPicture(24, lit));
    });
    blink->start(kWarningBlinkMs);
    imgGeneralWarning->setPixmap(warningPicture(24));
    // Looks like a label but can be edited: ApplySettings takes the profile name from its text.
    edProfile = new QLineEdit(status);
    edProfile->setFrame(false);
    edProfile->setStyleSheet(QStringLiteral("color: grey; background: transparent"));
    lblStatus = new QLabel(status);
    lblStatus->setWordWrap(true);
    QFont statusFont = lblStatus->font();
    statusFont.setBold(true);
    lblStatus->setFont(statusFont);
    lblProfileLine = new QLabel(status);
    lblCurrentLine = new QLabel(status);
    lblInksetLine = new QLabel(status);
    sg->addWidget(pnlStatusMarker, 0, 0, 5, 1);
    sg->addWidget(edProfile, 0, 1, 1, 2);
    sg->addWidget(lblStatus, 1, 1);
    sg->addWidget(imgGeneralWarning, 1, 2, 2, 1, Qt::AlignTop);
    sg->addWidget(lblProfileLine, 2, 1);
    sg->addWidget(lblCurrentLine, 3, 1);
    sg->addWidget(lblInksetLine, 4, 1);
    layout->addWidget(status);

    auto* mode = new QGroupBox(QStringLiteral("Print Mode"), page);
    auto* mg = new QGridLayout(mode);
    rbDraft = new QRadioButton(QStringLiteral("Draft Mode"), mode);
    rbNormal = new QRadioButton(QStringLiteral("Normal Mode"), mode);
    rbHiRes = new QRadioButton(QStringLiteral("Hi-Res Mode"), mode);
    btnFindClosest = new QPushButton(QStringLiteral("Find Closest.."), mode);
    btnSelectProfile = new QPushButton(QStringLiteral("Select Profile"), mode);
    mg->addWidget(rbDraft, 0, 0);
    mg->addWidget(rbNormal, 1, 0);
    mg->addWidget(rbHiRes, 2, 0);
    mg->addWidget(btnFindClosest, 0, 1);
    mg->addWidget(btnSelectProfile, 1, 1);
    mg->addWidget(MoreInfo(mode, "Printer mode"), 2, 1);
    layout->addWidget(mode);
    // clicked is sent for the user's action and not for setChecked, so CheckProfile can set these
    // radios without starting a new profile search.
    connect(rbDraft, &QRadioButton::clicked, this, [this] { PrintModeClick("DRAFT"); });
    connect(rbNormal, &QRadioButton::clicked, this, [this] { PrintModeClick("NORMAL"); });
    connect(rbHiRes, &QRadioButton::clicked, this, [this] { PrintModeClick("HIRES"); });
    connect(btnFindClosest, &QPushButton::clicked, this, &Tfsettings::btnFindClosestClick);
    connect(btnSelectProfile, &QPushButton::clicked, this, &Tfsettings::btnSelectProfileClick);

    auto* presets = new QGroupBox(QStringLiteral("Preset Settings"), page);
    auto* pg = new QHBoxLayout(presets);
    comboPreset = new QComboBox(presets);
    btnStorePreset = new QToolButton(presets);
    btnStorePreset->setText(QStringLiteral("+"));
    btnStorePreset->setToolTip(QStringLiteral("Store Current Settings"));
    btnRemovePreset = new QToolButton(presets);
    btnRemovePreset->setText(QStringLiteral("-"));
    btnRemovePreset->setToolTip(QStringLiteral("Remove Current Settings from list."));
    pg->addWidget(comboPreset, 1);
    pg->addWidget(btnStorePreset);
    pg->addWidget(btnRemovePreset);
    layout->addWidget(presets);
    layout->addStretch();
    // activated is also sent when the user picks the entry already shown, so the same preset can
    // be loaded again. Setting the index from code does not send it.
    connect(comboPreset, &QComboBox::activated, this, &Tfsettings::comboPresetClick);
    connect(btnStorePreset, &QToolButton::clicked, this, &Tfsettings::btnStorePresetClick);
    connect(btnRemovePreset, &QToolButton::clicked, this, &Tfsettings::btnRemovePresetClick);
    return page;
}

QWidget* Tfsettings::MakeOutput() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsOutput"));
    auto* layout = new QVBoxLayout(page);

    auto* queue = new QGroupBox(QStringLiteral("Use the following Print Queue"), page);
    auto* qg = new QGridLayout(queue);
    comboQueue = new QComboBox(queue);
    btnAddQueue = new QPushButton(QStringLiteral("Add"), queue);
    btnAddQueue->setToolTip(QStringLiteral("How to install a Printer"));
    btnActivateQueue = new QPushButton(QStringLiteral("Activate Print Queue"), queue);
    btnQueueProperties = new QPushButton(QStringLiteral("Edit Print Queue Printer Properties"), queue);
    qg->addWidget(comboQueue, 0, 0, 1, 2);
    qg->addWidget(btnAddQueue, 0, 2);
    qg->addWidget(btnActivateQueue, 1, 0);
    qg->addWidget(btnQueueProperties, 1, 1, 1, 2);
    qg->addWidget(MoreInfo(queue, "Printer Que"), 2, 2);
    layout->addWidget(queue);
    // As the signal is activated, filling the list or selecting an entry from code leaves the
    // record's PrinterIndex alone.
    connect(comboQueue, &QComboBox::activated, this, &Tfsettings::comboQueueChange);
    connect(btnAddQueue, &QPushButton::clicked, this, &Tfsettings::btnAddQueueClick);
    connect(btnActivateQueue, &QPushButton::clicked, this, &Tfsettings::btnActivateQueueClick);
    connect(btnQueueProperties, &QPushButton::clicked, this, &Tfsettings::btnQueuePropertiesClick);

    auto* file = new QGroupBox(QStringLiteral("Output"), page);
    auto* fg = new QGridLayout(file);
    cbRipToFile = new QCheckBox(QStringLiteral("Rip to file"), file);
    edOutputFile = new QLineEdit(file);
    edOutputFile->setPlaceholderText(QStringLiteral("Output Filename"));
    btnOutputFile = new QToolButton(file);
    btnOutputFile->setText(QStringLiteral("..."));
    btnOutputFile->setToolTip(QStringLiteral("Output Filename"));
    fg->addWidget(cbRipToFile, 0, 0);
    fg->addWidget(MoreInfo(file, "RIP to File"), 0, 2);
    fg->addWidget(new QLabel(QStringLiteral("Output Filename"), file), 1, 0);
    fg->addWidget(edOutputFile, 2, 0, 1, 2);
    fg->addWidget(btnOutputFile, 2, 2);
    layout->addWidget(file);
    connect(cbRipToFile, &QCheckBox::clicked, this, &Tfsettings::cbRipToFileClick);
    connect(btnOutputFile, &QToolButton::clicked, this, &Tfsettings::btnOutputFileClick);

    auto* spool = new QGroupBox(QStringLiteral("Spool File"), page);
    auto* spg = new QHBoxLayout(spool);
    spg->addWidget(wrapped(QString::fromUtf8(kSpoolFileText), spool), 1);
    btnSendFile = new QPushButton(QStringLiteral("Send File"), spool);
    spg->addWidget(btnSendFile);
    layout->addWidget(spool);
    connect(btnSendFile, &QPushButton::clicked, this, &Tfsettings::btnSendFileClick);

    auto* system = new QHBoxLayout;
    btnSetPaths = new QPushButton(QStringLiteral("Set Paths..."), page);
    btnTestPage = new QPushButton(QStringLiteral("Test Page"), page);
    system->addWidget(btnSetPaths);
    system->addStretch();
    system->addWidget(btnTestPage);
    layout->addLayout(system);
    layout->addStretch();
    connect(btnSetPaths, &QPushButton::clicked, this, &Tfsettings::btnSetPathsClick);
    connect(btnTestPage, &QPushButton::clicked, this, &Tfsettings::btnTestPageClick);
    return page;
}

QWidget* Tfsettings::MakeProfiles() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProfiles"));
    auto* layout = new QGridLayout(page);

    auto* gamut = new QGroupBox(QStringLiteral("Color Gamut"), page);
    auto* gl = new QVBoxLayout(gamut);
    imgGamut = new QLabel(gamut);
    imgGamut->setFixedSize(kGamutPictureSize);
    gl->addWidget(imgGamut);
    auto* tone = new QGroupBox(QStringLiteral("Tone Reproduction"), page);
    auto* tl = new QVBoxLayout(tone);
    imgTone = new QLabel(tone);
    // Half the gamut picture's height, 150 by 75. RefreshProfiles asks for the curves at this
    // label's size, so a change here carries over to the drawing.
    imgTone->setFixedSize(kGamutPictureSize.width(), kGamutPictureSize.height() / 2);
    imgProfileWarning = new QLabel(tone);
    imgProfileWarning->setPixmap(warningPicture(32));
    tl->addWidget(imgTone);
    tl->addWidget(imgProfileWarning, 0, Qt::AlignCenter);
    tl->addStretch();
    auto* details = new QGroupBox(QStringLiteral("Profile Details"), page);
    auto* dl = new QVBoxLayout(details);
    memoDetails = new QPlainTextEdit(details);
    memoDetails->setReadOnly(true);
    memoDetails->setTabStopDistance(48);
    dl->addWidget(memoDetails);

    auto* sheet = new QHBoxLayout;
    sheet->addWidget(wrapped(QString::fromUtf8(kProfileSheetText), page), 1);
    btnPrintProfile = new QPushButton(QStringLiteral("Print Profile"), page);
    connect(btnPrintProfile, &QPushButton::clicked, this, &Tfsettings::btnPrintProfileClick);
    btnAdvanced = new QToolButton(page);
    btnAdvanced->setText(QStringLiteral("Advanced"));
    // The button has no action of its own; a click opens the menu straight away.
    btnAdvanced->setPopupMode(QToolButton::InstantPopup);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnPrintProfile);
    buttons->addWidget(btnAdvanced);
    sheet->addLayout(buttons);

    auto* menu = new QMenu(btnAdvanced);
    menu->setToolTipsVisible(true);
    // Has to come first: it creates the "mnuSystem" submenu looked up next and the "Print Saved
    // Patches" action that is placed further down. Both are found by text and used without a null
    // check, so a renamed one must be changed in both places.
    AddCalibrationItems(menu);
    QMenu* system = menu->findChild<QMenu*>(QStringLiteral("mnuSystem"));
    mnuDisableGma = system->addAction(QStringLiteral("Disable GMA"));
    mnuDisableCachedLut = system->addAction(QStringLiteral("Disable Cached LUT"));
    mnuWriteGma = system->addAction(QStringLiteral("Write GMA to Profile"));
    system->addAction(CalibrationItem(QStringLiteral("Print Saved Patches")));
    mnuEditGmaWindow = system->addAction(QStringLiteral("Edit GMA Window"));
    mnuSetDebugPrintMode = system->addAction(QStringLiteral("Set DebugPrintMode"));
    menu->addSeparator();
    mnuDefaultProfile = menu->addAction(QStringLiteral("Default Profile"));
    for (QAction* a : {mnuDisableGma, mnuDisableCachedLut, mnuDefaultProfile}) a->setCheckable(true);
    // The check marks are read from d_.Switches once, here; afterwards the menu writes the
    // switches. They are not part of d_.Data, so saving the record does not store them and
    // ShowSettings does not refresh them.
    mnuDisableGma->setChecked(d_.Switches.ForceGmaOff);
    mnuDisableCachedLut->setChecked(d_.Switches.NoTableCache);
    mnuDefaultProfile->setChecked(d_.Switches.UseDefaultSeparation);
    btnAdvanced->setMenu(menu);
    // The switch is passed by reference, so one handler serves the three items. When triggered
    // arrives the item has already been toggled, and its check mark is the new value.
    connect(mnuDisableGma, &QAction::triggered, this,
            [this] { mnuSwitchClick(mnuDisableGma, d_.Switches.ForceGmaOff); });
    connect(mnuDisableCachedLut, &QAction::triggered, this,
            [this] { mnuSwitchClick(mnuDisableCachedLut, d_.Switches.NoTableCache); });
    connect(mnuDefaultProfile, &QAction::triggered, this,
            [this] { mnuSwitchClick(mnuDefaultProfile, d_.Switches.UseDefaultSeparation); });
    connect(mnuSetDebugPrintMode, &QAction::triggered, this, &Tfsettings::mnuSetDebugPrintModeClick);
    connect(mnuWriteGma, &QAction::triggered, this, &Tfsettings::mnuWriteGmaClick);
    connect(mnuEditGmaWindow, &QAction::triggered, this, &Tfsettings::mnuEditGmaWindowClick);

    layout->addWidget(gamut, 0, 0);
    layout->addWidget(tone, 0, 1);
    layout->addWidget(details, 1, 0, 1, 2);
    layout->addLayout(sheet, 2, 0, 1, 2);
    layout->addWidget(MoreInfo(page, "Profiles"), 3, 1, Qt::AlignRight);
    return page;
}

QWidget* Tfsettings::MakeDither() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDither"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(3);

    auto* methods = new QWidget(page);
    auto* mg = new QGridLayout(methods);
    mg->setVerticalSpacing(0);
    mg->setContentsMargins(0, 0, 0, 0);
    // Methods 0 to 3 take both grid columns. From 4 on they take only the first, which leaves the
    // second free for the "Plugin Screens" label spanning rows 4 and 5.
    constexpr int kFirstPluginMethod = 4;
    for (int m = 0; m < int(rbDither.size()); ++m) {
        rbDither[m] = new QRadioButton(QString::fromUtf8(kDitherTexts[m].caption), methods);
        // Holds the method number that rfsditherClick writes into the record.
        rbDither[m]->setProperty("tag", m);
        mg->addWidget(rbDither[m], m, 0, 1, m < kFirstPluginMethod ? 2 : 1);
        connect(rbDither[m], &QRadioButton::clicked, this, [this, m] { rfsditherClick(m); });
    }
    auto* plugin = new QLabel(QStringLiteral("Plugin Screens (*.dmx)"), methods);
    plugin->setStyleSheet(QStringLiteral("color: grey"));
    plugin->setWordWrap(true);
    plugin->setMaximumWidth(90);
    mg->addWidget(plugin, kFirstPluginMethod, 1, 2, 1, Qt::AlignRight);
    mg->setColumnStretch(1, 1);
    layout->addWidget(methods);

    // The method's title and description across the page; below them on the
    // left the noise or the screen-angle panel and the sample choices, on the
    // right the preview.
    lblDitherTitle = new QLabel(page);
    QFont bold = lblDitherTitle->font();
    bold.setBold(true);
    lblDitherTitle->setFont(bold);
    lblDitherDescription = wrapped(QString(), page);
    lblDitherDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblDitherTitle);
    layout->addWidget(lblDitherDescription);

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    pnlNoise = new QWidget(page);
    auto* ng = new QGridLayout(pnlNoise);
    ng->setContentsMargins(0, 0, 0, 0);
    spNoise = new QSpinBox(pnlNoise);
    spNoise->setRange(0, kNoiseMax);
    ng->addWidget(wrapped(QString::fromUtf8(kNoiseDescription), pnlNoise), 0, 0, 1, 2);
    ng->addWidget(new QLabel(QStringLiteral("Random Noise"), pnlNoise), 1, 0);
    ng->addWidget(spNoise, 1, 1);
    pnlAngles = new QGroupBox(QStringLiteral("Screen Angle"), page);
    auto* ag = new QGridLayout(pnlAngles);
    ag->setVerticalSpacing(2);
    ag->setContentsMargins(4, 2, 4, 2);
    comboChannel = new QComboBox(pnlAngles);
    for (const char* c : kChannelNames) comboChannel->addItem(QString::fromUtf8(c));
    // No channel is chosen at first, so the angle box stays disabled until comboChannelChange gets
    // a valid index.
    comboChannel->setCurrentIndex(-1);
    spAngle = new QDoubleSpinBox(pnlAngles);
    spAngle->setRange(0, 90);
    spAngle->setSingleStep(0.05);
    spAngle->setDecimals(2);
    spAngle->setEnabled(false);
    btnDefaultAngles = new QPushButton(QStringLiteral("Default (45,15,75,90)"), pnlAngles);
    btnResetAngles = new QPushButton(QStringLiteral("Reset Angles"), pnlAngles);
    ag->addWidget(new QLabel(QStringLiteral("Channel"), pnlAngles), 0, 0);
    ag->addWidget(comboChannel, 0, 1);
    ag->addWidget(new QLabel(QStringLiteral("Angle"), pnlAngles), 1, 0);
    ag->addWidget(spAngle, 1, 1);
    ag->addWidget(btnDefaultAngles, 2, 0, 1, 2);
    ag->addWidget(btnResetAngles, 3, 0, 1, 2);
    cbSingleChannel = new QCheckBox(QStringLiteral("Show Single Channel Only."), page);
    auto* sampleButtons = new QHBoxLayout;
    btnSolid = new QPushButton(QStringLiteral("Solid"), page);
    btnGradient = new QPushButton(QStringLiteral("Gradient"), page);
    sampleButtons->addWidget(btnSolid);
    sampleButtons->addWidget(btnGradient);
    sampleButtons->addWidget(MoreInfo(page, "Dither"));
    left->addWidget(pnlNoise);
    left->addWidget(pnlAngles);
    left->addStretch();
    left->addWidget(cbSingleChannel);
    left->addLayout(sampleButtons);

    // Fixed to the side length of the dither sample, so the preview is shown pixel for pixel;
    // scaling would falsify the dot pattern.
    imgPreview = new QLabel(page);
    imgPreview->setFixedSize(kDitherSampleSize, kDitherSampleSize);
    auto* shown = new QHBoxLayout;
    shown->addLayout(left, 1);
    shown->addWidget(imgPreview, 0, Qt::AlignBottom);
    layout->addLayout(shown, 1);

    // The text is taken and not the value, because the handler does its own parsing through
    // NoiseFromText.
    connect(spNoise, &QSpinBox::textChanged, this, &Tfsettings::spNoiseChange);
    connect(comboChannel, &QComboBox::activated, this, &Tfsettings::comboChannelChange);
    connect(spAngle, &QDoubleSpinBox::valueChanged, this, &Tfsettings::spAngleChange);
    connect(btnDefaultAngles, &QPushButton::clicked, this, &Tfsettings::btnDefaultAnglesClick);
    connect(btnResetAngles, &QPushButton::clicked, this, &Tfsettings::btnResetAnglesClick);
    // This choice affects only the preview and has no field in the record, so the refresh reads
    // the check box directly.
    connect(cbSingleChannel, &QCheckBox::clicked, this, &Tfsettings::RefreshDither);
    connect(btnSolid, &QPushButton::clicked, this, &Tfsettings::btnSolidClick);
    connect(btnGradient, &QPushButton::clicked, this, &Tfsettings::btnGradientClick);
    return page;
}

QWidget* Tfsettings::MakeGcr() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGCR"));
    auto* layout = new QGridLayout(page);

    auto* presets = new QGroupBox(QStringLiteral("GCR Preset"), page);
    auto* pg = new QVBoxLayout(presets);
    // rbGcr has the same order as kGcrPresets. RefreshGcr pairs the two by index and
    // btnDefaultGcrClick counts on index 1 being Standard, so a reordering affects both.
    for (std::size_t i = 0; i < kGcrPresets.size(); ++i) {
        const GcrPreset p = kGcrPresets[i];
        rbGcr[i] = new QRadioButton(QString::fromUtf8(GcrPresetCaption(p)), presets);
        pg->addWidget(rbGcr[i]);
        connect(rbGcr[i], &QRadioButton::clicked, this, [this, p] { rbGcrClick(p); });
    }
    btnDefaultGcr = new QPushButton(QStringLiteral("Default GCR"), presets);
    btnCustomGcr = new QPushButton(QStringLiteral("Custom GCR"), presets);
    pg->addWidget(btnDefaultGcr);
    pg->addWidget(btnCustomGcr);
    connect(btnDefaultGcr, &QPushButton::clicked, this, &Tfsettings::btnDefaultGcrClick);
    connect(btnCustomGcr, &QPushButton::clicked, this, &Tfsettings::btnCustomGcrClick);

    auto* curve = new QGroupBox(QStringLiteral("Black Generation Curve"), page);
    auto* cl = new QVBoxLayout(curve);
    imgGcrCurve = new QLabel(curve);
    imgGcrCurve->setFixedSize(kGcrCurveSize);
    cl->addWidget(imgGcrCurve);

    auto* mode = new QGroupBox(QStringLiteral("Mode"), page);
    auto* ml = new QVBoxLayout(mode);
    rbBlackGeneration = new QRadioButton(QStringLiteral("Black Generation"), mode);
    rbUnderColorRemoval = new QRadioButton(QStringLiteral("Under Color Removal"), mode);
    // Both radios are disabled, so they show the record's mode and do not take it from the user.
    rbBlackGeneration->setEnabled(false);
    rbUnderColorRemoval->setEnabled(false);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(rbBlackGeneration);
    modeRow->addWidget(rbUnderColorRemoval);
    ml->addLayout(modeRow);
    ml->addWidget(wrapped(QString::fromUtf8(kGcrNote), mode));
    // toggled is also sent by the button that goes off; the test on `on` lets only the newly
    // checked one report its mode.
    connect(rbBlackGeneration, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbModeClick(1);
    });
    connect(rbUnderColorRemoval, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbModeClick(0);
    });

    layout->addWidget(presets, 0, 0);
    layout->addWidget(curve, 0, 1);
    layout->addWidget(mode, 1, 0, 1, 2);
    layout->addWidget(MoreInfo(page, "UCR Settings"), 2, 1, Qt::AlignRight);
    layout->setRowStretch(3, 1);
    return page;
}

// ---------------------------------------------------------------- record <-> controls

void Tfsettings::FillPresets() {
    comboPreset->clear();
    for (const auto& name : PresetNames(d_.Registry())) comboPreset->addItem(QString::fromStdString(name));
    // Filling the combo selects its first entry by itself; -1 undoes that, because no preset has
    // been loaded yet.
    comboPreset->setCurrentIndex(-1);
}

// The entries keep the order of listPrinters. That order matters, as the record's PrinterIndex is
// a position in this list. The system's default is selected here until ShowSettings puts the
// record's index in its place.
void Tfsettings::FillQueues() {
    comboQueue->clear();
    const auto printers = platform::listPrinters();
    for (const auto& p : printers) comboQueue->addItem(QString::fromStdString(p.display()));
    comboQueue->setCurrentIndex(platform::defaultPrinterIndex(printers));
}

void Tfsettings::ShowSettings() {
    // Covers the whole method, since setText, setValue and setChecked send signals whose handlers
    // would otherwise write half-shown values back into the record.
    UpdatingScope scope(UpdatingControls);
    const PluginDataRecord& r = d_.Data;
    lblDriverInfo->setText(QString::fromStdString(r.DriverId.str() + " Size: " + std::to_string(r.RecordSize)));
    edProfile->setText(QString::fromStdString(r.ProfileName.str()));
    // A stored index past the end, such as 5 when only three queues exist, shows no selection.
    comboQueue->setCurrentIndex(r.PrinterIndex < comboQueue->count() ? r.PrinterIndex : -1);
    // There is no separate flag for printing to a file: a non-empty output name in the record
    // means yes.
    cbRipToFile->setChecked(!r.OutputFile.str().empty());
    edOutputFile->setText(QString::fromStdString(r.OutputFile.str()));
    // setChecked sends no clicked signal, so the file controls have to be enabled or disabled by a
    // direct call.
    cbRipToFileClick();
    RefreshDither();
    RefreshGcr();
    RefreshProfiles();
    // Puts the result for the record just shown into check_, which OK later uses.
    CheckProfile();
    CustomForm->ShowMedia();
}

// Takes only the fields that wait for this call: the profile name, the queue, the output file and
// the media pages. Dither, angles and black generation are already in the record, written by their
// handlers.
void Tfsettings::ApplySettings() {
    PluginDataRecord& r = d_.Data;
    r.ProfileName.set(edProfile->text().toStdString());
    r.PrinterIndex = comboQueue->currentIndex();
    // An unticked box stores an empty name even when the field still holds text, as the empty name
    // is what turns file output off.
    r.OutputFile.set(cbRipToFile->isChecked() ? edOutputFile->text().toStdString() : std::string());
    CustomForm->ApplyMedia();
}

void Tfsettings::CheckProfile() {
    // The nj4:: is needed: inside the class the plain name would find this method and not the free
    // function.
    check_ = nj4::CheckProfile(d_.Data, platform::hostProgramFolder());
    lblStatus->setText(QString::fromStdString(check_.message));
    lblProfileLine->setText(QString::fromStdString(check_.profileLine));
    lblCurrentLine->setText(QString::fromStdString(check_.currentLine));
    lblInksetLine->setText(QString::fromStdString(check_.inksetLine));
    imgProfileWarning->setToolTip(QString::fromStdString(check_.message));
    // The same flag drives both signs, the marker strip and the tab icon, so they appear and
    // vanish together.
    imgProfileWarning->setVisible(check_.problem);
    imgGeneralWarning->setVisible(check_.problem);
    pnlStatusMarker->setVisible(check_.problem);
    // An empty icon takes the sign off the tab again once the problem is gone.
    PageControl->setTabIcon(0, check_.problem ? QIcon(warningPicture(16)) : QIcon());

    UpdatingScope scope(UpdatingControls);
    // The radio follows the category found by the check. A category other than these three gives
    // nullptr, and all three radios go off.
    const std::string& mode = check_.outputCategory;
    checkOnly({rbDraft, rbNormal, rbHiRes}, mode == "DRAFT"    ? rbDraft
                                            : mode == "NORMAL" ? rbNormal
                                            : mode == "HIRES"  ? rbHiRes
                                                               : nullptr);
}

void Tfsettings::RefreshDither() {
    UpdatingScope scope(UpdatingControls);
    // The number indexes rbDither and kDitherTexts, so a value outside 0 to 5 is pulled in: -1
    // becomes 0 and 7 becomes 5.
    const std::int32_t method = std::clamp(d_.Data.DitherMethod, 0, 5);
    rbDither[method]->setChecked(true);
    lblDitherTitle->setText(QString::fromUtf8(kDitherTexts[method].title));
    lblDitherDescription->setText(QString::fromUtf8(kDitherTexts[method].description));
    // The two panels share one place on the page, and exactly one is shown: noise for error
    // diffusion, screen angles for every other method.
    pnlNoise->setVisible(method == kDitherErrorDiffusion);
    pnlAngles->setVisible(method != kDitherErrorDiffusion);
    spNoise->setValue(d_.Data.Noise);
    // Without a chosen channel the index is -1, which would read in front of the array.
    if (comboChannel->currentIndex() >= 0) spAngle->setValue(d_.Data.ScreenAngles[comboChannel->currentIndex()]);

    DitherPreviewSettings s;
    s.method = d_.Data.DitherMethod;
    s.noise = d_.Data.Noise;
    // The record's whole array is copied, so s.angles must have room for at least as many values;
    // std::copy does not check.
    std::copy(std::begin(d_.Data.ScreenAngles), std::end(d_.Data.ScreenAngles), s.angles.begin());
    s.singleChannel = cbSingleChannel->isChecked();
    s.screens.DataDir = GetPath("DataDir", d_.Registry(), PlatformPathDefaults());
    s.screens.XResolution = d_.Data.XResolution;
    s.screens.YResolution = d_.Data.YResolution;
    // The result goes into preview_ and not back into sample_, so the next refresh does not dither
    // a picture that is already dithered.
    preview_ = DitherPreview(*d_.Halftone, sample_, s);
    imgPreview->setPixmap(QPixmap::fromImage(ui::ToQImage(preview_)));
}

void Tfsettings::RefreshGcr() {
    UpdatingScope scope(UpdatingControls);
    // Empty when the values fit no preset. Comparing an empty optional with a preset is false, so
    // `on` stays null and all the radios go off, which is how custom values look.
    const auto preset = MatchingGcrPreset(d_.Data.Ucr);
    std::vector<QRadioButton*> radios(rbGcr.begin(), rbGcr.end());
    QRadioButton* on = nullptr;
    for (std::size_t i = 0; i < kGcrPresets.size(); ++i)
        if (preset == kGcrPresets[i]) on = rbGcr[i];
    checkOnly(radios, on);
    // Any mode other than 1 is shown as under colour removal.
    checkOnly({rbBlackGeneration, rbUnderColorRemoval},
              d_.Data.Ucr.Mode == 1 ? rbBlackGeneration : rbUnderColorRemoval);
    PaintGcrCurve();
}

// Loads the profile only for the time of the drawing. The record's black generation goes into the
// working block first, LoadProfile then supplies the ink curves, and the graph is drawn from both.
// UnloadProfile has to wait until the graph is finished, because the graph reads
// d_.Profile.curves.
void Tfsettings::PaintGcrCurve() {
    d_.Profile.ucr = d_.Data.Ucr;
    // The failure ends here, so ShowSettings can still fill the remaining pages when the profile
    // cannot be loaded.
    try {
        LoadProfile(d_.Profile, *d_.Colour, d_.Data.ProfileName.str(), false, 0, platform::hostProgramFolder());
    } catch (const std::exception&) {
        // A damaged profile draws the curve without its ink curves.
    }
    imgGcrCurve->setPixmap(QPixmap::fromImage(
        BlackGenGraph(kGcrCurveSize.width(), kGcrCurveSize.height(), d_.Profile.ucr, d_.Profile.curves)));
    UnloadProfile(d_.Profile, *d_.Colour);
    const UcrSettings& u = d_.Profile.ucr;
    // asprintf does not convert its arguments, so each format must suit its field's type: %.2f for
    // the four curve coordinates, %d for the limit and the mode.
    imgGcrCurve->setToolTip(QString::asprintf("Data: %.2f , %.2f , %.2f ,%.2f Limit: %d Mode: %d", u.X1, u.Y1, u.X2,
                                              u.Y2, u.MaxInk, u.Mode));
}

void Tfsettings::RefreshProfiles() {
    // Resolved once, so the details, the gamut diagram and the tone curves all describe the same
    // file.
    const auto file = ResolveProfilePath(d_.Data.ProfileName.str(), platform::hostProgramFolder());
    QStringList lines;
    for (const auto& l : ProfileInfoLines(file)) lines << QString::fromStdString(l);
    memoDetails->setPlainText(lines.join(QLatin1Char('\n')));
    // Drawn on the base colour of the details box, so the diagram matches the colours of the
    // current theme.
    imgGamut->setPixmap(ui::GamutDiagramPixmap(file, memoDetails->palette().color(QPalette::Base)));
    imgTone->setPixmap(ui::CurvesPixmap(file, imgTone->size()));
}

// ---------------------------------------------------------------- General page

void Tfsettings::PrintModeClick(const char* mode) {
    if (UpdatingControls) return;
    ChoosePrintMode(d_, mode);
    // The search can replace the profile and with it values on several pages, so the whole dialog
    // is shown again.
    ShowSettings();
}

void Tfsettings::btnFindClosestClick() {
    // The print mode stays as it is here; only the search is repeated.
    FindClosestProfile(d_.Data, d_.Profile.ucr, ProfilesFolder(d_), platform::hostProgramFolder());
    ShowSettings();
    d_.Ui().beep();
    // An empty profile name after the search is the sign that nothing matched. The message comes
    // last, so the dialog behind it already shows the new state.
    if (d_.Data.ProfileName.str().empty()) d_.Ui().messageBox(MessageKind::Warning, kNoProfileFoundText, Button::Ok);
}

void Tfsettings::btnSelectProfileClick() {
    const std::string path = ChooseProfile(d_, d_.Data.ProfileName.str(), kDriverIdentifier);
    // An empty path means that no profile was chosen, and the record stays as it is.
    if (path.empty()) return;
    SelectProfileFile(d_, path);
    ShowSettings();
}

void Tfsettings::btnStorePresetClick() {
    // The selected preset's name is offered for overwriting; without a selection the input starts
    // empty.
    const QString selected = comboPreset->currentIndex() >= 0 ? comboPreset->currentText() : QString();
    const auto name = d_.Ui().inputBox(
        "Remember Printer Settings", "Select a name to describe the current printer settings", selected.toStdString());
    if (!name || name->empty()) return;
    const QString qname = QString::fromStdString(*name);
    // Searched before adding, so storing under an existing name does not list it twice.
    if (comboPreset->findText(qname, Qt::MatchExactly) < 0) comboPreset->addItem(qname);
    comboPreset->setCurrentIndex(comboPreset->findText(qname, Qt::MatchExactly));
    // StoreNamedPreset writes d_.Data, so edits still waiting in the controls must be taken over
    // first.
    ApplySettings();
    StoreNamedPreset(d_, *name);
}

void Tfsettings::btnRemovePresetClick() {
    const int index = comboPreset->currentIndex();
    if (index < 0) return;
    // The entry leaves the list only after a confirmed deletion, which keeps the list in step with
    // the stored presets.
    if (RemoveNamedPreset(d_, comboPreset->itemText(index).toStdString())) comboPreset->removeItem(index);
}

void Tfsettings::comboPresetClick() {
    // The result is not needed: when the preset could not be read, the record is unchanged and
    // ShowSettings shows the same values again.
    if (comboPreset->currentIndex() >= 0) SelectNamedPreset(d_, comboPreset->currentText().toStdString());
    ShowSettings();
}

// ---------------------------------------------------------------- Output page

void Tfsettings::comboQueueChange(int index) { d_.Data.PrinterIndex = index; }

void Tfsettings::btnAddQueueClick() {
    if (d_.Ui().messageBox(MessageKind::Information, kAddQueueQuestion, Button::Yes | Button::No) != Button::Yes)
        return;
    // FillQueues rebuilds the combo, so the old entries are noted before it runs. With "A" and "B"
    // noted and "A", "B", "C" listed afterwards, "C" is selected; if there are several new
    // entries, the last one is.
    QStringList before;
    for (int i = 0; i < comboQueue->count(); ++i) before << comboQueue->itemText(i);
    // The desktop's printer tool is used when it is installed, otherwise the CUPS web page for
    // adding a printer.
    if (programOnPath("system-config-printer"))
        platform::startProgram("system-config-printer", {});
    else
        platform::openDocument(std::string(kCupsWeb) + "/admin?op=add-printer");
    FillQueues();
    for (int i = 0; i < comboQueue->count(); ++i)
        if (!before.contains(comboQueue->itemText(i))) comboQueue->setCurrentIndex(i);
}

void Tfsettings::btnActivateQueueClick() {
    // The queue is looked up afresh, since it may have been removed after the combo was filled.
    // Only a name the system still lists gets into the address; otherwise the warning shows the
    // name from the combo.
    const std::string name = queueName(comboQueue->currentText());
    if (const auto queue = findQueue(name))
        platform::openDocument(std::string(kCupsWeb) + "/printers/" + *queue);
    else
        d_.Ui().messageBox(MessageKind::Warning, "Queue for Printer " + name + " is not available", Button::Ok);
}

void Tfsettings::btnQueuePropertiesClick() {
    const std::string name = queueName(comboQueue->currentText());
    if (const auto queue = findQueue(name))
        platform::openDocument(std::string(kCupsWeb) + "/admin?op=set-printer-options&printer_name=" + *queue);
    else
        d_.Ui().messageBox(MessageKind::Warning, "\"Printer Properties\" for " + name + " are not available",
                           Button::Ok);
}

// Also called by ShowSettings, so the controls follow the check box whether the user or the record
// has set it.
void Tfsettings::cbRipToFileClick() {
    edOutputFile->setEnabled(cbRipToFile->isChecked());
    btnOutputFile->setEnabled(cbRipToFile->isChecked());
}

void Tfsettings::btnOutputFileClick() {
    platform::FileDialogRequest request;
    request.title = "Select Output Filename";
    request.filter = "Print Files (*.prn);;All files (*)";
    // Starts at the name already entered, or in the "RipDir" folder when the field is empty.
    request.initialPath = edOutputFile->text().isEmpty() ? GetPath("RipDir", d_.Registry(), PlatformPathDefaults())
                                                         : edOutputFile->text().toStdString();
    request.save = true;
    auto path = d_.Ui().fileDialog(request);
    if (!path || path->empty()) return;
    // "poster" becomes "poster.prn", while "poster.plt" keeps its extension.
    if (std::filesystem::path(*path).extension().empty()) *path += ".prn";
    // Only the field changes here; the name reaches the record with the next ApplySettings.
    edOutputFile->setText(QString::fromStdString(*path));
}

void Tfsettings::btnSendFileClick() {
    platform::FileDialogRequest request;
    request.title = "Spool PrintJob";
    request.filter = "Print File (*.prn *.plt);;All Files (*)";
    // Starts from the record's output file and not from the edit field, which may hold a name not
    // yet applied.
    request.initialPath = d_.Data.OutputFile.str();
    const auto path = d_.Ui().fileDialog(request);
    if (path && !path->empty()) SpoolPrintJob(d_, *path);
}

void Tfsettings::btnSetPathsClick() { EditPaths(d_.Registry(), d_.Ui(), PlatformPathDefaults(), d_.HostWindow); }

// ---------------------------------------------------------------- Dither page

void Tfsettings::rfsditherClick(int method) {
    if (UpdatingControls) return;
    d_.Data.DitherMethod = rbDither[method]->property("tag").toInt();
    RefreshDither();
}

// The text changes while the user is typing: entering 64 first stores 6 and then 64, and the
// preview is redrawn each time. The refresh sets the spin box itself, and the test on
// UpdatingControls stops that from coming back here.
void Tfsettings::spNoiseChange(const QString& text) {
    if (UpdatingControls) return;
    d_.Data.Noise = NoiseFromText(text.trimmed().toStdString());
    RefreshDither();
}

void Tfsettings::comboChannelChange(int channel) {
    // Showing an angle must not store it. The box rounds to two decimals and keeps to 0 to 90, so
    // without the guard merely choosing a channel would turn a stored 33.333 into 33.33.
    UpdatingScope scope(UpdatingControls);
    spAngle->setEnabled(channel >= 0);
    if (channel >= 0) spAngle->setValue(d_.Data.ScreenAngles[channel]);
}

void Tfsettings::spAngleChange(double angle) {
    const int channel = comboChannel->currentIndex();
    // The change is dropped when code has set the box, and also when no channel is chosen, as -1
    // is no valid place in the array.
    if (UpdatingControls || channel < 0) return;
    d_.Data.ScreenAngles[channel] = angle;
    RefreshDither();
}

void Tfsettings::btnDefaultAnglesClick() {
    // Writes eight angles, so the record's array must hold at least that many; std::copy does not
    // check. The refresh then brings the angle box and the preview up to date.
    std::copy(kDefaultScreenAngles.begin(), kDefaultScreenAngles.end(), d_.Data.ScreenAngles);
    RefreshDither();
}

void Tfsettings::btnResetAnglesClick() {
    // Sets every channel to zero degrees, not only the chosen one.
    std::fill(std::begin(d_.Data.ScreenAngles), std::end(d_.Data.ScreenAngles), 0.0);
    RefreshDither();
}

void Tfsettings::btnSolidClick() {
    const QColor c = QColorDialog::getColor(Qt::gray, this);
    // Cancelling the colour dialog gives an invalid colour, and the sample is kept.
    if (!c.isValid()) return;
    sample_.fill({std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())});
    RefreshDither();
}

void Tfsettings::btnGradientClick() {
    // Made in the size of the sample it replaces, so the preview keeps filling its label.
    sample_ = GradientPicture(sample_.width(), sample_.height());
    RefreshDither();
}

// ---------------------------------------------------------------- GCR page

void Tfsettings::rbGcrClick(GcrPreset preset) {
    if (UpdatingControls) return;
    ChooseGcrPreset(d_, preset);
    // The radios are matched against the record again and the curve is redrawn from it, so the
    // page shows what was really stored.
    RefreshGcr();
}

void Tfsettings::rbModeClick(std::int32_t mode) {
    if (UpdatingControls) return;
    ChooseUcrMode(d_, mode);
}

void Tfsettings::btnDefaultGcrClick() {
    // setChecked sends no clicked signal, so the handler is called directly in the next line.
    rbGcr[1]->setChecked(true);
    rbGcrClick(GcrPreset::Standard);
}

void Tfsettings::btnCustomGcrClick() {
    ChooseData(d_, kChooseBlackGeneration);
    // The chooser works on the driver's state, so the radios and the curve are brought up to date
    // from the record once it returns.
    RefreshGcr();
}

// ---------------------------------------------------------------- Advanced menu

void Tfsettings::mnuSwitchClick(QAction* item, bool& sw) { sw = item->isChecked(); }

// The current value is offered as the starting text. Cancelling gives no answer, and
// SetDebugPrintMode then leaves the switch alone.
void Tfsettings::mnuSetDebugPrintModeClick() {
    SetDebugPrintMode(
        d_, d_.Ui().inputBox("Set Debug Print Mode", "Default =0", std::to_string(d_.Switches.DebugPrintMode)));
}

void Tfsettings::mnuWriteGmaClick() { WriteGmaToProfile(d_); }

void Tfsettings::mnuEditGmaWindowClick() {
    ChooseData(d_, kChooseGmaPreview);
    RefreshGcr();
}

// ---------------------------------------------------------------- bottom buttons

void Tfsettings::btnResetClick() {
    // Shown again only after a real reset; after a No, the refresh would throw away edits that are
    // still only in the controls.
    if (ResetDefaults(d_)) ShowSettings();
}

void Tfsettings::btnOKClick() {
    // The controls go into the record first, because ConfirmAndSave saves the record. When the
    // user answers No to its question, the dialog stays open and the applied values remain in the
    // record, unsaved.
    ApplySettings();
    if (ConfirmAndSave(d_, check_)) accept();
}

void Tfsettings::btnHelpClick() { ShowSettings(); }

// Passes on the topic file that the constructor has picked, so all the "More Info..." buttons read
// the same one.
void Tfsettings::MoreInfoClick(QWidget* button, const char* topic) {
    ShowHelpTopic(button, topic, helpTopicFile_, d_.Ui());
}

}  // namespace nj4
