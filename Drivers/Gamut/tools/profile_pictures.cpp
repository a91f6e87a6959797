/*
 * Draws the pictures shown beside a profile as plain pixel buffers. ProfilePreviewImage answers
 * from a cached bitmap while that is at least as new as the profile; otherwise it loads the
 * profile into objects of its own, plots both gamuts and tries to store the result. GamutPlot
 * works in two passes: flat marker colours first, then a pass that finds the areas by those exact
 * colours and shades them. The curve picture is sampled by running one ink at a time through
 * ApplyInkCurves, and is not cached.
 */
#include "Drivers/Gamut/tools/profile_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <vector>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/ink_processing.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/tools/picture_drawing.h"
#include "Drivers/Gamut/tools/prv_bitmap_file.h"
#include "platform/atomic_file.h"

namespace nj4 {

namespace {

namespace fs = std::filesystem;
using status::RgbPicture;
using Rgb = status::Rgb;

constexpr double kPlotChromaSpan = 350;  // ac and bc across the whole picture
// The two fills double as markers: GamutPlot finds the pixels to shade by comparing with them, so
// they must differ from each other and from the grid, outline and background colours.
constexpr Rgb kPrinterFill{255, 0, 0};
constexpr Rgb kSourceFill{0, 0, 255};
constexpr Rgb kSourceOutline{0, 0, 128};
constexpr double kPrinterAreaL = 60;
constexpr double kSourceAreaL = 65;
constexpr Rgb kIdentityLine{192, 192, 192};

// Curve colours in drawing order, for the black, cyan, magenta, yellow,
// orange and green inks.
struct CurveDraw {
    int slot;  // 0..7 as ApplyInkCurves takes them: C, M, Y, K, ch4, ch5, ch6, ch7
    Rgb colour;
};
constexpr std::array<CurveDraw, 6> kCurveDraws{{
    {3, {0, 128, 0}},    // black ink
    {0, {255, 0, 0}},    // cyan
    {1, {255, 255, 0}},  // magenta
    {2, {128, 0, 128}},  // yellow
    {4, {0, 255, 255}},  // orange
    {5, {0, 0, 0}},      // green
}};

// Squared chroma is compared, which gives the same order as chroma without a square root; on a tie
// the lower index stays. Rows grow downwards, so bc is subtracted. In a 150 pixel picture ac 70,
// bc 70 gives 150 * 70 / 350 = 30 and thus the point (105, 45).
std::vector<PixelPoint> outline(const GamutGrid& grid, int w, int h) {
    std::vector<PixelPoint> points;
    for (int hue = 0; hue < kGamutSteps; ++hue) {
        const GamutSegment* best = &grid.at(hue, 0);
        for (int e = 1; e < kGamutSteps; ++e) {
            const GamutSegment& s = grid.at(hue, e);
            if (s.ac * s.ac + s.bc * s.bc > best->ac * best->ac + best->bc * best->bc) best = &s;
        }
        points.push_back({int(std::nearbyint(w * best->ac / kPlotChromaSpan)) + w / 2,
                          h / 2 - int(std::nearbyint(h * best->bc / kPlotChromaSpan))});
    }
    return points;
}

// Mixes two parts of the value with one part of white: 0 becomes 85, 100 becomes 151 and 255 stays
// 255. The clamp comes first so that the result fits a byte.
std::uint8_t lightened(int v) { return std::uint8_t((2 * std::clamp(v, 0, 255) + 255) / 3); }

// Reverses the mapping of outline(): x 105 in a picture 150 wide gives (105 - 75) * 350 / 150 = 70
// for ac. Both must use the same span and centre, or the shading would no longer match the
// outlines.
Rgb areaColour(ColorState& colour, double L, int x, int y, int w, int h) {
    const Lab lab{L, (x - w / 2) * kPlotChromaSpan / w, (h / 2 - y) * kPlotChromaSpan / h};
    const auto c = LAB_To_RGB(colour, lab);
    return {lightened(c.r), lightened(c.g), lightened(c.b)};
}

// The extension is replaced rather than appended, so Photo.icm is cached as Photo.PrvBmp.
fs::path cachePath(const fs::path& profile) { return fs::path(profile).replace_extension(kPreviewCacheExtension); }

// Equal times count as fresh. If either time cannot be read, as when no cache exists yet, the
// answer is false and the picture is drawn again.
bool cacheIsFresh(const fs::path& cache, const fs::path& profile) {
    std::error_code e1, e2;
    const auto c = fs::last_write_time(cache, e1);
    const auto p = fs::last_write_time(profile, e2);
    return !e1 && !e2 && c >= p;
}

RgbPicture drawPreview(const fs::path& profile) {
    ProfileState state;
    ColourCore core;
    LoadProfile(state, core, profile.string(), false, 0, profile.parent_path());
    // The plot reads the grids held in core, so it has to be finished before the profile is
    // unloaded.
    RgbPicture plot =
        GamutPlot(core.colour, core.gamut.printer, core.gamut.source, kProfilePictureSize, kProfilePictureSize);
    UnloadProfile(state, core);
    return plot;
}

}  // namespace

status::RgbPicture GamutPlot(ColorState& colour, const GamutGrid& printer, const GamutGrid& source, int w, int h) {
    status::RgbPicture p(w, h, kPictureWhite);
    DrawGrid(p, kPictureGrid);
    const auto printerOutline = outline(printer, w, h);
    const auto sourceOutline = outline(source, w, h);
    // The source gamut is painted second and wins where the two overlap. Its fill also hides parts
    // of the printer outline, which is why that outline is drawn again at the end.
    FillPolygon(p, printerOutline, kPrinterFill);
    DrawPolygon(p, printerOutline, kPictureBlack);
    FillPolygon(p, sourceOutline, kSourceFill);
    DrawPolygon(p, sourceOutline, kSourceOutline);
    DrawPolygon(p, printerOutline, kPictureBlack);
    // Only exact marker colours are replaced, so grid, outlines and background stay. Each pixel is
    // tested once, before its own change.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const status::Rgb c = p.at(x, y);
            if (c == kPrinterFill)
                p.set(x, y, areaColour(colour, kPrinterAreaL, x, y, w, h));
            else if (c == kSourceFill)
                p.set(x, y, areaColour(colour, kSourceAreaL, x, y, w, h));
        }
    return p;
}

