/*
 * Runs the profile manager: reads the catalog of the profile folder, narrows it through the filter
 * boxes into a tree, and shows the profile of the current tree node. FillFilters sets the boxes,
 * BuildTree turns their texts into nodes, and a change of node goes through SelectTreeItem to
 * ShowProfile, which sets current_ and the buttons. Selecting, compiling and opening a file work
 * on current_. A compile is handed to a separate program and ends the dialog without a choice;
 * chosen_ is filled on a successful select, and ChooseProfile returns it after the modal run.
 */
#include "Drivers/ui/getprofile_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/registry_keys.h"
#include "Drivers/ui/help_links.h"
#include "Drivers/ui/paths_edit.h"
#include "Drivers/ui/picture_image.h"
#include "Drivers/ui/settings_actions.h"
#include "Drivers/ui/window_host.h"
#include "novajet4/system_paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

namespace fs = std::filesystem;
using platform::Button;
using platform::MessageKind;

constexpr const char* kTitle = "Profile Manager V2.0 - NovaJet 4 driver for Linux";
constexpr QSize kClientSize(654, 451);
constexpr QSize kMinimumSize(600, 500);
constexpr QSize kPictureSize(150, 150);
constexpr const char* kCompilerName = "novajet4";
constexpr const char* kCompileQuestion =
    "This profile must be compiled for the first time.\rWould you like to compile it now?";
constexpr const char* kNoCompilerText = "Unable to locate novajet4";
constexpr const char* kNoProfileLoaded = "No Profile Loaded.";
constexpr const char* kImportTitle = "Select Profile to Load";
constexpr const char* kImportFilter = "OstrandRIP Profiles (*.icc);;OstrandRIP Profiles Info (*.ini);;All Files (*)";
// Must differ from QDialog::Accepted (1), the one result ChooseProfile takes as a choice.
constexpr int kModalNoProfile = 2;
constexpr int kButtonPadding = 24;
constexpr int kMemoHeight = 76;
// Indexed by the same category number as cbFilters and the filter lists; another order would put a
// label beside the wrong box.
constexpr const char* kFilterLabels[ui::kCatalogCategories] = {"Printer type", "Media Type", "Ink Type", "Ink Set",
                                                               "Resolution"};

std::string upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which bytes above 127 can be.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A profile's name in a form two names of the same file share: absolute,
// with "." and ".." resolved, and in capitals (profile names are matched
// regardless of case). The data folder may be given relative to the
// working folder while the settings hold the absolute name.
std::string comparableName(const fs::path& p) {
    // weakly_canonical also accepts a path whose last parts do not exist. With /home/u as working
    // folder and no links in the way, "p/../p/a.icc" becomes "/HOME/U/P/A.ICC". If resolving
    // fails, the name is made absolute and tidied as text alone.
    std::error_code ec;
    fs::path normal = fs::weakly_canonical(p, ec);
    if (ec) normal = fs::absolute(p, ec).lexically_normal();
    return upper(normal.string());
}

// The error_code form makes an unreadable or missing path count as "no file" instead of throwing.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

// The level pictures of the tree: printer, media, ink, ink set, resolution, profile.
QIcon levelIcon(QStyle* style, int level) {
    static constexpr QStyle::StandardPixmap kIcons[] = {
        QStyle::SP_ComputerIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_DriveCDIcon,
        QStyle::SP_DirIcon,      QStyle::SP_FileDialogInfoView,     QStyle::SP_FileIcon};
    // The clamp keeps an unexpected level inside the six-entry table: level 7 gets the file icon.
    return style->standardIcon(kIcons[std::clamp(level, 0, 5)]);
}

// Holds the file name on nodes that stand for a profile. Group nodes leave it unset, and an
// invalid value is how SelectTreeItem and Preselect tell them apart.
constexpr int kProfileRole = Qt::UserRole + 1;

}  // namespace

fs::path ProfileCompilerProgram(const fs::path& profileFolder) {
    for (const fs::path& folder : {profileFolder, platform::hostProgramFolder()})
        if (!folder.empty() && isFile(folder / kCompilerName)) return folder / kCompilerName;
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        // Walks the colon-separated list, skipping empty entries so that they do not stand for the
        // working folder. For "/usr/bin::/opt" start takes the values 0, 9 and 10; the entry at 9
        // is empty, and after "/opt" start is 15, past the size of 14, which ends the loop.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            const fs::path candidate = fs::path(list.substr(start, end - start)) / kCompilerName;
            if (end > start && isFile(candidate)) return candidate;
            start = end + 1;
        }
    }
    return {};
}

