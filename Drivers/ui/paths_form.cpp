/*
 * Builds the path dialog from a table of groups and keeps each line edit in edits_ at its folder's
 * index in kSystemPaths. Loading, defaults, browsing and storing all go through that index, so the
 * groups decide only where a field appears. Edits stay in the widgets until OK passes them on as a
 * PathFields array.
 */
#include "Drivers/ui/paths_form.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace nj4 {
namespace {

struct Group {
    const char* heading;
    std::array<const char*, 4> values;  // nullptr ends a shorter group
};
// The groups name ten folders, each once, to match the ten slots of edits_. A folder left out here
// would leave a null pointer that Fields and Show then use.
constexpr Group kGroups[] = {
    {"Work files", {"DocumentDir", "ImageDir", "EMFDir", nullptr}},
    {"System Files", {"ProfileDir", "DataDir", "CacheDir", "TempDir"}},
    {"Output", {"RipDir", "CutDir", "SpoolDir", nullptr}},
};

std::size_t indexOf(const char* value) {
    for (std::size_t i = 0; i < kSystemPaths.size(); ++i)
        if (std::strcmp(kSystemPaths[i].value, value) == 0) return i;
    // An unknown name falls back to the first folder, so Field returns an edit for whatever name
    // it is given.
    return 0;
}

constexpr int kFieldWidth = 300;

}  // namespace

// The store and the user interaction are held by reference and must outlive the dialog; the
// defaults are copied.
Tfpaths::Tfpaths(platform::RegistryStore& store, platform::UserInteraction& ui, const PathDefaults& defaults,
                 QWidget* parent)
    : QDialog(parent), store_(store), ui_(ui), defaults_(defaults) {
    setWindowTitle(QStringLiteral("System Path Editor"));
    setObjectName(QStringLiteral("fpaths"));
    auto* layout = new QVBoxLayout(this);
    for (const Group& g : kGroups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.heading), this);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const char* value : g.values) {
            if (!value) break;
            const std::size_t i = indexOf(value);
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QString::fromUtf8(value));
            edit->setMinimumWidth(kFieldWidth);
            auto* browse = new QToolButton(box);
            browse->setText(QStringLiteral("..."));
            // The index is captured by value, since the loop variable is gone by the time the
            // button is clicked.
            connect(browse, &QToolButton::clicked, this, [this, i] { BrowseClick(i); });
            // The tooltip shows a path too long for the field in full. Connecting before the first
            // fill gives the loaded paths their tooltips too.
            connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& t) { edit->setToolTip(t); });
            grid->addWidget(new QLabel(QString::fromUtf8(kSystemPaths[i].label), box), row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(browse, row, 2);
            edits_[i] = edit;
            ++row;
        }
        layout->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    btnDefault = new QPushButton(QStringLiteral("Default"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter in a path field therefore presses OK.
    btnOK->setDefault(true);
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnDefault, &QPushButton::clicked, this, &Tfpaths::btnDefaultClick);
    connect(btnOK, &QPushButton::clicked, this, &Tfpaths::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the loop, because filling the fields goes through the pointers stored
    // there.
    FormActivate();
}

PathFields Tfpaths::Fields() const {
    PathFields f;
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = edits_[i]->text().toStdString();
    return f;
}

QLineEdit* Tfpaths::Field(const char* valueName) const { return edits_[indexOf(valueName)]; }

void Tfpaths::Show(const PathFields& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) edits_[i]->setText(QString::fromStdString(fields[i]));
}

// Reads the store again, so calling this later throws away whatever was typed and not stored.
void Tfpaths::FormActivate() { Show(StoredPathFields(store_, defaults_)); }

// Changes only the shown texts; the defaults reach the store through OK like typed paths.
void Tfpaths::btnDefaultClick() { Show(DefaultPathFields(defaults_)); }

void Tfpaths::btnOKClick() {
    // The result is not looked at: answering No closes the dialog as well, and the typed paths are
    // lost.
    ConfirmAndStorePaths(Fields(), store_, ui_);
    accept();
}

void Tfpaths::BrowseClick(std::size_t field) {
    // Qt's own folder dialog offers "Create New Folder".
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select Default Path"), edits_[field]->text(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Cancelling the folder dialog returns an empty string, which leaves the field as it was.
    if (!chosen.isEmpty()) edits_[field]->setText(QString::fromStdString(WithSeparator(chosen.toStdString())));
}

}  // namespace nj4
