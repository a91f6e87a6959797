/*
 * Builds the six-page wizard dialog and carries text between its widgets, a wizard memory and a
 * request. The constructor makes the pages, connects the buttons and then loads the start values.
 * Next, Back and a click on a tab all end in the same page-change handler, which copies the
 * widgets into the private request whenever the last page comes up. The OK button sits on that
 * page, away from the input widgets, so the request is current when the dialog is accepted. The
 * caller's request and the stored memory change only after that acceptance.
 */
#include "Drivers/ui/profilewiz_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Drivers/ui/window_host.h"
#include "platform/system.h"

namespace nj4 {

namespace {

using calibration::ProfileRequest;
using calibration::RequestField;

constexpr int kFieldLength = int(calibration::kRequestFieldCapacity);
constexpr QSize kWizardSize(560, 400);
constexpr const char* kInformationText =
    "This wizard is designed to allow you to enter the required information before printing out a profile "
    "sheet. \r\n\r\nThis information helps us keep track of incomming profile sheets, and to ensure that you "
    "receive your  profile as quickly as possible.";
// Index i here, in kDetailFields, in edDetails and in WizardMemory::details means the same detail,
// so a reordering must be made in all of them.
constexpr std::array<const char*, ui::kWizardDetails> kDetailLabels = {
    "Business Name", "Contact ", "Street Address", "City, State", "Country, Zip ", "Phone", "Fax", "Email"};
constexpr std::array<RequestField, ui::kWizardDetails> kDetailFields = {
    RequestField::BusinessName, RequestField::Contact, RequestField::Street, RequestField::City,
    RequestField::CountryZip,   RequestField::Phone,   RequestField::Fax,    RequestField::Email};

// Latin-1 maps each byte to one character and the length is passed along, so no terminator is
// needed.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
// Characters outside Latin-1 cannot be kept and are replaced in the result.
std::string latin1(const QString& s) { return s.toLatin1().toStdString(); }

// NoInsert stops Enter from adding the typed text to the list by itself; additions are made in
// BuildSummary. Only an editable combo box has a line edit, hence the test before the length is
// limited.
QComboBox* pickList(QWidget* parent, bool editable) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (editable) c->lineEdit()->setMaxLength(kFieldLength);
    return c;
}

QLineEdit* field(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(kFieldLength);
    return e;
}

// Selects the entry that matches the value exactly, case included. A value that is not in the list
// falls back to the first entry; with an empty list nothing is selected.
void selectEqual(QComboBox* c, const std::string& value) {
    const int i = c->findText(latin1(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

// Returns the list entries only; text typed into the edit but not yet added is not among them.
std::vector<std::string> items(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(latin1(c->itemText(i)));
    return out;
}

// Replaces the entries while the user's text stays. clear() empties the edit of an editable box,
// and the first item added becomes current and puts its own text there, so the text is saved first
// and restored last.
void setItems(QComboBox* c, const std::vector<std::string>& list) {
    const QString text = c->currentText();
    c->clear();
    for (const auto& s : list) c->addItem(latin1(s));
    if (c->isEditable()) {
        const int i = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Has to come before setEditText, because changing the index overwrites the edit text.
        if (i >= 0) c->setCurrentIndex(i);
        c->setEditText(text);
    }
}

}  // namespace

Tfprofilewiz::Tfprofilewiz(const ui::WizardMemory& memory, const ProfileRequest& request, QWidget* parent)
    : QDialog(parent), work_(request) {
    setObjectName(QStringLiteral("fprofilewiz"));
    setWindowTitle(QStringLiteral("Profile Maker Wizard"));
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setDocumentMode(true);  // tabs drawn flat, as buttons over the pages
    pages->addTab(MakeInformation(), QStringLiteral("Information"));
    pages->addTab(MakeDetails(), QStringLiteral("Your Details"));
    pages->addTab(MakePrinter(), QStringLiteral("Printer Model"));
    pages->addTab(MakeInk(), QStringLiteral("Ink/Ribbon"));
    pages->addTab(MakeMedia(), QStringLiteral("Media"));
    pages->addTab(MakeSubmit(), QStringLiteral("Submit"));
    layout->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnBack = new QPushButton(QStringLiteral("< Back"), this);
    btnNext = new QPushButton(QStringLiteral("Next >"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnNext->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(kWizardSize);

    connect(btnNext, &QPushButton::clicked, this, &Tfprofilewiz::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &Tfprofilewiz::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // btnOK is created by MakeSubmit, so this connection needs the pages to exist already.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Connected only after the tabs are added: the first addTab already changes the current page,
    // and PageChanged would then use btnBack and btnNext while they are still null.
    connect(pages, &QTabWidget::currentChanged, this, &Tfprofilewiz::PageChanged);

    Fill(memory);
    // The first page became current before the connection was made, so the button states are set
    // here by hand.
    PageChanged();
}

QWidget* Tfprofilewiz::MakeInformation() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Information..."), page);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    auto* text =
        new QLabel(QString::fromLatin1(kInformationText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), page);
    text->setWordWrap(true);
    l->addWidget(title);
    l->addWidget(text);
    l->addStretch();
    return page;
}

QWidget* Tfprofilewiz::MakeDetails() {
    auto* page = new QWidget;
    auto* l = new QFormLayout(page);
    for (int i = 0; i < ui::kWizardDetails; ++i) {
        edDetails[i] = field(page);
        l->addRow(QString::fromLatin1(kDetailLabels[i]), edDetails[i]);
    }
    return page;
}

// lblResolution holds the value that BuildSummary stores; the radio buttons only set its text. A
// new resolution therefore needs a button, a handler here and a case in Fill.
QWidget* Tfprofilewiz::MakePrinter() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Printer Model:"), page));
    cbPrinterModel = pickList(page, true);
    l->addWidget(cbPrinterModel);
    l->addWidget(new QLabel(QStringLiteral("(If your printer is not in this list, type it in!)"), page));
    lblPrinterType = new QLabel(page);
    l->addWidget(lblPrinterType);
    auto* resolution = new QGroupBox(QStringLiteral("Resolution"), page);
    auto* rl = new QHBoxLayout(resolution);
    rbDraft = new QRadioButton(QStringLiteral("Draft"), resolution);
    rbNormal = new QRadioButton(QStringLiteral("Normal"), resolution);
    rbHiRes = new QRadioButton(QStringLiteral("Hi-Res"), resolution);
    rbNormal->setChecked(true);
    lblResolution = new QLabel(resolution);
    for (QWidget* w : std::initializer_list<QWidget*>{rbDraft, rbNormal, rbHiRes, lblResolution}) rl->addWidget(w);
    l->addWidget(resolution);
    l->addStretch();
    // clicked comes from the user's action and not from setChecked, so Fill can check a button
    // without these handlers replacing the label text it has just set.
    connect(rbDraft, &QRadioButton::clicked, this, [this] { lblResolution->setText(QStringLiteral("DRAFT")); });
    connect(rbNormal, &QRadioButton::clicked, this, [this] { lblResolution->setText(QStringLiteral("NORMAL")); });
    connect(rbHiRes, &QRadioButton::clicked, this, [this] { lblResolution->setText(QStringLiteral("HIRES")); });
    return page;
}

QWidget* Tfprofilewiz::MakeInk() {
    auto* page = new QWidget;
    auto* l = new QFormLayout(page);
    cbInkMaker = pickList(page, true);
    edInkBrand = field(page);
    edInkCode = field(page);
    // Not editable, so the ink type is always one of the list entries, or empty when the list is.
    cbInkType = pickList(page, false);
    edInkSet = field(page);
    QPalette pal = edInkSet->palette();
    // Changes only the look, so that the edit blends with the dialog; BuildSummary reads its text
    // like that of the other edits.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    edInkSet->setPalette(pal);
    l->addRow(QStringLiteral("Ink Manufacturer:"), cbInkMaker);
    l->addRow(QStringLiteral("Brand Name:"), edInkBrand);
    l->addRow(QStringLiteral("Code:"), edInkCode);
    l->addRow(QStringLiteral("Ink Type:"), cbInkType);
    l->addRow(QStringLiteral("Ink Set:"), edInkSet);
    return page;
}

QWidget* Tfprofilewiz::MakeMedia() {
    auto* page = new QWidget;
    auto* l = new QFormLayout(page);
    cbMediaMaker = pickList(page, true);
    cbMediaDesc = pickList(page, true);
    edMediaBrand = field(page);
    edMediaCode = field(page);
    cbMediaType = pickList(page, false);
    l->addRow(QStringLiteral("Manufacturer:"), cbMediaMaker);
    l->addRow(QStringLiteral("Media Desc:"), cbMediaDesc);
    l->addRow(QStringLiteral("Brand Name:"), edMediaBrand);
    l->addRow(QStringLiteral("Code:"), edMediaCode);
    l->addRow(QStringLiteral("Media Type:"), cbMediaType);
    return page;
}

QWidget* Tfprofilewiz::MakeSubmit() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Finished"), page);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    l->addWidget(title);
    l->addWidget(new QLabel(QStringLiteral("Profile Information:"), page));
    memoSummary = new QPlainTextEdit(page);
    memoSummary->setReadOnly(true);
    // Sets tab stops 16 space widths apart: with a space 4 pixels wide, a tab moves to the next
    // multiple of 64 pixels.
    memoSummary->setTabStopDistance(memoSummary->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 16);
    l->addWidget(memoSummary, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Click on OK to accept this information."), page));
    btnOK = new QPushButton(QStringLiteral("OK"), page);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    l->addLayout(bottom);
    return page;
}

// The order must follow the WizardList enum, since Fill and Memory use the position as index into
// WizardMemory::lists. Call it only after the Make methods have set the pointers.
std::array<QComboBox*, ui::kWizardLists> Tfprofilewiz::Lists() const {
    return {cbPrinterModel, cbInkMaker, cbInkType, cbMediaMaker, cbMediaDesc, cbMediaType};
}

// Loads the lists first and the request's values after them, because filling a combo box changes
// its selection and its edit text.
void Tfprofilewiz::Fill(const ui::WizardMemory& memory) {
    const auto lists = Lists();
    for (int l = 0; l < ui::kWizardLists; ++l) {
        lists[l]->clear();
        for (const auto& s : memory.lists[l]) lists[l]->addItem(latin1(s));
    }
    for (int i = 0; i < ui::kWizardDetails; ++i) edDetails[i]->setText(latin1(memory.details[i]));
    selectEqual(cbInkType, work_.get(RequestField::InkType));
    selectEqual(cbMediaType, work_.get(RequestField::MediaType));
    edInkSet->setText(latin1(work_.get(RequestField::InkSet)));
    lblPrinterType->setText(latin1(work_.get(RequestField::PrinterType)));
    // Sets the text only, so a model that is not in the list is shown without being added to it.
    cbPrinterModel->setEditText(latin1(work_.get(RequestField::PrinterModel)));
    const std::string resolution = work_.get(RequestField::Resolution);
    lblResolution->setText(latin1(resolution));
    // The comparison is exact. With a text other than these three, the button checked by
    // MakePrinter stays checked, while the label keeps the request's text.
    if (resolution == "DRAFT") rbDraft->setChecked(true);
    if (resolution == "NORMAL") rbNormal->setChecked(true);
    if (resolution == "HIRES") rbHiRes->setChecked(true);
    // Adding items made the first one current in these boxes; clearing the edit keeps it from
    // passing as the user's choice.
    for (QComboBox* c : {cbInkMaker, cbMediaMaker, cbMediaDesc}) c->setEditText(QString());
}

// Reads the widgets, not work_. The user's new entries are included because BuildSummary has put
// them into the combo boxes by the time OK can be clicked.
ui::WizardMemory Tfprofilewiz::Memory() const {
    ui::WizardMemory m;
    const auto lists = Lists();
    for (int l = 0; l < ui::kWizardLists; ++l) m.lists[l] = items(lists[l]);
    for (int i = 0; i < ui::kWizardDetails; ++i) m.details[i] = latin1(edDetails[i]->text());
    return m;
}

// The index stops at the last page: with six pages, index 5 gives min(6, 5) = 5. An actual change
// of index brings PageChanged through the tab widget's signal.
void Tfprofilewiz::btnNextClick() { pages->setCurrentIndex(std::min(pages->currentIndex() + 1, pages->count() - 1)); }
void Tfprofilewiz::btnBackClick() { pages->setCurrentIndex(std::max(pages->currentIndex() - 1, 0)); }

void Tfprofilewiz::PageChanged() {
    const bool last = pages->currentIndex() == pages->count() - 1;
    btnBack->setEnabled(pages->currentIndex() > 0);
    btnNext->setEnabled(!last);
    // Runs on each arrival at the last page, so changes made after going back are picked up.
    if (last) BuildSummary();
}

// Copies every input into work_, shows the summary and, if the request is complete, extends the
// pick lists. It can run repeatedly, as each visit overwrites the fields set before.
void Tfprofilewiz::BuildSummary() {
    for (int i = 0; i < ui::kWizardDetails; ++i) work_.set(kDetailFields[i], latin1(edDetails[i]->text()));
    work_.set(RequestField::PrinterModel, latin1(cbPrinterModel->currentText()));
    work_.set(RequestField::PrinterType, latin1(lblPrinterType->text()));
    work_.set(RequestField::Resolution, latin1(lblResolution->text()));
    work_.set(RequestField::InkType, latin1(cbInkType->currentText()));
    work_.set(RequestField::InkSet, latin1(edInkSet->text()));
    work_.set(RequestField::MediaType, latin1(cbMediaType->currentText()));
    work_.set(RequestField::InkMaker, latin1(cbInkMaker->currentText()));
    work_.set(RequestField::InkBrand, latin1(edInkBrand->text()));
    work_.set(RequestField::InkCode, latin1(edInkCode->text()));
    work_.set(RequestField::MediaMaker, latin1(cbMediaMaker->currentText()));
    work_.set(RequestField::MediaDescription, latin1(cbMediaDesc->currentText()));
    work_.set(RequestField::MediaBrand, latin1(edMediaBrand->text()));
    work_.set(RequestField::MediaCode, latin1(edMediaCode->text()));

    const ui::WizardSummary summary = ui::SummariseRequest(work_);
    QStringList lines;
    for (const auto& l : summary.lines) lines << latin1(l);
    memoSummary->setPlainText(lines.join(QLatin1Char('\n')));
    btnOK->setEnabled(summary.complete);
    // An incomplete request leaves the pick lists untouched, and OK stays disabled.
    if (!summary.complete) return;
    // Only the editable boxes can hold a new text; ink type and media type keep their lists.
    for (QComboBox* c : {cbPrinterModel, cbInkMaker, cbMediaMaker, cbMediaDesc}) {
        auto list = items(c);
        ui::AddToPickList(list, latin1(c->currentText()));
        // The list comes back sorted, so the box is refilled rather than appended to, and setItems
        // keeps the chosen text in the edit.
        setItems(c, list);
    }
}

// The form works on its own copy of the request, so Cancel needs no undo. The memory is written
// before the request is assigned; an exception from the write would leave the request unchanged.
bool ShowProfileWizard(ProfileRequest& request, std::int64_t hostWindow) {
    if (!ui::WindowsAvailable()) return false;
    const auto folder = platform::userFolder();
    Tfprofilewiz form(ui::ReadWizardMemory(folder), request);
    if (ui::RunModal(form, hostWindow) != QDialog::Accepted) return false;
    ui::WriteWizardMemory(folder, form.Memory());
    request = form.Request();
    return true;
}

}  // namespace nj4
