/*
 * Builds the black-generation dialog and keeps its controls, the working block and the graph in
 * step. User input goes through BlackGenEdit into the block, and the graph is then redrawn from
 * the block, not from the controls. Where the block changes by a preset or Reset, LoadControls
 * copies it back into the spins, with loading_ raised to keep their signals from writing to it
 * again.
 */
#include "Drivers/Gamut/tools/black_gen_form.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "Drivers/Gamut/profile/black_gen_presets.h"
#include "Drivers/Gamut/tools/black_gen_graph.h"

namespace nj4 {
namespace {

constexpr int kStripHeight = 12;

QDoubleSpinBox* unitSpin(QWidget* parent) {
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(0.0, 1.0);
    s->setSingleStep(0.05);
    // Two decimals also round what is loaded: 0.333 becomes 0.33 in the spin.
    s->setDecimals(2);
    return s;
}

}  // namespace

// The working block and the curves are held by reference and must outlive the dialog.
Tfblackgen::Tfblackgen(UcrSettings& working, const ProfileCurves& curves, QWidget* parent)
    : QDialog(parent), edit_(working), curves_(curves) {
    setWindowTitle(QStringLiteral("Black Generation Options"));
    setObjectName(QStringLiteral("fblackgen"));

    comboPreset = new QComboBox(this);
    comboPreset->addItem(QStringLiteral("Current Settings"));
    for (const auto& p : kBlackGenPresets) comboPreset->addItem(QString::fromUtf8(p.name));
    spinX1 = unitSpin(this);
    spinX2 = unitSpin(this);
    spinY1 = unitSpin(this);
    spinY2 = unitSpin(this);
    spinMaxInk = new QSpinBox(this);
    // In ink units this is 255 to 1020, from one full ink to four. Qt pulls a loaded value outside
    // the range to the nearer end.
    spinMaxInk->setRange(100, 400);

    auto* controls = new QGridLayout;
    int row = 0;
    const auto add = [&](const char* label, QWidget* w) {
        // The label uses the current row and the next call advances it, so both land side by side.
        controls->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        controls->addWidget(w, row++, 1);
    };
    add("Preset Mode:", comboPreset);
    add("Begin Black Generation at:", spinX1);
    add("Transition up to this Point:", spinX2);
    add("Transition Smoothing:", spinY1);
    add("Black Generation effect:", spinY2);
    add("Maximum Ink Coverage (%)", spinMaxInk);
    // After the last control `row` names the empty row below, which takes the spare height and
    // keeps the controls together at the top.
    controls->setRowStretch(row, 1);

    graph = new QLabel(this);
    graph->setFixedSize(kBlackGenGraphWidth, kBlackGenGraphHeight);
    // Without tracking, Qt sends move events only while a button is held. The label has no signal
    // for them, so the dialog filters its events.
    graph->setMouseTracking(true);
    graph->installEventFilter(this);
    strip = new QLabel(this);
    strip->setFixedSize(kBlackGenGraphWidth, kStripHeight);
    strip->setPixmap(QPixmap::fromImage(BlackGenRampStrip(kBlackGenGraphWidth, kStripHeight)));
    auto* pictures = new QVBoxLayout;
    pictures->setSpacing(2);
    pictures->addWidget(graph);
    pictures->addWidget(strip);

    btnReset = new QPushButton(QStringLiteral("Reset"), this);
    btnAccept = new QPushButton(QStringLiteral("Accept"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnAccept->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch();
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);

    auto* top = new QHBoxLayout;
    top->addLayout(controls);
    top->addLayout(pictures);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);

    // activated comes from a user's choice only, so clearing the combo in SpinChange does not come
    // back as a preset change.
    connect(comboPreset, &QComboBox::activated, this, &Tfblackgen::comboPresetChange);
    for (QDoubleSpinBox* s : {spinX1, spinX2, spinY1, spinY2})
        connect(s, &QDoubleSpinBox::valueChanged, this, &Tfblackgen::SpinChange);
    connect(spinMaxInk, &QSpinBox::valueChanged, this, &Tfblackgen::SpinChange);
    connect(btnReset, &QPushButton::clicked, this, &Tfblackgen::btnResetClick);
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The signals are already connected here, so the first fill relies on loading_ too.
    LoadControls();
    Repaint();
}

void Tfblackgen::LoadControls() {
    // setValue emits valueChanged at once. Without the flag, the first one would make SpinChange
    // store the other spins' old values in the block, and as `u` refers to that block, the lines
    // below would then load those.
    loading_ = true;
    const UcrSettings& u = edit_.working();
    spinX1->setValue(u.X1);
    spinY1->setValue(u.Y1);
    spinX2->setValue(u.X2);
    spinY2->setValue(u.Y2);
    spinMaxInk->setValue(CoveragePercent(u.MaxInk));
    loading_ = false;
}

void Tfblackgen::Repaint() { graph->setPixmap(QPixmap::fromImage(BlackGenWindowGraph(edit_.working(), curves_))); }

void Tfblackgen::comboPresetChange(int item) {
    edit_.ChoosePreset(item);
    LoadControls();
    Repaint();
}

void Tfblackgen::SpinChange() {
    if (loading_) return;
    // One changed spin writes all five values, so the block takes over what the controls show.
    edit_.SetValues(spinX1->value(), spinY1->value(), spinX2->value(), spinY2->value(), spinMaxInk->value());
    // Index -1 leaves the combo blank, as edited values no longer stand for a listed preset.
    comboPreset->setCurrentIndex(-1);
    Repaint();
}

void Tfblackgen::btnResetClick() {
    edit_.Reset();
    LoadControls();
    Repaint();
}

void Tfblackgen::graphMouseMove(int x, int y) { statusBar->showMessage(BlackGenMouseText(x, y)); }

bool Tfblackgen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == graph && event->type() == QEvent::MouseMove) {
        // The position is relative to the graph label, which is what BlackGenMouseText expects.
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        graphMouseMove(p.x(), p.y());
    }
    // The move is observed, not consumed; it goes on to normal handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace nj4
