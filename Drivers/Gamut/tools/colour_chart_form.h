// Tfcolchart, "Custom Color Charts": the user picks a hue (the standard
// colours, the spin edit or the hue bar), sees the chart of the printer
// gamut at that hue in display colours, and with "Print" names it, prints it
// as a Lab picture and saves its colours as a spot colour list. The numbers
// are colour_chart.h; this file draws them.
#pragma once

#include <QDialog>
#include <QImage>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/tools/colour_chart.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace nj4 {

// The size of the printed chart (a pitch of 47, patches of 41 pixels) and
// its resolution: an 8.1 x 10.35 inch page.
inline constexpr int kPrintChartWidth = 810;
inline constexpr int kPrintChartHeight = 1035;
inline constexpr int kPrintChartPixelsPerInch = 100;

// The chart picture: on the screen in display colours on white; for print
// the patches and the white ground in the Lab bytes of LabPictureBytes
// (stored as blue, green, red so that memory reads L, a, b) with black text.
// Returns 32-bit pixels (QImage::Format_RGB32).
QImage BuildColorChart(int width, int height, const std::string& name, bool forPrint, ColorState& colour, double cusp,
                       double hue);

// Prints a chart picture (Lab bytes) at the given pixels per inch.
using ChartPrinter = std::function<void(const QImage& chart, int pixelsPerInch)>;

class HueBar;

class Tfcolchart : public QDialog {
    Q_OBJECT
public:
    // `colour` and `printer` are the profile's colour state and printer
    // gamut; `profile` its file (may be empty); the spot colour lists go
    // under `hostFolder`. Without a printer "Print" prints nothing.
    Tfcolchart(ColorState& colour, const GamutGrid& printer, std::filesystem::path profile,
               std::filesystem::path hostFolder, ChartPrinter print = {}, QWidget* parent = nullptr);

    double hue() const;  // degrees
    void setHue(double degrees);
    int standardColour() const;
    double cusp() const { return cusp_; }
    QString statusText() const;
    const QImage& preview() const { return preview_; }
    // The "Print" button: name, print, save. Questions go through platform::ui().
    void Print();

private:
    void hueChanged();
    void redrawPreview();
    double hueRadians() const;

    ColorState& colour_;
    const GamutGrid& printer_;
    std::filesystem::path profile_, hostFolder_;
    ChartPrinter print_;
    QComboBox* colours_;
    QSpinBox* hueEdit_;
    HueBar* bar_;
    QLabel* chart_;
    QLabel* status_;
    QImage preview_;
    double cusp_ = 0;
    bool updating_ = false;
    friend class HueBar;
};

}  // namespace nj4
