/*
 * Builds a form with a page size tab and a properties tab, and moves values between its controls
 * and the driver's settings record. ShowMedia copies the record into the controls and ApplyMedia
 * copies them back. Changes on the properties tab ask the owner to apply and then show the
 * settings, except the presets, which write the record directly. Clicks on the page size tab
 * change other controls and leave the record alone until ApplyMedia runs. The updating flag,
 * passed in by reference, marks the time when the program itself is filling the controls.
 */
#include "Drivers/ui/media_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

#include "Drivers/plugin/failure_report.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/ui/media_sizes.h"
#include "Drivers/ui/mm_num_edit.h"
#include "Drivers/ui/updating_controls.h"
#include "platform/ui.h"

namespace nj4 {
namespace {

constexpr QSize kSizeIcon(33, 37);
constexpr QSize kInkSetPicture(105, 21);
constexpr int kStandardColumns = 6;

// Inks of each ink set, as swatches in channel order.
const std::vector<std::vector<QColor>>& inkSetColours() {
    static const QColor k(0, 0, 0), c(0, 160, 230), m(230, 0, 130), y(255, 230, 0), o(255, 130, 0), g(0, 160, 70),
        lc(130, 210, 245), lm(245, 150, 200), mc(60, 180, 235), mm(235, 80, 165), r(220, 30, 30), b(40, 40, 200);
    // The ink set number is the index here. InkSetPicture draws the inks from left to right and
    // has room for eight, so a longer row would run off its picture.
    static const std::vector<std::vector<QColor>> sets = {
        {c, m, y, k},
        {c, m, y, k, o, g},
        {c, m, y, k, lc, lm},
        {c, m, y, k, o, g, lc, lm},
        {c, m, y, k, lc, lm, mc, mm},
    };
    (void)r;
    (void)b;
    return sets;
}

// A sheet outline in the proportions of the size, for the size list.
QIcon sizeIcon(const StandardSize& s) {
    QImage img(kSizeIcon, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (s.unit) {
        const double w = std::atof(s.width), h = std::atof(s.height);
        // Fits the sheet into 29 x 33 pixels by the tighter side, so the unit does not matter: 8.5
        // x 11 gets the scale 3 and becomes 25.5 x 33, centred.
        const double scale = std::min((kSizeIcon.width() - 4) / w, (kSizeIcon.height() - 4) / h);
        const QRectF sheet((kSizeIcon.width() - w * scale) / 2, (kSizeIcon.height() - h * scale) / 2, w * scale,
                           h * scale);
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::darkGray);
        p.drawRect(sheet);
        p.setPen(QColor(170, 170, 170));
        for (double ly = sheet.top() + 4; ly < sheet.bottom() - 2; ly += 4)
            p.drawLine(QPointF(sheet.left() + 3, ly), QPointF(sheet.right() - 3, ly));
    } else {
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        p.drawRect(QRect(4, 2, kSizeIcon.width() - 9, kSizeIcon.height() - 5));
    }
    return QIcon(QPixmap::fromImage(img));
}

// A QSpinBox starts with the range 0 to 99 and clamps setValue to it; the full int range lets a
// record value be shown and stored back unchanged.
QSpinBox* unlimitedSpin(QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(INT_MIN, INT_MAX);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return s;
}

}  // namespace

QImage InkSetPicture(std::int32_t inkSet) {
    const auto& sets = inkSetColours();
    if (inkSet < 0 || inkSet >= std::int32_t(sets.size())) return {};
    QImage img(kInkSetPicture, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    const auto& inks = sets[inkSet];
    const int w = kInkSetPicture.width() / 8;
    for (std::size_t i = 0; i < inks.size(); ++i) {
        // The step is 105 / 8 = 13 pixels and a swatch is 11 wide; the eighth starts at 93 and its
        // outline ends at 104, the picture's last column.
        const QRect swatch(1 + int(i) * (w + 0) + 1, 3, w - 2, kInkSetPicture.height() - 6);
        p.fillRect(swatch, inks[i]);
        p.setPen(Qt::darkGray);
        p.drawRect(swatch);
    }
    return img;
}

Tfcustomform::Tfcustomform(Driver& d, bool& updatingControls, Owner owner, QWidget* parent)
    : QWidget(parent), d_(d), updating_(updatingControls), owner_(std::move(owner)) {
    setObjectName(QStringLiteral("fcustomform"));
    tabs = new QTabWidget(this);
    tabs->addTab(MakePageSize(), QStringLiteral("Page Size"));
    tabs->addTab(MakeProperties(), QStringLiteral("Properties"));
    UnitClick(true);  // inches when the form is made
}

QWidget* Tfcustomform::MakePageSize() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsPageSize"));
    auto* layout = new QVBoxLayout(page);

    auto* media = new QGroupBox(QStringLiteral("Media"), page);
    auto* mg = new QGridLayout(media);
    rbRoll = new QRadioButton(QStringLiteral("Roll"), media);
    rbSheet = new QRadioButton(QStringLiteral("Sheet"), media);
    lstRollWidth = new QListWidget(media);
    for (const char* item : kRollWidthItems) lstRollWidth->addItem(QString::fromUtf8(item));
    lstRollWidth->setFixedHeight(4 * 17);
    mg->addWidget(rbRoll, 0, 0);
    mg->addWidget(rbSheet, 1, 0);
    mg->addWidget(lstRollWidth, 0, 1, 3, 1);

    edWidth = new TmmNumEdit(media);
    edLength = new TmmNumEdit(media);
    btnUnitMM = new QToolButton(media);
    btnUnitMM->setText(QStringLiteral("mm"));
    btnUnitInch = new QToolButton(media);
    btnUnitInch->setText(QStringLiteral("in"));
    for (QToolButton* b : {btnUnitMM, btnUnitInch}) b->setCheckable(true);
    auto* units = new QButtonGroup(this);
    units->addButton(btnUnitMM);
    units->addButton(btnUnitInch);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(btnUnitMM);
    unitRow->addWidget(btnUnitInch);
    unitRow->addStretch();
    mg->addWidget(new QLabel(QStringLiteral("Page Width"), media), 0, 2);
    mg->addWidget(edWidth, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("Page Height"), media), 1, 2);
    mg->addWidget(edLength, 1, 3);
    mg->addLayout(unitRow, 2, 3);
    layout->addWidget(media);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), page);
    auto* og = new QHBoxLayout(orientation);
    rbPortrait = new QRadioButton(QStringLiteral("Portriat"), orientation);
    rbLandscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
    // Set before the connections below are made; otherwise this first check would already run
    // OrientationChange.
    rbPortrait->setChecked(true);
    og->addWidget(rbPortrait);
    og->addWidget(rbLandscape);
    og->addStretch();
    layout->addWidget(orientation);

    lstStandard = new QListWidget(page);
    lstStandard->setViewMode(QListView::IconMode);
    lstStandard->setIconSize(kSizeIcon);
    lstStandard->setMovement(QListView::Static);
    lstStandard->setResizeMode(QListView::Adjust);
    lstStandard->setGridSize(QSize(56, 58));
    lstStandard->setWrapping(true);
    for (const auto& s : kStandardSizes) {
        auto* item = new QListWidgetItem(sizeIcon(s), QString::fromUtf8(s.name));
        // The item shows the name alone; the text kept here is what lstStandardClick later turns
        // back into a size.
        item->setData(Qt::UserRole, QString::fromStdString(StandardSizeItemText(s)));
        item->setTextAlignment(Qt::AlignHCenter);
        lstStandard->addItem(item);
    }
    lstStandard->setMinimumWidth(kStandardColumns * 56 + 8);
    layout->addWidget(lstStandard, 1);

    // itemClicked comes from the user's clicks and not from setCurrentRow, so ShowMedia can select
    // a row without running this handler.
    connect(lstRollWidth, &QListWidget::itemClicked, this, [this] { lstRollWidthClick(); });
    connect(rbRoll, &QRadioButton::toggled, this, &Tfcustomform::rbRollSheetClick);
    // Just one button of the pair is connected, since both toggle at a switch and a second call
    // would swap the sizes back.
    connect(rbPortrait, &QRadioButton::toggled, this, &Tfcustomform::OrientationChange);
    connect(btnUnitMM, &QToolButton::clicked, this, [this] { UnitClick(false); });
    connect(btnUnitInch, &QToolButton::clicked, this, [this] { UnitClick(true); });
    connect(lstStandard, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstStandardClick(lstStandard->row(item)); });
    return page;
}