// Widgets and connections are made first because FillFilters, BuildTree and ShowProfile, called at
// the end, write to them through the member pointers. Each widget has a Qt parent that deletes it,
// so the destructor has nothing to free.
Tfgetprofile::Tfgetprofile(Driver& d, QWidget* parent) : QDialog(parent), d_(d), folder_(ProfilesFolder(d)) {
    setObjectName(QStringLiteral("fgetprofile"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setSizeGripEnabled(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 0);
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Open Profile"), this, &Tfgetprofile::ImportProfile);
    file->addAction(QStringLiteral("Web Update"), this, &Tfgetprofile::WebUpdate);
    file->addSeparator();
    actCompile = file->addAction(QStringLiteral("Compile Profile"), this, &Tfgetprofile::Compile);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, [this] { done(kModalNoProfile); });
    QMenu* options = menu->addMenu(QStringLiteral("&Options"));
    options->addAction(QStringLiteral("Set &Paths"), this, &Tfgetprofile::SetPaths);
    options->addAction(QStringLiteral("Flush Cached Data"), this, &Tfgetprofile::FlushCached);
    outer->setMenuBar(menu);

    auto* top = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("Introduce New Profile"), this);
    btnWebUpdate = new QPushButton(QStringLiteral("Web Update"), this);
    btnCompile = new QPushButton(QStringLiteral("Compile"), this);
    btnReset = new QPushButton(QStringLiteral("Reset"), this);
    cbCompiled = new QCheckBox(QStringLiteral("Compiled"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnSelect = new QPushButton(QStringLiteral("Select"), this);
    btnSelect->setDefault(true);
    // Sizes each button to its own caption: a text 40 pixels wide gives a button of 64.
    for (QPushButton* b : {btnImport, btnWebUpdate, btnCompile, btnReset, btnCancel, btnSelect})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + kButtonPadding);
    for (QWidget* w : std::initializer_list<QWidget*>{btnImport, btnWebUpdate, btnCompile, btnReset, cbCompiled})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(btnCancel);
    top->addWidget(btnSelect);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    tvProfiles = new QTreeWidget(this);
    tvProfiles->setHeaderHidden(true);
    tvProfiles->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(tvProfiles, 1);
    auto* expandRow = new QHBoxLayout;
    auto* btnExpand = new QPushButton(QStringLiteral("Expand All"), this);
    auto* btnCollapse = new QPushButton(QStringLiteral("Collapse All"), this);
    expandRow->addWidget(btnExpand);
    expandRow->addWidget(btnCollapse);
    left->addLayout(expandRow);
    body->addLayout(left, 1);

    auto* right = new QGridLayout;
    right->setVerticalSpacing(2);
    auto* info = new QGroupBox(QStringLiteral("Profile Information"), this);
    auto* il = new QVBoxLayout(info);
    memoInfo = new QPlainTextEdit(info);
    memoInfo->setReadOnly(true);
    memoInfo->setTabStopDistance(56);
    memoInfo->setFixedHeight(kMemoHeight);
    il->addWidget(memoInfo);
    right->addWidget(info, 0, 0, 1, 2);
    auto* gamut = new QGroupBox(QStringLiteral("Gamut Diagram"), this);
    auto* gl = new QGridLayout(gamut);
    imgGamut = new QLabel(gamut);
    imgGamut->setFixedSize(kPictureSize);
    gl->addWidget(imgGamut, 0, 0);
    lblNotCompiled = new QLabel(QStringLiteral("Not compiled yet!"), gamut);
    lblNotCompiled->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Shares the grid cell of imgGamut, so the red text lies over the picture's place instead of
    // moving it.
    gl->addWidget(lblNotCompiled, 0, 0, Qt::AlignCenter);
    right->addWidget(gamut, 1, 0);
    auto* curves = new QGroupBox(QStringLiteral("Tone Reproduction Curves"), this);
    auto* cl = new QVBoxLayout(curves);
    imgCurves = new QLabel(curves);
    imgCurves->setFixedSize(kPictureSize);
    cl->addWidget(imgCurves);
    right->addWidget(curves, 1, 1);
    auto* filters = new QGroupBox(QStringLiteral("Filter Profiles"), this);
    auto* fl = new QGridLayout(filters);
    fl->setVerticalSpacing(2);
    fl->setContentsMargins(6, 2, 6, 2);
    for (int c = 0; c < ui::kCatalogCategories; ++c) {
        fl->addWidget(new QLabel(QString::fromUtf8(kFilterLabels[c]), filters), c, 0);
        cbFilters[c] = new QComboBox(filters);
        fl->addWidget(cbFilters[c], c, 1);
        // activated fires for a choice by the user, not when code changes the index. FillFilters
        // and Preselect can therefore set the boxes without rebuilding the tree each time, but
        // BuildTree has to be called after them.
        connect(cbFilters[c], QOverload<int>::of(&QComboBox::activated), this, [this] { BuildTree(); });
    }
    right->addWidget(filters, 2, 0, 1, 2);
    body->addLayout(right);
    outer->addLayout(body, 1);

    auto* status = new QStatusBar(this);
    pnlMatches = new QLabel(QString::fromStdString(ui::MatchingProfilesText(0)), status);
    pnlProfile = new QLabel(status);
    status->addWidget(pnlMatches);
    status->addWidget(pnlProfile, 1);
    outer->addWidget(status);

    auto* context = new QMenu(this);
    context->addAction(QStringLiteral("Expand All"), tvProfiles, &QTreeWidget::expandAll);
    context->addAction(QStringLiteral("Collapse All"), tvProfiles, &QTreeWidget::collapseAll);
    context->addSeparator();
    actOpenFile = context->addAction(QStringLiteral("Open File"), this, &Tfgetprofile::OpenFile);
    // The file may have vanished since it was shown, so the action's state is decided when the
    // menu opens. The position arrives in viewport coordinates, hence the mapping through
    // viewport().
    connect(tvProfiles, &QWidget::customContextMenuRequested, this, [this, context](const QPoint& at) {
        actOpenFile->setEnabled(isFile(current_));
        context->popup(tvProfiles->viewport()->mapToGlobal(at));
    });
    connect(btnExpand, &QPushButton::clicked, tvProfiles, &QTreeWidget::expandAll);
    connect(btnCollapse, &QPushButton::clicked, tvProfiles, &QTreeWidget::collapseAll);
    // Also fires for the keyboard and for setCurrentItem, so Preselect fills the details without a
    // call of its own. The item is null when no node is current.
    connect(tvProfiles, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { SelectTreeItem(item); });
    connect(btnSelect, &QPushButton::clicked, this, &Tfgetprofile::btnSelectClick);
    connect(btnCompile, &QPushButton::clicked, this, &Tfgetprofile::Compile);
    connect(btnImport, &QPushButton::clicked, this, &Tfgetprofile::ImportProfile);
    connect(btnWebUpdate, &QPushButton::clicked, this, &Tfgetprofile::WebUpdate);
    connect(btnReset, &QPushButton::clicked, this, [this] {
        FillFilters();
        BuildTree();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(kModalNoProfile); });

    // The pictures keep their size: the window never gets smaller than its
    // layout needs.
    setMinimumSize(kMinimumSize.expandedTo(minimumSizeHint()));
    // The minimum height wins over the wished one: 654 x 451 against 600 x 500 opens at 654 x 500,
    // or larger if the layout needs more.
    resize(kClientSize.expandedTo(minimumSize()));

    FillFilters();
    BuildTree();
    // Starts in the empty state, with Select and Compile disabled until a node with an existing
    // file is chosen.
    ShowProfile({});
}

Tfgetprofile::~Tfgetprofile() = default;

// Rereads the catalog and puts every box back to its first entry, dropping the user's choices. The
// tree still shows the old selection afterwards until BuildTree runs.
void Tfgetprofile::FillFilters() {
    catalog_ = ui::ReadProfileCatalog(folder_);
    const auto lists = ui::FilterLists(catalog_);
    for (int c = 0; c < ui::kCatalogCategories; ++c) {
        cbFilters[c]->clear();
        for (const auto& v : lists[c]) cbFilters[c]->addItem(QString::fromStdString(v));
        cbFilters[c]->setCurrentIndex(0);
    }
}

// Adds the nodes and, by recursion, their children; a null parent means the top level of the tree.
// n.profile is an index into catalog_, so catalog_ must be the one the nodes were built from, and
// a negative index marks a group. The file name is stored as text, so the items do not depend on
// catalog_ once it is read again.
void Tfgetprofile::AddNodes(QTreeWidgetItem* parent, const std::vector<ui::CatalogNode>& nodes) {
    for (const ui::CatalogNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvProfiles);
        item->setText(0, QString::fromStdString(n.text));
        item->setIcon(0, levelIcon(style(), n.level));
        if (n.profile >= 0)
            item->setData(0, kProfileRole, QString::fromStdString(catalog_[std::size_t(n.profile)].FileName.string()));
        AddNodes(item, n.children);
    }
}

