/*
 * Draws black-generation settings as images, setting each pixel itself. For a column's grey level
 * both graphs take the black amount from GcrAmount, send it through the ink curves with MixedBlack
 * and plot the resulting inks. BlackGenWindowGraph uses one pixel per level, BlackGenGraph scales
 * the same curves to a given size. Dark is on the left, and as image rows count downwards, amounts
 * are subtracted from the bottom.
 */
#include "Drivers/Gamut/tools/black_gen_graph.h"

#include <cmath>
#include <cstdlib>

#include "Drivers/Gamut/profile/ink_processing.h"

namespace nj4 {
namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kCurveGrey = qRgb(128, 128, 128);
constexpr QRgb kBeforeX1 = qRgb(230, 255, 255);
constexpr QRgb kBeyondX2 = qRgb(255, 255, 230);
constexpr QRgb kWindowGrid = qRgb(192, 192, 192);
constexpr QRgb kWindowYellow = qRgb(150, 150, 0);
constexpr QRgb kMagenta = qRgb(255, 0, 200);
constexpr QRgb kCyan = qRgb(0, 128, 255);
constexpr QRgb kPictureBack = qRgb(192, 192, 192);
constexpr QRgb kPictureGrid = qRgb(175, 175, 175);
constexpr QRgb kPictureMiddleGrid = qRgb(164, 164, 164);
constexpr QRgb kPictureYellow = qRgb(170, 170, 0);

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int roundInt(double v) { return static_cast<int>(std::nearbyint(v)); }

// Pixel drawing with clipping; lines by Bresenham, so every pixel is known.
class Canvas {
public:
    Canvas(int w, int h, QRgb fill) : image_(w, h, QImage::Format_RGB888) { image_.fill(fill); }
    void dot(int x, int y, QRgb c) {
        // Clipping here lets lines, rectangles and curves run past the edges without checks of
        // their own.
        if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) image_.setPixel(x, y, c);
    }
    void line(int x0, int y0, int x1, int y1, QRgb c, int penWidth = 1) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        // dy is negative, so one error term steers both axes. From (0,0) to (3,1) it starts at 2
        // and draws (0,0), (1,0), (2,1), (3,1).
        for (int err = dx + dy;;) {
            // The pen widens to the right only, so a flat line gets no thicker.
            for (int p = 0; p < penWidth; ++p) dot(x0 + p, y0, c);
            // Tested after drawing, so a line whose ends coincide still leaves its dot.
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void fillRect(int x0, int y0, int x1, int y1, QRgb c)  // inclusive corners
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) dot(x, y, c);
    }
    void dottedVertical(int x, QRgb c) {
        for (int y = 0; y < image_.height(); y += 2) dot(x, y, c);
    }
    // Connects the points (x, ys[x]) of a curve.
    void curve(const std::vector<int>& ys, QRgb c, int penWidth = 1, int xStep = 1) {
        // Starts at the second point; an empty or one-point list draws nothing.
        for (std::size_t i = 1; i < ys.size(); ++i)
            line(int(i - 1) * xStep, ys[i - 1], int(i) * xStep, ys[i], c, penWidth);
    }
    // A member is not moved out by a plain return. The canvas is finished after this call.
    QImage take() { return std::move(image_); }

private:
    QImage image_;
};

struct InkValues {
    int C = 0, M = 0, Y = 0, K = 0;
};

// The inks that black amount `k` becomes through the curves.
InkValues MixedBlack(const ProfileCurves& curves, int k) {
    // MixBlack changes these in place: K carries the amount in and holds what remains black
    // afterwards.
    InkValues v{0, 0, 0, k};
    MixBlack(curves, v.C, v.M, v.Y, v.K);
    return v;
}

}  // namespace