QWidget* Tfcustomform::MakeProperties() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProperties"));
    auto* layout = new QVBoxLayout(page);

    auto* inks = new QGroupBox(QStringLiteral("Ink Set"), page);
    auto* ig = new QGridLayout(inks);
    lstInkSet = new QListWidget(inks);
    for (const char* item : kInkSetItems) lstInkSet->addItem(QString::fromUtf8(item));
    lstInkSet->setFixedHeight(5 * 16 + 6);
    // This read-only box, not the list, holds the ink set that ApplyMedia stores, so a number with
    // no list row is still shown and kept.
    spInkSetNumber = unlimitedSpin(inks);
    spInkSetNumber->setReadOnly(true);
    spInkSetNumber->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spInkSetNumber->setFixedWidth(48);
    imgInkSet = new QLabel(inks);
    imgInkSet->setFixedSize(kInkSetPicture);
    cbDotStyle = new QComboBox(inks);
    for (const char* item : kDotStyleItems) cbDotStyle->addItem(QString::fromUtf8(item));
    // Hidden and in no layout, the box still carries DotStyle from ShowMedia to ApplyMedia.
    cbDotStyle->setVisible(false);
    ig->addWidget(lstInkSet, 0, 0, 3, 1);
    ig->addWidget(new QLabel(QStringLiteral("Inkset#"), inks), 0, 1);
    ig->addWidget(spInkSetNumber, 0, 2);
    ig->addWidget(imgInkSet, 1, 1, 1, 2);
    ig->setColumnStretch(0, 1);
    layout->addWidget(inks);

    auto* print = new QGroupBox(QStringLiteral("Printing"), page);
    auto* pg = new QGridLayout(print);
    spPasses = unlimitedSpin(print);
    spXDpi = unlimitedSpin(print);
    spYDpi = unlimitedSpin(print);
    pg->addWidget(new QLabel(QStringLiteral("Passes:"), print), 0, 0);
    pg->addWidget(spPasses, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("X DPI:"), print), 1, 0);
    pg->addWidget(spXDpi, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("Y DPI:"), print), 2, 0);
    pg->addWidget(spYDpi, 2, 1);
    cbUnidirectional = new QCheckBox(QStringLiteral("Unidirectional"), print);
    pg->addWidget(cbUnidirectional, 0, 2);
    btnUpdate = new QPushButton(QStringLiteral("Update"), print);
    pg->addWidget(btnUpdate, 2, 2);
    layout->addWidget(print);

    auto* preset = new QGroupBox(QStringLiteral("Preset"), page);
    auto* prg = new QGridLayout(preset);
    btnDraft = new QPushButton(QStringLiteral("Draft"), preset);
    btnNormal = new QPushButton(QStringLiteral("Normal"), preset);
    btnHiRes = new QPushButton(QStringLiteral("Hi-Res"), preset);
    prg->addWidget(btnDraft, 0, 0);
    prg->addWidget(btnNormal, 0, 1);
    prg->addWidget(btnHiRes, 0, 2);
    auto* note = new QLabel(QStringLiteral("Preset Settings:\r\nSelect one of the preset printing modes above, to "
                                           "automatlically set the recomended items, such as dot style, passes, "
                                           "dpi, etc."),
                            preset);
    note->setWordWrap(true);
    prg->addWidget(note, 1, 0, 1, 3);
    layout->addWidget(preset);
    layout->addStretch();

    connect(btnUpdate, &QPushButton::clicked, this, &Tfcustomform::btnUpdateClick);
    connect(lstInkSet, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstInkSetClick(lstInkSet->row(item)); });
    connect(btnDraft, &QPushButton::clicked, this, [this] { PresetClick("DRAFT"); });
    connect(btnNormal, &QPushButton::clicked, this, [this] { PresetClick("NORMAL"); });
    connect(btnHiRes, &QPushButton::clicked, this, [this] { PresetClick("HIRES"); });
    for (QSpinBox* s : {spPasses, spXDpi, spYDpi}) connect(s, &QSpinBox::valueChanged, this, &Tfcustomform::SpinChange);
    connect(spInkSetNumber, &QSpinBox::valueChanged, this, &Tfcustomform::InkSetNumberChange);
    return page;
}

