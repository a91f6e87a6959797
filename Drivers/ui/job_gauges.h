// The gauges of the job windows: a bar filled to a percentage in a colour,
// and a needle dial from 0 to 100.
#pragma once

#include <QColor>
#include <QWidget>

namespace nj4::ui {

class BarGauge : public QWidget {
public:
    BarGauge(QColor colour, Qt::Orientation orientation, QWidget* parent = nullptr);
    // Clamped to 0..100.
    void setValue(int percent);
    int value() const { return value_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
    Qt::Orientation orientation_;
    int value_ = 0;
};

class NeedleGauge : public QWidget {
public:
    explicit NeedleGauge(QWidget* parent = nullptr);
    void setValue(int percent);
    int value() const { return value_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int value_ = 0;
};

}  // namespace nj4::ui