QImage BlackGenWindowGraph(const UcrSettings& ucr, const ProfileCurves& curves) {
    constexpr int kSpan = 255;
    Canvas c(kBlackGenGraphWidth, kBlackGenGraphHeight, kWhite);
    const int x1 = roundInt(ucr.X1 * kSpan), x2 = roundInt(ucr.X2 * kSpan);
    // With X1 at 0 the right edge is -1 and nothing is filled.
    c.fillRect(0, 0, x1 - 1, kBlackGenGraphHeight - 1, kBeforeX1);
    c.fillRect(x2, kSpan - roundInt(ucr.Y2 * kSpan), kBlackGenGraphWidth - 1, kBlackGenGraphHeight - 1, kBeyondX2);
    for (int i = 1; i <= 9; ++i) {
        const int g = kSpan * i / 10;
        c.line(g, 0, g, kBlackGenGraphHeight - 1, kWindowGrid);
        c.line(0, g, kBlackGenGraphWidth - 1, g, kWindowGrid);
    }
    c.dottedVertical(x1, kBlack);
    c.dottedVertical(x2, kBlack);

    std::vector<int> gcr, yellow, magenta, cyan, black;
    for (int i = 0; i <= kSpan; ++i) {
        gcr.push_back(kSpan - roundInt(GcrAmount(ucr, i / double(kSpan)) * kSpan));
        // The column's darkness is 255 - i, and GcrAmount gives the share of it made with black:
        // at i = 55 a share of 0.5 gives 100.
        const int a = roundInt(GcrAmount(ucr, i / double(kSpan)) * (kSpan - i));
        const InkValues v = MixedBlack(curves, a);
        yellow.push_back(kSpan - v.Y);
        magenta.push_back(kSpan - v.M);
        cyan.push_back(kSpan - v.C);
        // Height above the base is K plus the darkness not handed to black. With i = 55, a = 100
        // and K = 60 the row is 95, a height of 160; if K equalled a, the curve would be the plain
        // diagonal.
        black.push_back(i + a - v.K);
    }
    c.curve(gcr, kCurveGrey);
    c.curve(yellow, kWindowYellow);
    c.curve(magenta, kMagenta);
    c.curve(cyan, kCyan);
    // Drawn last and two pixels wide, so black stays visible where curves overlap.
    c.curve(black, kBlack, 2);
    return c.take();
}

QImage BlackGenGraph(int width, int height, const UcrSettings& ucr, const ProfileCurves& curves) {
    // Returns a null image, which also keeps the divisions by width below from meeting zero.
    if (width <= 0 || height <= 0) return {};
    Canvas c(width, height, kPictureBack);
    for (int i = 1; i <= 9; ++i) {
        const QRgb grid = i == 5 ? kPictureMiddleGrid : kPictureGrid;
        c.line(width * i / 10, 0, width * i / 10, height - 1, grid);
        c.line(0, height * i / 10, width - 1, height * i / 10, grid);
    }
    c.line(0, 0, width - 1, 0, kBlack);
    c.line(0, height - 1, width - 1, height - 1, kBlack);
    c.line(0, 0, 0, height - 1, kBlack);
    c.line(width - 1, 0, width - 1, height - 1, kBlack);

    std::vector<int> gcr, yellow, magenta, cyan, black;
    // 255 maps to row 0. Zero maps to row `height`, one past the image, where Canvas drops it.
    const auto row = [height](int value) { return height - height * value / 255; };
    for (int i = 0; i <= width; ++i) {
        gcr.push_back(height - roundInt(GcrAmount(ucr, i / double(width)) * height));
        // Turns the column into a 0 to 255 level: at width 510, column 102 is level 51.
        const double d = i * 255.0 / width;
        const int e = roundInt(GcrAmount(ucr, d / 255) * (255 - d));
        const InkValues v = MixedBlack(curves, e);
        yellow.push_back(row(v.Y));
        magenta.push_back(row(v.M));
        cyan.push_back(row(v.C));
        // The same black curve as in the window graph, as a height: 60 - 55 - 100 + 255 = 160.
        black.push_back(row(v.K - roundInt(d) - e + 255));
    }
    c.curve(gcr, kCurveGrey);
    c.dottedVertical(roundInt(width * ucr.X1), kBlack);
    c.dottedVertical(roundInt(width * ucr.X2), kBlack);
    c.curve(yellow, kPictureYellow);
    c.curve(magenta, kMagenta);
    c.curve(cyan, kCyan);
    c.curve(black, kBlack, 2);
    return c.take();
}

QImage BlackGenRampStrip(int width, int height) {
    QImage strip(width, height, QImage::Format_RGB888);
    for (int a = 0; a < width; ++a) {
        // Runs from black at the left to just under white: at width 256 the last column is 254.
        const int g = a * 255 / width;
        for (int y = 0; y < height; ++y) strip.setPixel(a, y, qRgb(g, g, g));
    }
    return strip;
}

QString BlackGenMouseText(int x, int y) {
    // Both axes are turned round, since 0 is full ink: 0 reads 100.00, 51 reads 80.00 and 255
    // reads 0.00. The percent sign is passed as an argument, so the format needs no escape.
    return QString::asprintf("Black Channel Value: %.2f%s  Ink Value: %.2f%s", (255 - x) / 2.55, "%", (255 - y) / 2.55,
                             "%");
}

}  // namespace nj4