void Tfcustomform::ShowMedia() {
    // A setValue below that changes a spin box emits valueChanged. Without the flag, SpinChange
    // would have the controls applied right after Passes was set, while the DPI boxes still held
    // their old values, and so overwrite the record being shown.
    UpdatingScope scope(updating_);
    const PluginDataRecord& r = d_.Data;
    lstRollWidth->setCurrentRow(r.RollWidthIndex >= 0 && r.RollWidthIndex < 6 ? r.RollWidthIndex : -1);
    (r.RollMedia ? rbRoll : rbSheet)->setChecked(true);
    cbUnidirectional->setChecked(r.Unidirectional != 0);
    lstInkSet->setCurrentRow(r.InkSet >= 0 && r.InkSet < lstInkSet->count() ? r.InkSet : -1);
    if (lstInkSet->currentRow() < 0) lstInkSet->clearSelection();
    spInkSetNumber->setValue(r.InkSet);
    // setValue emits nothing when the number stays the same, as with ink set 0 in a new box, so
    // the picture is drawn by a direct call.
    InkSetNumberChange();
    // A style outside 0..5 is shown as 0, and the next ApplyMedia then stores 0.
    cbDotStyle->setCurrentIndex(r.DotStyle >= 0 && r.DotStyle < 6 ? r.DotStyle : 0);
    spPasses->setValue(r.Passes);
    spXDpi->setValue(r.XResolution);
    spYDpi->setValue(r.YResolution);
    edWidth->SetValue(r.CustomWidth);
    edLength->SetValue(r.CustomLength);
}

