/*
 * Builds a palette by growing an octree from the colours added and folding it back whenever it has
 * too many leaves. AddColor walks to a leaf, creating nodes on the way, then folds until the limit
 * holds; GetPalette averages the pixels of each leaf. Nodes are owned by their parents, while
 * reducible_ holds plain linked lists of the inner nodes at each depth.
 */
#include "Drivers/Gamut/color_quantizer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nj4 {
namespace {

// Takes one bit per channel: (200, 100, 50) gives 4 at depth 0 and 6 at depth 1.
int childIndex(int r, int g, int b, int depth) {
    const int bit = 7 - depth;
    return ((r >> bit) & 1) * 4 + ((g >> bit) & 1) * 2 + ((b >> bit) & 1);
}

void collectLeaves(const TOctreeNode& node, std::vector<QuantizerColor>& out) {
    if (node.leaf) {
        const std::int64_t n = std::max<std::int64_t>(node.pixelCount, 1);
        out.push_back(
            {std::uint8_t(node.blueSum / n), std::uint8_t(node.greenSum / n), std::uint8_t(node.redSum / n), 0});
        return;
    }
    for (const auto& child : node.children)
        if (child) collectLeaves(*child, out);
}

}  // namespace

TColorQuantizer::TColorQuantizer(int colourLimit, int depthBits)
    : colourLimit_(colourLimit), depthBits_(std::clamp(depthBits, 1, kMaxDepthBits)) {
    root_.reset(createNode(0));
}

// The caller must take ownership. The newest inner node goes to the head of its list and is folded
// first.
TOctreeNode* TColorQuantizer::createNode(int depth) {
    auto* node = new TOctreeNode;
    if (depth == depthBits_) {
        node->leaf = true;
        ++leafCount_;
    } else {
        node->nextReducible = reducible_[depth];
        reducible_[depth] = node;
    }
    return node;
}

void TColorQuantizer::addAt(TOctreeNode& node, int depth, int r, int g, int b) {
    TOctreeNode* n = &node;
    for (;;) {
        if (n->leaf) {
            ++n->pixelCount;
            n->redSum += r;
            n->greenSum += g;
            n->blueSum += b;
            return;
        }
        auto& child = n->children[childIndex(r, g, b, depth)];
        ++depth;
        if (!child) child.reset(createNode(depth));
        n = child.get();
    }
}

void TColorQuantizer::AddColor(int r, int g, int b) {
    addAt(*root_, 0, r, g, b);
    while (leafCount_ > colourLimit_) reduceTree();
}

// Folds the head node of the deepest non-empty reducible list below the leaf
// depth into one leaf.
void TColorQuantizer::reduceTree() {
    // Taking the deepest non-empty list ensures that the children are all leaves; freeing an inner
    // child would leave a dangling pointer in reducible_.
    int depth = depthBits_ - 1;
    while (depth > 0 && !reducible_[depth]) --depth;
    TOctreeNode* node = reducible_[depth];
    if (!node) return;
    reducible_[depth] = node->nextReducible;
    int children = 0;
    for (auto& child : node->children) {
        if (!child) continue;
        node->pixelCount += child->pixelCount;
        node->redSum += child->redSum;
        node->greenSum += child->greenSum;
        node->blueSum += child->blueSum;
        child.reset();
        ++children;
    }
    node->leaf = true;
    // Three children become one leaf, a drop of 2. A single child leaves the count unchanged,
    // which is why AddColor loops.
    leafCount_ -= children - 1;
}

void TColorQuantizer::AddPicture(const ColourPicture& picture) {
    // Checked before the first pixel, so a refused picture leaves the tree unchanged.
    if (picture.width > kMaxPictureSide || picture.height > kMaxPictureSide)
        throw std::invalid_argument("A picture of " + std::to_string(picture.width) + " x " +
                                    std::to_string(picture.height) + " pixels is too large to quantize (at most " +
                                    std::to_string(kMaxPictureSide) + " pixels a side).");
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            AddColor(p[0], p[1], p[2]);
        }
}

std::vector<QuantizerColor> TColorQuantizer::GetPalette() const {
    std::vector<QuantizerColor> out;
    collectLeaves(*root_, out);
    return out;
}

}  // namespace nj4
