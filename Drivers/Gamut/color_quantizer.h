// Octree colour quantization: every colour added walks down an eight-way tree
// by its bits, most significant first; when more leaves exist than the
// colour limit, the deepest reducible node is folded into one leaf.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Drivers/Gamut/colour_picture.h"

namespace nj4 {

struct TOctreeNode {
    bool leaf = false;
    std::int64_t pixelCount = 0;
    std::int64_t redSum = 0, greenSum = 0, blueSum = 0;
    TOctreeNode* nextReducible = nullptr;  // next node of its depth's list
    std::array<std::unique_ptr<TOctreeNode>, 8> children;
};

// One palette colour in the 4-byte entry order blue, green, red, 0.
struct QuantizerColor {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

class TColorQuantizer {
public:
    static constexpr int kMaxDepthBits = 8;
    // Largest width or height AddPicture takes.
    static constexpr int kMaxPictureSide = 1048575;

    // depthBits is clamped to 1..8.
    TColorQuantizer(int colourLimit, int depthBits);

    void AddColor(int r, int g, int b);
    // Adds every pixel; a side above kMaxPictureSide throws.
    void AddPicture(const ColourPicture& picture);
    // Leaves in depth-first order, children 0..7.
    std::vector<QuantizerColor> GetPalette() const;
    int leafCount() const { return leafCount_; }

private:
    TOctreeNode* createNode(int depth);
    void addAt(TOctreeNode& node, int depth, int r, int g, int b);
    void reduceTree();

    std::unique_ptr<TOctreeNode> root_;
    int leafCount_ = 0;
    std::array<TOctreeNode*, kMaxDepthBits> reducible_{};
    int colourLimit_;
    int depthBits_;
};

}  // namespace nj4
