/*
 * Drives the colour chart window over a spherical printer gamut and checks its hue selection, its
 * preview and its printing. A hue set by spin box, list or hue bar selects the nearest standard
 * colour and redraws the chart. Print asks for a name, then whether to print, then whether to save
 * the list, and the scripted answers must be queued in that order. Printing goes to a callback
 * that records the chart, while lists go to files under a temporary host folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "Drivers/Gamut/tools/colour_chart_form.h"
#include "platform/file_read.h"
#include "tests/Gamut/gamut_fixtures.h"
#include "tests/support/qt_window_test.h"

namespace nj4 {
namespace {

using platform::Button;

struct ColourChartForm : ::testing::Test {
    test::WindowTest w;
    ColorState colour;
    GamutGrid printer = test::SphereGrid(40);
    test::TempDir host;
    int printed = 0;
    QImage printedChart;
    int printedPpi = 0;
    // The form comes last because it is built from the members above and its callback writes to
    // them. The callback counts and keeps the chart instead of printing it.
    Tfcolchart form{colour, printer, "/profiles/Glossy.ini", host.path(), [this](const QImage& chart, int ppi) {
                        ++printed;
                        printedChart = chart;
                        printedPpi = ppi;
                    }};
    // Only builds the path. A test that expects a saved list has to create the ColorCharts folder
    // itself.
    std::filesystem::path listFile(const std::string& name) const {
        return host.path() / "Profiles" / "ColorCharts" / (name + ".ini");
    }
};

TEST_F(ColourChartForm, TheHueSelectsTheNearestStandardColourAndRedrawsTheChart) {
    EXPECT_EQ(form.standardColour(), 0);  // Maroon for hue 0
    // The cusp is computed from the same gamut, so the expected text follows the grid and no
    // chroma is written into the test.
    const double cusp = MaxChromaAtHue(printer, 0);
    char status[64];
    std::snprintf(status, sizeof status, "Maroon (0)  Cusp C*=%.0f", cusp);
    EXPECT_EQ(form.statusText().toStdString(), status);

    form.findChild<QSpinBox*>("hueAngle")->setValue(180);
    EXPECT_STREQ(kStandardColours[std::size_t(form.standardColour())].name, "Cyan");
    EXPECT_TRUE(form.statusText().startsWith("Cyan (180)"));

    auto* colours = form.findChild<QComboBox*>("standardColors");
    // setCurrentIndex does not send activated, so the signal is emitted as if the user had chosen
    // the item.
    colours->setCurrentIndex(9);
    emit colours->activated(9);  // Blue
    EXPECT_EQ(form.hue(), 263);
    EXPECT_EQ(form.standardColour(), 9);
}

TEST_F(ColourChartForm, ThePreviewShowsEachPatchInItsDisplayColour) {
    form.setHue(100);
    const QImage& chart = form.preview();
    ASSERT_EQ(chart.size(), QSize(303, 383));
    const ChartLayout layout(303);
    const double hue = 100 * 3.14159265358979323846 / 180;
    for (const auto& [row, column] : {std::pair{0, 0}, {19, 15}, {10, 3}}) {
        const Rgb c = ChartPatchAt(colour, form.cusp(), hue, row, column).display;
        // Samples seven pixels inside the patch, clear of its border. The check after the loop
        // looks just past a patch, where the gap must be white.
        EXPECT_EQ(chart.pixel(layout.patchX(column) + 7, layout.patchY(row) + 7), qRgb(c.r, c.g, c.b))
            << row << "," << column;
    }
    EXPECT_EQ(chart.pixel(layout.patchX(0) + layout.patch + 1, layout.patchY(0) + 2), qRgb(255, 255, 255));
}

TEST_F(ColourChartForm, DraggingOnTheHueBarPicksTheHueUnderThePointer) {
    QWidget* bar = form.findChild<QWidget*>("hueBar");
    ASSERT_NE(bar, nullptr);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(160, 10));
    // 160 * 360 / 319 is 180.6, so hue 181. The bar's last column, 318, gives 358.9 and so 359.
    EXPECT_EQ(form.hue(), std::lround(160 * 360.0 / 319));
    // Qt reports no changed button for a move, only those held down, so the left button is passed
    // as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 10), bar->mapToGlobal(QPointF(500, 10)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(form.hue(), std::lround(318 * 360.0 / 319));  // clamped to the bar
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(318, 10));
    // 359 is one degree from Maroon at 0, so the nearest colour must be sought around the circle.
    EXPECT_TRUE(form.statusText().startsWith("Maroon (359)"));
}

TEST_F(ColourChartForm, PrintNamesPrintsTheLabChartAndSavesItsList) {
    // The save succeeds only if this folder exists. The next test leaves it out to make the save
    // fail.
    std::filesystem::create_directories(listFile("x").parent_path());
    form.setHue(30);
    w.ui->pushText(std::nullopt);  // a cancelled prompt keeps the proposed name
    w.ui->pushAnswer(Button::Yes);
    w.ui->pushAnswer(Button::Yes);
    form.findChild<QPushButton*>("print")->click();

    ASSERT_EQ(w.ui->questions().size(), 3u);
    EXPECT_EQ(w.ui->questions()[0].text,
              "Specify Color Chart Name: Please enter a unique name to identify this chart.\r\rNote: The name should "
              "be a valid DOS filename.");
    EXPECT_EQ(w.ui->questions()[1].text, "Print this Color Chart?");
    EXPECT_EQ(w.ui->questions()[2].text, "Save Colors as Spot Color List?");
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(printedPpi, 100);
    ASSERT_EQ(printedChart.size(), QSize(810, 1035));
    // Memory order L, a, b in each patch, white ground as L 100.
    const ChartLayout layout(810);
    const double hue = 30 * 3.14159265358979323846 / 180;
    const auto bytes = LabPictureBytes(ChartPatchAt(colour, form.cusp(), hue, 5, 9).lab);
    // The bytes are read in memory order, four to a pixel, because pixel() would return them as
    // red, green and blue.
    const auto* pixel = printedChart.constScanLine(layout.patchY(5) + 20) + 4 * (layout.patchX(9) + 20);
    EXPECT_EQ(pixel[0], bytes[0]);
    EXPECT_EQ(pixel[1], bytes[1]);
    EXPECT_EQ(pixel[2], bytes[2]);
    // White is stored as L 255, a 128, b 128. In Qt's 32-bit RGB layout on a little-endian machine
    // the first byte is blue, so it reads as 128, 128, 255.
    EXPECT_EQ(printedChart.pixel(2, printedChart.height() - 2), qRgb(128, 128, 255));

    const std::string text = platform::readRegularFile(listFile("Glossy_Red_(30)"), platform::kIniFileLimit);
    EXPECT_EQ(text.rfind("[ColorChart Info]\r\nChartName=Glossy_Red_(30)\r\n[Colors]\r\nA1=", 0), 0u);
    // Two section headers, the name line and one line for each patch.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + kChartPatches);
}

TEST_F(ColourChartForm, PrintStopsAtAnEmptiedNameAndReportsAListThatCannotBeSaved) {
    w.ui->pushText("");
    // An empty name ends the command after its first question, unlike a cancelled prompt, which
    // keeps the proposed name.
    form.Print();
    EXPECT_EQ(w.ui->questions().size(), 1u);

    w.ui->clear();
    w.ui->pushText("mine");
    w.ui->pushAnswer(Button::No);
    w.ui->pushAnswer(Button::Yes);
    form.Print();
    // Answering No to printing still leads to the question about saving. The fourth message is the
    // report of the failed save.
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(w.ui->questions().size(), 4u);
    EXPECT_EQ(w.ui->questions()[3].text, "Unable to Save File!\r\r" + listFile("mine").string());
    EXPECT_FALSE(std::filesystem::exists(listFile("mine").parent_path()));

    w.ui->clear();
    w.ui->pushText("../mine");
    w.ui->pushAnswer(Button::No);
    w.ui->pushAnswer(Button::Yes);
    form.Print();
    ASSERT_EQ(w.ui->questions().size(), 4u);
    EXPECT_EQ(w.ui->questions()[3].text.rfind("Unable to Save File!\r\r", 0), 0u);
    // From the ColorCharts folder, ../mine.ini would be this path, so no list may appear here.
    EXPECT_FALSE(std::filesystem::exists(host.path() / "Profiles" / "mine.ini"));
}

}  // namespace
}  // namespace nj4
