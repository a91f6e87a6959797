// The palette preview of the gamut-mapping tools: a picture reduced once to
// a palette of at most a few thousand colours with one palette index per
// pixel, so that a change of the working GmaSettings maps only the palette.
// Also the Lab pictures used for printing samples.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Drivers/Gamut/color_types.h"
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/colour_picture.h"

namespace nj4 {

// The palette size the preview uses when none is asked for, and the one at
// load; the monitor settings choose within the range.
inline constexpr int kDefaultPaletteSize = 1000;
inline constexpr int kMinPaletteSize = 500;
inline constexpr int kMaxPaletteSize = 2000;
// Entries before the quantizer's colours: pure red, then black.
inline constexpr int kFixedPaletteEntries = 2;
// The sample print sheet at load, in thousandths of the settings' unit.
inline constexpr std::int32_t kDefaultMediaWidth = 200000;
inline constexpr std::int32_t kDefaultMediaLength = 290000;

struct PreviewPaletteEntry {
    std::uint8_t source[3] = {};   // R, G, B of the picture's colour
    std::uint8_t display[3] = {};  // R, G, B shown on the calibrated display
    Jab sourceJab;
    Jab mappedJab;
    std::int32_t Index = 0;     // the entry's own position
    std::int32_t distance = 0;  // scratch
};

struct PreviewState {
    std::vector<PreviewPaletteEntry> palette;
    std::vector<std::int32_t> indices;  // row by row
    int width = 0;
    int height = 0;
    int PaletteSize = kDefaultPaletteSize;
    std::int32_t mediaWidth = kDefaultMediaWidth;
    std::int32_t mediaLength = kDefaultMediaLength;

    bool hasPicture() const { return !palette.empty() && !indices.empty(); }
};

// The size a w x h picture gets inside maxW x maxH: scaled down by the single
// precision factor min(maxW / w, maxH / h) when it does not fit, else kept.
void FitPreviewSize(int w, int h, int maxW, int maxH, int& outW, int& outH);
// Area-averaged resample to w x h in 1/256-pixel units; every target pixel
// starts with white at weight 1.
ColourPicture ResamplePicture(const ColourPicture& picture, int w, int h);

// Fits, resamples and indexes the picture with the state's PaletteSize.
void SetPreviewImage(PreviewState& p, const ColorState& colour, const ColourPicture& picture, int maxW, int maxH);
// ClearPreview, BuildPreviewPalette (colours, 500 when 0), IndexPreviewImage.
void BuildPreview(PreviewState& p, const ColorState& colour, const ColourPicture& picture, int colours);
void ClearPreview(PreviewState& p);
// Octree palette of n colours (depth 6) after red and black; source JAB per
// entry, display colour = its own colour.
void BuildPreviewPalette(PreviewState& p, const ColorState& colour, const ColourPicture& picture, int n);
// Palette index per pixel with serpentine Floyd-Steinberg error diffusion
// over per-cell candidate lists.
void IndexPreviewImage(PreviewState& p, const ColourPicture& picture);
// The candidate entries of each of the 10 x 10 x 10 RGB cells (cell index
// (r * 10 + g) * 10 + b), built from the palette.
std::vector<std::vector<std::int32_t>> PreviewCandidateCells(const std::vector<PreviewPaletteEntry>& palette);

// After a change of the working GmaSettings: AdjustSourceGamut, then every
// entry through ApplyGma and onto the calibrated display. Nothing without a
// palette.
void RemapPreviewPalette(PreviewState& p, ColourCore& core);
// The picture without gamut mapping.
void ResetPreviewPalette(PreviewState& p, ColorState& colour);

// The display colours at w x h (0: the preview's own size); nothing without
// a palette or indices.
std::optional<ColourPicture> RenderPreview(const PreviewState& p, int w, int h);
// The preview's picture in its palette's source colours at its own size:
// what the quantised picture was before any mapping (a working image for
// tools that map it themselves); nothing without a palette or indices.
std::optional<ColourPicture> RenderPreviewSource(const PreviewState& p);
// Lab bytes (L * 2.55, a + 128, b + 128) of the preview mapped with `g`
// (which becomes the working record), against the print white; full size.
std::optional<ColourPicture> RenderMappedLab(PreviewState& p, ColourCore& core, const GmaSettings& g);
// Lab bytes of the picture's own colours against the display white.
ColourPicture PictureToLab(ColorState& colour, const ColourPicture& picture);

}  // namespace nj4