std::optional<status::RgbPicture> ProfilePreviewImage(const fs::path& profile) {
    std::error_code ec;
    if (!fs::is_regular_file(profile, ec)) return std::nullopt;
    if (InkTablePathForProfile(profile).empty()) return ReadBitmapFile(profile.parent_path() / kNotFoundPreviewName);
    const fs::path cache = cachePath(profile);
    // A cached picture of another size is ignored and replaced by a new plot.
    if (cacheIsFresh(cache, profile))
        if (auto cached = ReadBitmapFile(cache);
            cached && cached->width() == kProfilePictureSize && cached->height() == kProfilePictureSize)
            return cached;
    status::RgbPicture plot = drawPreview(profile);
    try {
        WriteBitmapFile(cache, plot);
    } catch (const platform::FileWriteError&) {
        // A folder the user cannot write to still shows the picture; it is
        // drawn again next time.
    }
    return plot;
}

status::RgbPicture CurvesImage(const ProfileCurves& curves, int w, int h) {
    status::RgbPicture p(w, h, kButtonFace);
    DrawGrid(p, kPictureGrid);
    // Output runs to the right and input upwards, inside a margin of two pixels: at 150 x 150, (0,
    // 0) lands on (2, 148) and (255, 255) on (148, 2). Multiplying before dividing keeps the
    // integer steps fine.
    auto point = [&](int input, int output) {
        return PixelPoint{2 + (w - 4) * output / 255, h - 2 - input * (h - 4) / 255};
    };
    for (const CurveDraw& draw : kCurveDraws) {
        PixelPoint last{};
        for (int i = 0; i < 256; ++i) {
            // The other seven channels are zero and the array is rebuilt for each input, because
            // ApplyInkCurves leaves its result in the arguments.
            std::array<int, 8> v{};
            v[draw.slot] = i;
            ApplyInkCurves(curves, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            const PixelPoint at = point(i, v[draw.slot]);
            if (i > 0) DrawLine(p, last, at, draw.colour);
            last = at;
        }
    }
    DrawLine(p, point(0, 0), point(255, 255), kIdentityLine);
    DrawFrame(p, kPictureBlack);
    return p;
}

status::RgbPicture ProfileCurvesImage(const fs::path& profile) {
    ProfileCurves curves;
    LoadProfileCurves(curves, profile, 0);
    return CurvesImage(curves, kProfilePictureSize, kProfilePictureSize);
}

// A larger picture is cropped to the fixed size, and around a smaller one the remaining area keeps
// the colour. Only exact white lets the colour through; a nearly white pixel is copied.
void TintPreviewBackground(status::Rgb colour, std::optional<status::RgbPicture>& picture) {
    if (!picture) picture = status::RgbPicture(kProfilePictureSize, kProfilePictureSize, kPictureWhite);
    status::RgbPicture tinted(kProfilePictureSize, kProfilePictureSize, colour);
    const int w = std::min(kProfilePictureSize, picture->width()), h = std::min(kProfilePictureSize, picture->height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const status::Rgb c = picture->at(x, y); !(c == kPictureWhite)) tinted.set(x, y, c);
    DrawFrame(tinted, kPictureBlack);
    picture = std::move(tinted);
}

}  // namespace nj4
