/*
 * Edits the driver's monitor settings through text fields, with bars, a palette box and a list of
 * stored monitors as other ways to fill them. The edits hold what the user has typed: ReadControls
 * copies them into d_.Monitor and LoadControls copies the record back out. Preview, Reset, Apply
 * and a choice from the list all end in applyOrExplain, which either passes the record on to the
 * display model and the soft proof or puts the previous record back. A position in the list
 * doubles as the section number in the file, with section 0 for the current monitor.
 */
#include "Drivers/ui/crtset_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Drivers/plugin/driver.h"
#include "Drivers/ui/monitor_controls.h"
#include "Drivers/ui/updating_controls.h"
#include "Drivers/ui/window_host.h"
#include "platform/ini.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace nj4 {

// A box of alternating black and full-strength rows with a solid patch of
// the bar's level in its middle: where the two look equally bright, the bar
// stands at the display's half-brightness level.
class GammaMatchBox : public QWidget {
public:
    GammaMatchBox(int primary, QWidget* parent) : QWidget(parent), primary_(primary) {
        setFixedSize(kBoxWidth, kBoxHeight);
    }
    void setLevel(int level) {
        level_ = level;
        update();
    }
    int level() const { return level_; }
    QColor colourAt(int level) const {
        // One channel carries the level and the others stay 0: primary 1 at level 128 gives (0,
        // 128, 0).
        return QColor(primary_ == 0 ? level : 0, primary_ == 1 ? level : 0, primary_ == 2 ? level : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor full = colourAt(255);
        // Half of the rows are black and half at full strength, so from a distance the box gives
        // about half the light of the full colour whatever the display's gamma is. That makes it
        // the reference for the patch.
        for (int y = 0; y < height(); ++y) p.fillRect(0, y, width(), 1, y % 2 == 0 ? Qt::black : full);
        // Integer division puts the patch at (100 - 45) / 2 = 27, so it covers pixels 27 to 71 in
        // both directions.
        const QRect patch((width() - kPatchSize) / 2, (height() - kPatchSize) / 2, kPatchSize, kPatchSize);
        p.fillRect(patch, colourAt(level_));
    }

private:
    static constexpr int kBoxWidth = 100, kBoxHeight = 100, kPatchSize = 45;
    int primary_;
    int level_ = 128;
};

namespace {

// The position is the common index of a key, its edit in fields and its value in fieldsOf, so the
// three must change together. Each primary takes four places, which puts the gammas RG, GG and BG
// at 3, 7 and 11.
constexpr const char* kFieldKeys[TFCRTSET::kFieldCount] = {"RX", "RY", "RZ", "RG", "GX", "GY", "GZ", "GG", "BX", "BY",
                                                           "BZ", "BG", "WX", "WY", "WZ", "FX", "FY", "FZ", "FB", "FR"};

// The record's fields in the order of kFieldKeys.
std::array<double*, TFCRTSET::kFieldCount> fieldsOf(MonitorSettings& m) {
    // The pointers lead into m itself: writing through them changes the record, and they hold only
    // while m exists.
    return {&m.red.x,
            &m.red.y,
            &m.red.z,
            &m.redGamma,
            &m.green.x,
            &m.green.y,
            &m.green.z,
            &m.greenGamma,
            &m.blue.x,
            &m.blue.y,
            &m.blue.z,
            &m.blueGamma,
            &m.referenceWhite.x,
            &m.referenceWhite.y,
            &m.referenceWhite.z,
            &m.flareWhite.x,
            &m.flareWhite.y,
            &m.flareWhite.z,
            &m.fieldBrightness,
            &m.flareRatio};
}

// Positions of FB and FR in kFieldKeys; an entry inserted before them shifts both.
constexpr int kFieldBrightness = 18, kFlareRatio = 19;
constexpr int kHeightWithGamma = 600, kHeightWithoutGamma = 385;
constexpr int kFormWidth = 520;
constexpr int kEditWidth = 78;
constexpr int kBarStep = 2;
constexpr const char* kPrimaryNames[3] = {"Red", "Green", "Blue"};

QString text(const std::string& s) { return QString::fromStdString(s); }
std::string text(const QString& s) { return s.toStdString(); }

QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setFixedWidth(kEditWidth);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QToolButton* stepButton(Qt::ArrowType arrow, const char* hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

QSlider* bar(int min, int max, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(min, max);
    return s;
}

// Runs `f` when the user lets go of the bar: the mouse released, or a key or
// click on the groove moved it.
template <class F>
void onEndScroll(QSlider* s, QObject* context, F f) {
    // Covers dragging: the function runs once at the release and not for each position on the way.
    QObject::connect(s, &QSlider::sliderReleased, context, f);
    // Covers keys and clicks on the groove. Qt emits actionTriggered before the new value is set,
    // so the call is queued; run directly, it would still read the old value. SliderMove is left
    // out because a drag already ends in sliderReleased.
    QObject::connect(s, &QSlider::actionTriggered, context, [s, context, f](int action) {
        if (action != QAbstractSlider::SliderMove && !s->isSliderDown())
            QMetaObject::invokeMethod(context, f, Qt::QueuedConnection);
    });
}

}  // namespace

// Builds the controls first and calls FormShow last, because LoadControls writes into the edits,
// bars and sum labels without testing whether they exist.
TFCRTSET::TFCRTSET(Driver& d, QWidget* parent) : QDialog(parent), d_(d), file_(MonitorsFilePath()) {
    setObjectName(QStringLiteral("FCRTSET"));
    setWindowTitle(QStringLiteral("Monitor Calibration Tool"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(6);

    auto* listRow = new QHBoxLayout;
    cbMonitors = new QComboBox(this);
    cbMonitors->setObjectName(QStringLiteral("cbMonitors"));
    btnAddToList = new QToolButton(this);
    btnAddToList->setText(QStringLiteral("+"));
    btnAddToList->setToolTip(QStringLiteral("Add Current to List"));
    btnEditList = new QToolButton(this);
    btnEditList->setText(QStringLiteral("..."));
    btnEditList->setToolTip(QStringLiteral("Edit Current List"));
    listRow->addWidget(new QLabel(QStringLiteral("Standard Monitors"), this));
    listRow->addWidget(cbMonitors, 1);
    listRow->addWidget(btnAddToList);
    listRow->addWidget(btnEditList);
    layout->addLayout(listRow);

    // Must run before buildConditions: its final loop connects the edits present at that moment,
    // and the two created later are connected there.
    layout->addWidget(buildPrimaries());
    layout->addWidget(buildConditions());

    auto* buttons = new QHBoxLayout;
    btnGamma = new QPushButton(QStringLiteral("Gamma"), this);
    btnGamma->setCheckable(true);
    btnGamma->setChecked(true);
    btnPreview = new QPushButton(QStringLiteral("Preview"), this);
    btnReset = new QPushButton(QStringLiteral("Reset"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnApply = new QPushButton(QStringLiteral("Apply"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit would
    // press one of them. With this off, Enter just finishes the edit.
    for (QPushButton* b : {btnGamma, btnPreview, btnReset, btnCancel, btnApply}) b->setAutoDefault(false);
    buttons->addWidget(btnGamma);
    buttons->addStretch();
    for (QPushButton* b : {btnPreview, btnReset, btnCancel, btnApply}) buttons->addWidget(b);
    layout->addLayout(buttons);

    layout->addWidget(buildGammaPanel());
    layout->addStretch();
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the list or adding an entry does not load a stored monitor.
    connect(cbMonitors, &QComboBox::activated, this, &TFCRTSET::cbMonitorsChange);
    connect(btnAddToList, &QToolButton::clicked, this, &TFCRTSET::btnAddToListClick);
    connect(btnEditList, &QToolButton::clicked, this, &TFCRTSET::btnEditListClick);
    connect(btnPreview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(btnReset, &QPushButton::clicked, this, &TFCRTSET::btnResetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFCRTSET::btnCancelClick);
    connect(btnApply, &QPushButton::clicked, this, &TFCRTSET::btnApplyClick);
    connect(btnGamma, &QPushButton::clicked, this, &TFCRTSET::btnGammaClick);

    setFixedSize(kFormWidth, kHeightWithGamma);
    fillMonitorList();
    statusBar->showMessage(QString::fromStdString(file_.string()));
    FormShow();
}

QWidget* TFCRTSET::buildPrimaries() {
    auto* box = new QGroupBox(QStringLiteral("Monitor"), this);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    const char* heads[] = {"X", "Y", "Z", "Gamma"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), box), 0, c + 1, Qt::AlignHCenter);
    // Each row names its first index in fields and the number of edits. Green starts at 4, so its
    // fourth column is field 7, GG. The two whites have three values because they carry no gamma,
    // and the row without a label holds the sums.
    const struct {
        const char* label;
        int firstField;
        int count;
    } rows[] = {{"Red Phosphor", 0, 4}, {"Green Phosphor", 4, 4},   {"Blue Phosphor", 8, 4},
                {nullptr, 0, 0},        {"Reference White", 12, 3}, {"Flare Chromacity", 15, 3}};
    int row = 1;
    for (const auto& r : rows) {
        if (!r.label) {  // the sums of the primaries: the display's own white
            for (int c = 0; c < 3; ++c) {
                sums[c] = new QLabel(box);
                sums[c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                sums[c]->setFixedWidth(kEditWidth);
                sums[c]->setToolTip(QStringLiteral("The display's white: the sum of the three primaries"));
                grid->addWidget(sums[c], row, c + 1);
            }
            ++row;
            continue;
        }
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), box), row, 0);
        for (int c = 0; c < r.count; ++c) {
            QLineEdit* e = numberEdit(box);
            const int i = r.firstField + c;
            e->setObjectName(QString::fromUtf8(kFieldKeys[i]));
            fields[i] = e;
            grid->addWidget(e, row, c + 1);
        }
        ++row;
    }
    // The entries for FB and FR are still null here, hence the test.
    for (QLineEdit* e : fields)
        if (e) connect(e, &QLineEdit::editingFinished, this, [this, e] { FieldExit(e); });
    return box;
}

QWidget* TFCRTSET::buildConditions() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    fields[kFieldBrightness] = numberEdit(box);
    fields[kFieldBrightness]->setObjectName(QStringLiteral("FB"));
    fields[kFlareRatio] = numberEdit(box);
    fields[kFlareRatio]->setObjectName(QStringLiteral("FR"));
    tbBrightness = bar(kBrightnessBarMin, kBrightnessBarMax, box);
    tbFlare = bar(kFlareBarMin, kFlareBarMax, box);
    btnBrightnessLess = stepButton(Qt::LeftArrow, "Less", box);
    btnBrightnessMore = stepButton(Qt::RightArrow, "More", box);
    btnFlareLess = stepButton(Qt::LeftArrow, "Less", box);
    btnFlareMore = stepButton(Qt::RightArrow, "More", box);
    grid->addWidget(new QLabel(QStringLiteral("Field Brightness"), box), 0, 0);
    grid->addWidget(fields[kFieldBrightness], 0, 1);
    grid->addWidget(btnBrightnessLess, 0, 2);
    grid->addWidget(tbBrightness, 0, 3);
    grid->addWidget(btnBrightnessMore, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Flare Ratio"), box), 1, 0);
    grid->addWidget(fields[kFlareRatio], 1, 1);
    grid->addWidget(btnFlareLess, 1, 2);
    grid->addWidget(tbFlare, 1, 3);
    grid->addWidget(btnFlareMore, 1, 4);
    ePalette = numberEdit(box);
    ePalette->setObjectName(QStringLiteral("PALETTELEVEL"));
    cbPalette = new QComboBox(box);
    for (const PaletteChoice& c : kPaletteChoices) cbPalette->addItem(QString::fromUtf8(c.text));
    // With no item selected the placeholder text shows. The box is a shortcut for filling
    // ePalette; ReadControls takes the level from that edit and never from the box.
    cbPalette->setCurrentIndex(-1);
    cbPalette->setPlaceholderText(QStringLiteral("Palette"));
    grid->addWidget(new QLabel(QStringLiteral("Display Palette (# of Colors)"), box), 2, 0);
    grid->addWidget(ePalette, 2, 1);
    grid->addWidget(cbPalette, 2, 3);
    grid->setColumnStretch(3, 1);

    // While a bar moves, valueChanged merely rewrites the text beside it. The costlier preview
    // waits for onEndScroll.
    connect(tbBrightness, &QSlider::valueChanged, this, &TFCRTSET::tbBrightnessChange);
    connect(tbFlare, &QSlider::valueChanged, this, &TFCRTSET::tbFlareChange);
    onEndScroll(tbBrightness, this, [this] { btnPreviewClick(); });
    onEndScroll(tbFlare, this, [this] { btnPreviewClick(); });
    connect(btnBrightnessLess, &QToolButton::clicked, this, [this] { StepBar(tbBrightness, -kBarStep); });
    connect(btnBrightnessMore, &QToolButton::clicked, this, [this] { StepBar(tbBrightness, kBarStep); });
    connect(btnFlareLess, &QToolButton::clicked, this, [this] { StepBar(tbFlare, -kBarStep); });
    connect(btnFlareMore, &QToolButton::clicked, this, [this] { StepBar(tbFlare, kBarStep); });
    connect(cbPalette, &QComboBox::activated, this, &TFCRTSET::cbPaletteChange);
    for (QLineEdit* e : {fields[kFieldBrightness], fields[kFlareRatio], ePalette})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { FieldExit(e); });
    return box;
}

QWidget* TFCRTSET::buildGammaPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Monitor Gamma"), this);
    pnlGamma = panel;
    // A child widget does not fill its background by default; without this the grey set in the
    // palette would not be painted.
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    grey.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(grey);
    auto* row = new QHBoxLayout(panel);
    for (int i = 0; i < 3; ++i) {
        auto* column = new QVBoxLayout;
        gammaBoxes[i] = new GammaMatchBox(i, panel);
        gammaLevels[i] = new QLabel(QStringLiteral("128"), panel);
        gammaLevels[i]->setAlignment(Qt::AlignHCenter);
        gammaBars[i] = bar(kGammaBarMin, kGammaBarMax, panel);
        gammaBars[i]->setObjectName(QString::fromUtf8(kPrimaryNames[i]));
        gammaBars[i]->setToolTip(QStringLiteral("Move until the patch looks as bright as the striped box around it"));
        column->addWidget(gammaBoxes[i], 0, Qt::AlignHCenter);
        column->addWidget(gammaLevels[i]);
        column->addWidget(new QLabel(QString::fromUtf8(kPrimaryNames[i]), panel), 0, Qt::AlignHCenter);
        column->addWidget(gammaBars[i]);
        row->addLayout(column);
        connect(gammaBars[i], &QSlider::valueChanged, this, [this, i] { GammaBarChange(i); });
        // Ending the move writes the gamma edit but starts no preview, unlike the brightness and
        // flare bars.
        onEndScroll(gammaBars[i], this, [this, i] { GammaBarEndScroll(i); });
    }
    return panel;
}

QLineEdit* TFCRTSET::Field(const char* key) const {
    for (int i = 0; i < kFieldCount; ++i)
        if (std::strcmp(kFieldKeys[i], key) == 0) return fields[i];
    // ePalette is not part of fields, so its key is compared apart; a name that matches nothing
    // gives nullptr.
    return key && std::strcmp(key, "PALETTELEVEL") == 0 ? ePalette : nullptr;
}

void TFCRTSET::fillMonitorList() {
    cbMonitors->clear();
    try {
        // A failure while the names are read leaves the list empty, and the form can still be used
        // with the driver's present settings.
        for (const std::string& name : StoredMonitorNames(platform::IniFile(file_))) cbMonitors->addItem(text(name));
    } catch (const std::exception& e) {
        d_.Ui().messageBox(platform::MessageKind::Warning,
                           std::string("The stored monitors could not be read: ") + e.what(), platform::Button::Ok);
    }
    cbMonitors->setCurrentIndex(cbMonitors->count() > 0 ? 0 : -1);
}

void TFCRTSET::FormShow() {
    // Keeps the record that Reset and Cancel return to. It must be taken before the first preview,
    // and a later call would move that point to the settings then in use.
    openedWith_ = d_.Monitor;
    LoadControls();
}

void TFCRTSET::LoadControls() {
    UpdatingScope scope(loading_);
    auto values = fieldsOf(d_.Monitor);
    for (int i = 0; i < kFieldCount; ++i) fields[i]->setText(text(MonitorFixedText(*values[i])));
    ePalette->setText(QString::number(d_.Monitor.paletteLevel));
    showSums();
    const double gammas[3] = {d_.Monitor.redGamma, d_.Monitor.greenGamma, d_.Monitor.blueGamma};
    // Setting a gamma bar refreshes its patch and number but not the gamma edit, which is written
    // at the end of a user's scroll. The stored gammas shown above therefore stay unrounded by the
    // bar.
    for (int i = 0; i < 3; ++i) gammaBars[i]->setValue(GammaBarPosition(gammas[i]));
    tbBrightness->setValue(BrightnessBarPosition(d_.Monitor.fieldBrightness));
    tbFlare->setValue(FlareBarPosition(d_.Monitor.flareRatio));
    // The bars moved their edits; show the stored values, not the bars' rounding.
    fields[kFieldBrightness]->setText(text(MonitorFixedText(d_.Monitor.fieldBrightness)));
    fields[kFlareRatio]->setText(text(MonitorFixedText(d_.Monitor.flareRatio)));
}

// Adds up the record and not the edits, so the sums follow typed values only after a preview has
// accepted them. It runs again whenever the record is loaded or applied.
void TFCRTSET::showSums() {
    const MonitorSettings& m = d_.Monitor;
    const double s[3] = {m.red.x + m.green.x + m.blue.x, m.red.y + m.green.y + m.blue.y,
                         m.red.z + m.green.z + m.blue.z};
    for (int c = 0; c < 3; ++c) sums[c]->setText(text(MonitorFixedText(s[c])));
}

// Overwrites the driver's record without checking it, so the caller must keep a copy beforehand
// and let applyOrExplain judge the result. The description has no edit here and keeps its value.
void TFCRTSET::ReadControls() {
    auto values = fieldsOf(d_.Monitor);
    for (int i = 0; i < kFieldCount; ++i) *values[i] = MonitorEditNumber(text(fields[i]->text()));
    d_.Monitor.paletteLevel = MonitorPaletteLevel(text(ePalette->text()));
    // Shows the level that was actually taken, which may differ from the typed text.
    ePalette->setText(QString::number(d_.Monitor.paletteLevel));
}

// Expects the new values already in d_.Monitor and a separate copy of the old ones in previous.
// The check comes before the display model is touched, so on a problem restoring the record is
// enough. The edits are left alone, which lets the user correct the rejected entry. The result
// tells callers whether they may go on to store.
bool TFCRTSET::applyOrExplain(const MonitorSettings& previous) {
    if (const std::string problem = MonitorSettingsProblem(d_.Monitor); !problem.empty()) {
        d_.Monitor = previous;
        d_.Ui().messageBox(platform::MessageKind::Warning, problem + " The display keeps the settings it had.",
                           platform::Button::Ok);
        return false;
    }
    // The display model comes first because the remapping below works from d_.Colour. The callback
    // comes last, so the caller repaints with the new palette.
    ApplyMonitorSettings(d_.Monitor, d_.Colour->colour, d_.Preview.PaletteSize);
    if (d_.Preview.hasPicture()) RemapPreviewPalette(d_.Preview, *d_.Colour);
    showSums();
    // The function may be empty, and calling an empty std::function throws.
    if (PreviewChanged) PreviewChanged();
    return true;
}

bool TFCRTSET::btnPreviewClick() {
    // Has to be copied before ReadControls overwrites the record.
    const MonitorSettings previous = d_.Monitor;
    ReadControls();
    return applyOrExplain(previous);
}

void TFCRTSET::cbMonitorsChange(int item) {
    // An index of -1 stands for no selection and has no section.
    if (item < 0) return;
    const MonitorSettings previous = d_.Monitor;
    try {
        ReadMonitorSection(platform::IniFile(file_), MonitorSectionName(item), d_.Monitor);
    } catch (const std::exception& e) {
        d_.Ui().messageBox(platform::MessageKind::Warning,
                           std::string("The stored monitor could not be read: ") + e.what(), platform::Button::Ok);
        return;
    }
    // The edits are refilled after the stored monitor was accepted; if it is refused they keep
    // what they showed.
    if (applyOrExplain(previous)) LoadControls();
}

// Reports a failure to the user and then throws it on. The callers' catch blocks therefore just
// stop, and a second message there would repeat the first.
void TFCRTSET::storeSection(int section) {
    try {
        platform::IniFile ini(file_);
        WriteMonitorSection(ini, MonitorSectionName(section), d_.Monitor);
        ini.save();
    } catch (const std::exception& e) {
        d_.Ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
        throw;
    }
}

void TFCRTSET::btnAddToListClick() {
    const int count = cbMonitors->count();
    const int selected = cbMonitors->currentIndex();
    // Entry 0 is the current monitor, not a named one, so it counts as no selection and gives an
    // empty text.
    const std::string selectedText = selected > 0 ? text(cbMonitors->itemText(selected)) : std::string();
    const auto answer = d_.Ui().inputBox("Add Settings to List", "Please enter a Description for this Monitor",
                                         ProposedMonitorName(count, selected, selectedText));
    // A cancelled box gives no answer and an emptied one an empty string; both end the action
    // before anything has changed.
    if (!answer || answer->empty()) return;
    // Shortened before the section is looked up, so the choice is made for the name as it will be
    // stored.
    const std::string name = answer->substr(0, kMonitorDescriptionLength);
    const int section = MonitorEntrySection(name, count, selected, selectedText);
    // Reads and checks the edits, so values typed since the last preview are stored too and
    // refused ones never reach the file. The description is set afterwards, which leaves it
    // unchanged on a refusal.
    if (!btnPreviewClick()) return;
    d_.Monitor.description = name;
    try {
        storeSection(section);
    } catch (const std::exception&) {
        return;
    }
    // A section equal to the old count is a new one. With entries 0 to 2 the count is 3, and both
    // the section and the new list position become 3. Any other section is already in the list.
    if (section == count) {
        cbMonitors->addItem(text(name));
        cbMonitors->setCurrentIndex(count);
    }
}

void TFCRTSET::btnEditListClick() {
    // The list is filled once, in the constructor, so names changed in the other program do not
    // show up in it here. Choosing an entry does read the file again.
    if (!platform::openDocument(file_.string()))
        d_.Ui().messageBox(platform::MessageKind::Warning,
                           "No program could be started to edit " + file_.string() + ".", platform::Button::Ok);
}

// The order matters: btnPreviewClick reads the edits, so without LoadControls before it the
// abandoned values would be applied again over the restored record.
void TFCRTSET::btnResetClick() {
    d_.Monitor = openedWith_;
    LoadControls();
    btnPreviewClick();
}

void TFCRTSET::btnCancelClick() {
    // Earlier previews have already changed the driver's record, the display model and the proof,
    // so closing alone would leave them in place.
    btnResetClick();
    done(QDialog::Rejected);
}

void TFCRTSET::btnApplyClick() {
    if (d_.Ui().messageBox(platform::MessageKind::Confirmation, "Record changes to Settings?",
                           platform::Button::Yes | platform::Button::No) != platform::Button::Yes)
        return;
    // Applies what is in the edits now, whether or not Preview was pressed. If it is refused, the
    // form stays open and nothing is stored.
    if (!btnPreviewClick()) return;
    d_.Monitor.description = "Current";
    try {
        // Section 0 is rewritten by each Apply; named monitors in the other sections are reached
        // through btnAddToListClick.
        storeSection(0);
    } catch (const std::exception&) {
        return;
    }
    applied_ = true;
    accept();
}

void TFCRTSET::cbPaletteChange(int item) {
    // Fills in the text and nothing more; the level takes effect with the next preview.
    if (item >= 0 && item < int(kPaletteChoices.size()))
        ePalette->setText(QString::number(kPaletteChoices[item].level));
}

void TFCRTSET::btnGammaClick() {
    const bool shown = btnGamma->isChecked();
    pnlGamma->setVisible(shown);
    // The form has a fixed size, so hiding the panel would leave a gap unless the height went from
    // 600 to 385 with it.
    setFixedHeight(shown ? kHeightWithGamma : kHeightWithoutGamma);
}

void TFCRTSET::GammaBarChange(int primary) {
    const int level = gammaBars[primary]->value();
    gammaBoxes[primary]->setLevel(level);
    gammaLevels[primary]->setText(QString::number(level));
}

void TFCRTSET::GammaBarEndScroll(int primary) {
    // The gamma is the fourth of a primary's four fields: red 0 gives 3, green 1 gives 7 and blue
    // 2 gives 11.
    fields[4 * primary + 3]->setText(text(MonitorFixedText(GammaFromBar(gammaBars[primary]->value()))));
}

void TFCRTSET::tbBrightnessChange() {
    char buf[32];
    // Writes whole numbers while the bar moves. LoadControls uses MonitorFixedText for the same
    // edit, which is why it sets the text again after moving the bar.
    std::snprintf(buf, sizeof buf, "%.0f", BrightnessFromBar(tbBrightness->value()));
    fields[kFieldBrightness]->setText(QString::fromUtf8(buf));
}

void TFCRTSET::tbFlareChange() { fields[kFlareRatio]->setText(text(MonitorFixedText(FlareFromBar(tbFlare->value())))); }

void TFCRTSET::StepBar(QSlider* bar, int step) {
    const int position = bar->value();
    // Stops short of the ends, without a beep. Downwards, 2 still moves to 0 but 1 stays; upwards
    // with a maximum of 100, 96 moves to 98 but 97 stays.
    if (step < 0 ? position < kBarStep : position + 3 >= bar->maximum()) return;
    d_.Ui().beep();
    // The change handler rewrites the edit at once, so the preview that follows reads the new
    // value. setValue triggers no end of scroll, hence the direct call.
    bar->setValue(position + step);
    btnPreviewClick();
}

// Replaces the typed text with the number as it was understood, so the user sees what a preview
// would use. The record itself is not changed.
void TFCRTSET::FieldExit(QLineEdit* edit) {
    if (edit == ePalette)
        edit->setText(QString::number(MonitorPaletteLevel(text(edit->text()))));
    else
        edit->setText(text(MonitorFixedText(MonitorEditNumber(text(edit->text())))));
}

void TFCRTSET::keyPressEvent(QKeyEvent* event) {
    // QDialog answers Escape with reject(), which would close the form without undoing the
    // previews.
    if (event->key() == Qt::Key_Escape) {
        btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EditMonitorSettings(Driver& d, QWidget* parent, std::function<void()> previewChanged) {
    if (!ui::WindowsAvailable()) return false;
    const MonitorSettings before = d.Monitor;
    TFCRTSET form(d, parent);
    // Can be set after construction because the constructor only loads the controls and applies
    // nothing.
    form.PreviewChanged = std::move(previewChanged);
    ui::RunModal(form);
    // The comparison catches a form closed after a preview. Applied() is asked as well, so storing
    // counts even when the values match those from before.
    return form.Applied() || !(d.Monitor == before);
}

}  // namespace nj4