void Tfgetprofile::BuildTree() {
    // The catalog is read again, so files added or removed since show up.
    catalog_ = ui::ReadProfileCatalog(folder_);
    ui::FilterChoice choice;
    // The choice is passed on as the text shown in each box. The lists in the boxes stay as
    // FillFilters left them.
    for (int c = 0; c < ui::kCatalogCategories; ++c) choice[c] = cbFilters[c]->currentText().toStdString();
    const ui::CatalogTree tree = ui::BuildCatalogTree(catalog_, choice);
    // Holds back repainting while the items are replaced; updates must be switched on again below
    // or the tree would stay unpainted.
    tvProfiles->setUpdatesEnabled(false);
    tvProfiles->clear();
    AddNodes(nullptr, tree.roots);
    tvProfiles->setUpdatesEnabled(true);
    tvProfiles->expandAll();
    pnlMatches->setText(QString::fromStdString(ui::MatchingProfilesText(tree.leaves)));
}

void Tfgetprofile::Preselect(const std::string& currentProfile, const std::string& driverIdentifier) {
    const int printer = cbFilters[ui::LevelPrinter]->findText(QString::fromStdString(ui::TitleCase(driverIdentifier)),
                                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 when the printer is not listed, and entry 0 needs no change on a fresh
    // form, so the tree is rebuilt just for a later entry.
    if (printer > 0) {
        cbFilters[ui::LevelPrinter]->setCurrentIndex(printer);
        BuildTree();
    }
    if (currentProfile.empty()) return;
    const std::string wanted = comparableName(currentProfile);
    // Searches the tree as filtered, so a profile that the printer choice leaves out is not found
    // and nothing gets selected. Both names go through comparableName, since one may be relative
    // and the other absolute.
    for (QTreeWidgetItemIterator it(tvProfiles); *it; ++it)
        if (const QVariant v = (*it)->data(0, kProfileRole);
            v.isValid() && comparableName(v.toString().toStdString()) == wanted) {
            tvProfiles->setCurrentItem(*it);
            return;
        }
}

void Tfgetprofile::SelectTreeItem(QTreeWidgetItem* item) {
    const QVariant v = item ? item->data(0, kProfileRole) : QVariant();
    ShowProfile(v.isValid() ? fs::path(v.toString().toStdString()) : fs::path());
}

// Brings all the details in line with one file. An empty path or a missing file takes the short
// way: buttons off, pictures and text cleared. current_ is set even then, so the methods that use
// it test the file again.
void Tfgetprofile::ShowProfile(const fs::path& file) {
    current_ = file;
    const bool exists = isFile(file);
    btnSelect->setEnabled(exists);
    btnCompile->setEnabled(exists);
    actCompile->setEnabled(exists);
    if (!exists) {
        cbCompiled->setChecked(false);
        imgGamut->clear();
        imgCurves->clear();
        memoInfo->clear();
        pnlProfile->setText(QString::fromUtf8(kNoProfileLoaded));
        lblNotCompiled->hide();
        return;
    }
    // Set before the next line, which reads the box to decide on the "Not compiled yet!" text;
    // btnSelectClick relies on it as well.
    cbCompiled->setChecked(ui::ProfileIsCompiled(file));
    lblNotCompiled->setVisible(!cbCompiled->isChecked());
    pnlProfile->setText(QString::fromStdString(file.string()));
    imgGamut->setPixmap(ui::GamutDiagramPixmap(file, memoInfo->palette().color(QPalette::Base)));
    imgCurves->setPixmap(ui::CurvesPixmap(file, kPictureSize));
    QStringList lines;
    for (const auto& l : ProfileInfoLines(file)) lines << QString::fromStdString(l);
    memoInfo->setPlainText(lines.join(QLatin1Char('\n')));
}

// A compiled profile is stored in chosen_ and ends the dialog as accepted. Otherwise the user is
// asked: Yes goes to Compile, which closes the dialog without a profile once the compiler is
// launched, and No leaves the dialog open.
void Tfgetprofile::btnSelectClick() {
    if (cbCompiled->isChecked()) {
        chosen_ = current_.string();
        done(QDialog::Accepted);
        return;
    }
    if (d_.Ui().messageBox(MessageKind::Confirmation, kCompileQuestion, Button::Yes | Button::No) == Button::Yes)
        Compile();
}

void Tfgetprofile::Compile() {
    // Called from the menu, the button, btnSelectClick and ImportProfile, so the file is tested
    // here and not left to the enabled state of the buttons.
    if (!isFile(current_)) return;
    const fs::path program = ProfileCompilerProgram(folder_);
    if (program.empty()) {
        d_.Ui().messageBox(MessageKind::Error, kNoCompilerText, Button::Ok);
        return;
    }
    // The compiler shows its own progress; the manager closes without a
    // profile and is opened again once the tables are written.
    platform::startProgram(program.string(), {"profile", "compile", "--window", current_.string()});
    done(kModalNoProfile);
}

void Tfgetprofile::ImportProfile() {
    platform::FileDialogRequest request;
    request.title = kImportTitle;
    request.filter = kImportFilter;
    request.initialPath = folder_.string();
    const auto source = d_.Ui().fileDialog(request);
    // Cancelling the file dialog leaves everything as it was.
    if (!source || source->empty()) return;
    fs::path chosen = *source;
    // A name given without an extension is taken as an info file: "Glossy" becomes "Glossy.ini".
    if (!chosen.has_extension()) chosen += ".ini";
    // The import puts its questions through this callback, where true means the user answered Yes.
    // An empty result means nothing was imported, and the manager stays as it is.
    const fs::path target = ui::ImportProfile(chosen, folder_, [this](const std::string& question) {
        return d_.Ui().messageBox(MessageKind::Warning, question, Button::Yes | Button::No) == Button::Yes;
    });
    if (target.empty()) return;
    // Compile takes its file from current_, so the imported profile has to be put there first.
    current_ = target;
    Compile();
}

void Tfgetprofile::FlushCached() {
    ui::FlushCachedData(folder_);
    // Shows the same profile again so that the pictures and the compiled state are read anew after
    // the flush.
    ShowProfile(current_);
}

void Tfgetprofile::WebUpdate() {
    const auto page = d_.Registry().readString(kRegistryKey, kProfilePageValueName);
    // A page named in the registry comes first; a missing or empty value leads to the manual at
    // "settings-profiles".
    platform::openDocument(page && !page->empty() ? *page : ManualAddress(TopicAnchor("Profiles")));
}

void Tfgetprofile::OpenFile() {
    if (isFile(current_)) platform::openDocument(current_.string());
}

void Tfgetprofile::SetPaths() {
    EditPaths(d_.Registry(), d_.Ui(), PlatformPathDefaults(), d_.HostWindow);
    // folder_ is a copy taken when the form was built, so it is fetched again before the catalog
    // is read from it. This happens whether or not the paths were changed.
    folder_ = ProfilesFolder(d_);
    FillFilters();
    BuildTree();
}

std::string ChooseProfile(Driver& d, const std::string& currentProfile, const std::string& driverIdentifier) {
    // Has to come before the form is made, since a QWidget cannot be built without a running
    // QApplication.
    if (!ui::WindowsAvailable()) return {};
    Tfgetprofile form(d);
    form.Preselect(currentProfile, driverIdentifier);
    const int result = ui::RunModal(form, d.HostWindow);
    // Cancel, Exit, closing the window and a started compile all end with another result and give
    // an empty string. The path is copied out before the form is destroyed.
    return result == QDialog::Accepted ? form.ChosenPath() : std::string();
}

}  // namespace nj4