void Tfcustomform::ApplyMedia() {
    PluginDataRecord& r = d_.Data;
    // The fields are stored one by one, so a throw halfway would leave new and old values mixed;
    // the reset in the handler replaces such a mix.
    try {
        r.RollWidthIndex = RollWidthIndexOf(lstRollWidth->currentRow());
        r.RollMedia = rbRoll->isChecked();
        r.Unidirectional = cbUnidirectional->isChecked();
        r.DotStyle = cbDotStyle->currentIndex() < 0 ? 0 : cbDotStyle->currentIndex();
        r.InkSet = spInkSetNumber->value();
        r.Passes = spPasses->value();
        r.XResolution = spXDpi->value();
        r.YResolution = spYDpi->value();
        r.CustomWidth = static_cast<float>(edWidth->Value());
        r.CustomLength = static_cast<float>(edLength->Value());
    } catch (...) {
        // Controls that cannot be read leave the printer fields at their
        // defaults; the user is told why.
        ReportCurrentFailure(d_, platform::MessageKind::Warning);
        ResetPrinterSettings(r);
    }
}

// Choosing a roll width implies roll media: if rbRoll was not yet checked, its toggled signal also
// recolours the length edit. The length becomes 0.
void Tfcustomform::lstRollWidthClick() {
    if (updating_) return;
    rbRoll->setChecked(true);
    edWidth->SetValue(RollWidthOf(lstRollWidth->currentRow()));
    edLength->SetValue(0);
}

void Tfcustomform::rbRollSheetClick() {
    // Roll media needs no length: the edit looks disabled but stays editable.
    QPalette p = edLength->palette();
    // Both colours come from the form's palette and not from the edit's, whose Base may already be
    // changed by an earlier call, so going back to Sheet restores the normal background.
    p.setColor(QPalette::Base,
               rbRoll->isChecked() ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    edLength->setPalette(p);
}

// Swaps the two edits, so 8.5 x 11 becomes 11 x 8.5 and a second switch restores it. ShowMedia and
// ApplyMedia do not handle the orientation buttons; the record sees the orientation just through
// the swapped sizes.
void Tfcustomform::OrientationChange() {
    const double w = edWidth->Value();
    edWidth->SetValue(edLength->Value());
    edLength->SetValue(w);
}

// setChecked does not emit clicked, so this does not call itself again; the constructor's call
// needs it to mark the button. The record is not touched.
void Tfcustomform::UnitClick(bool inches) {
    (inches ? btnUnitInch : btnUnitMM)->setChecked(true);
    const TNumberFormat unit = inches ? TNumberFormat::uin : TNumberFormat::umm;
    edWidth->SetNumberFormat(unit);
    edLength->SetNumberFormat(unit);
}

void Tfcustomform::lstStandardClick(int row) {
    QListWidgetItem* item = lstStandard->item(row);
    if (!item) return;
    const auto size = SizeOfStandardItem(item->data(Qt::UserRole).toString().toStdString(), rbPortrait->isChecked());
    if (!size) return;
    edWidth->SetValue(size->width);
    edLength->SetValue(size->length);
}

// The order matters: showing first would put the record's old values over what the user has
// entered before it was applied.
void Tfcustomform::btnUpdateClick() {
    owner_.ApplySettings();
    owner_.ShowSettings();
}

// The number box is set first because ApplyMedia reads the ink set from it; its change signal also
// draws the new picture.
void Tfcustomform::lstInkSetClick(int row) {
    spInkSetNumber->setValue(row);
    owner_.ApplySettings();
    owner_.ShowSettings();
}

// The preset goes straight into the record. Applying the controls here would write their old
// values over it, so they are just shown again.
void Tfcustomform::PresetClick(const char* mode) {
    SetPrintMode(d_.Data, mode);
    owner_.ShowSettings();
    d_.Ui().beep();
}

// Showing the settings can set these same boxes again; the flag test keeps that from starting
// another apply.
void Tfcustomform::SpinChange() {
    if (updating_) return;
    owner_.ApplySettings();
    owner_.ShowSettings();
}

// A number outside the ink table gives a null image and so an empty label. No flag test is needed,
// as this writes no setting, and ShowMedia relies on it working while the flag is set.
void Tfcustomform::InkSetNumberChange() {
    imgInkSet->setPixmap(QPixmap::fromImage(InkSetPicture(spInkSetNumber->value())));
}

}  // namespace nj4
