/*
 * Fits, evaluates and stores a four-ink printer model that predicts L*a*b* from ink fractions.
 * Fitting averages the paper patches, builds one curve per ink, moves the patches through those
 * curves and fits a separate grid for L*, a* and b*. Evaluation sends inks through the same curves
 * before interpolating in the grid, so curves and nodes belong together and neither can be
 * replaced alone. The XYZ functions build on that result, two of them relative to the measured
 * paper. The file format writes these parts in a fixed order that saving and loading must share.
 */
#include "forward_model.h"

#include "platform/atomic_file.h"
#include "grid_fit.h"
#include "ink_axis_curves.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace nj4::profilebuild {

namespace {

// shape() and load() both assume this length and the file does not record it, so changing it makes
// existing model files unreadable.
constexpr int kShapeSamples = 257;
constexpr char kModelMagic[8] = {'N', 'J', '4', 'F', 'W', 'D', '0', '1'};
// After the nodes, optionally: this tag and the build identifier's 16 digits.
constexpr char kBuildIdTag[8] = {'N', 'J', '4', 'B', 'U', 'I', 'L', 'D'};
constexpr std::size_t kBuildIdDigits = 16;

// Patches carry percentages, the model works in fractions: 40 becomes 0.4.
std::array<double, 4> inksOf(const Patch& p) {
    return {p.ink[0] / 100.0, p.ink[1] / 100.0, p.ink[2] / 100.0, p.ink[3] / 100.0};
}

// Exact zeros are required in every ink slot; a patch with a trace of ink does not count as paper.
bool isPaper(const Patch& p) {
    for (double v : p.ink)
        if (v != 0.0) return false;
    return true;
}

}  // namespace

ForwardModel ForwardModel::fit(const std::vector<Patch>& patches, const FitOptions& options) {
    if (static_cast<int>(patches.size()) < kMinPatches)
        throw MeasurementError("too few patches to fit a printer model: " + std::to_string(patches.size()) +
                               ", at least " + std::to_string(kMinPatches) + " are needed");
    for (const auto& p : patches)
        if (p.ink[4] != 0.0 || p.ink[5] != 0.0)
            throw MeasurementError("patch " + p.id + " uses a fifth or sixth ink; the model covers C, M, Y, K");

    ForwardModel model;
    model.size_ = options.gridSize;
    int paperCount = 0;
    for (const auto& p : patches) {
        if (!isPaper(p)) continue;
        // The sums start from zero because paper_ is value-initialised in the class.
        for (int c = 0; c < 3; ++c) model.paper_[c] += p.xyz[c];
        ++paperCount;
    }
    if (paperCount == 0) throw MeasurementError("the measurements hold no paper white patch (all inks 0)");
    for (double& v : model.paper_) v /= paperCount;

    // The curves must exist before the samples are placed, since shape() reads them.
    for (int a = 0; a < kModelInks; ++a) model.shaping_[a] = inkAxisCurve(patches, a, kShapeSamples);
    std::array<std::vector<GridSample>, 3> samples;
    for (const auto& p : patches) {
        std::array<double, 4> inks = inksOf(p);
        std::array<double, 4> at{};
        for (int a = 0; a < 4; ++a) at[a] = model.shape(a, inks[a]);
        // The three channels share positions and differ only in the value to fit. Each patch has
        // equal weight, repeated paper patches included.
        for (int c = 0; c < 3; ++c) samples[c].push_back({at, p.lab[c], 1.0});
    }
    GridFitSettings base;
    base.finestSize = options.baseGridSize;
    base.smoothness = options.baseSmoothness;
    base.tension = options.baseTension;
    GridFitSettings detail;
    detail.finestSize = options.gridSize;
    detail.smoothness = options.smoothness;
    // Axis 3 is black, following the C, M, Y, K order of the inks.
    detail.axisWeight[3] = options.blackStiffness;
    std::array<std::vector<double>, 3> grids;
    std::vector<std::thread> workers;
    // Any setting other than 1 starts one thread per channel, three in all.
    const bool parallel = options.threads != 1;
    for (int c = 0; c < 3; ++c) {
        // c is captured by value because the loop moves on while the thread runs. The other
        // captures are references, which stay valid as the threads are joined below. Each job
        // writes only its own grids[c], so no lock is needed.
        auto job = [&, c] { grids[c] = fitGridOnBase(samples[c], base, detail); };
        if (parallel)
            workers.emplace_back(job);
        else
            job();
    }
    for (auto& w : workers) w.join();

    const std::size_t count = grids[0].size();
    model.nodes_.resize(count * 3);
    // Interleaves the channels, so that lab() finds L*, a* and b* of a node side by side at n * 3.
    for (std::size_t n = 0; n < count; ++n)
        for (int c = 0; c < 3; ++c) model.nodes_[n * 3 + c] = static_cast<float>(grids[c][n]);
    return model;
}

double ForwardModel::shape(int axis, double x) const {
    const auto& curve = shaping_[axis];
    double g = std::clamp(x, 0.0, 1.0) * (kShapeSamples - 1);
    // The last interval is 255, which keeps curve[i + 1] in range: x = 1 gives g = 256, i = 255
    // and f = 1, hence the last sample.
    int i = std::min(static_cast<int>(g), kShapeSamples - 2);
    double f = g - i;
    return curve[i] + f * (curve[i + 1] - curve[i]);
}

Vec3 ForwardModel::lab(const InkFractions& inks) const {
    std::array<double, 4> at{};
    for (int a = 0; a < 4; ++a) at[a] = shape(a, inks[a]);
    Vec3 out{};
    // Blends the nodes around the shaped position by their weights. n counts nodes, not floats,
    // hence the factor 3.
    forEachCorner(size_, locateCell(size_, at), [&](int n, double w) {
        const float* v = &nodes_[static_cast<std::size_t>(n) * 3];
        out[0] += w * v[0];
        out[1] += w * v[1];
        out[2] += w * v[2];
    });
    return out;
}

Vec3 ForwardModel::xyz(const InkFractions& inks) const { return labToXyz(lab(inks), kD50White); }

// All three components are divided by the paper's Y alone, which preserves its tint. With a paper
// Y of 80, a Y of 40 becomes 0.5.
Vec3 ForwardModel::printXyz(const InkFractions& inks) const {
    Vec3 v = xyz(inks);
    for (double& c : v) c /= paper_[1];
    return v;
}

// Comes from the averaged measurements, so printXyz() at zero ink, which comes from the fitted
// grid, may differ slightly.
Vec3 ForwardModel::paperWhite() const { return {paper_[0] / paper_[1], 1.0, paper_[2] / paper_[1]}; }

void ForwardModel::save(const std::filesystem::path& file) const { platform::writeFileAtomically(file, bytes()); }

std::string ForwardModel::bytes() const {
    std::ostringstream out(std::ios::binary);
    // Bytes are taken by shifting, lowest first, so the file is the same whatever the machine's
    // byte order.
    auto put32 = [&](std::uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    auto putDouble = [&](double d) {
        std::uint64_t bits;
        // Copies the bit pattern, so a double survives saving and loading exactly. The low half
        // goes first, as getDouble expects.
        std::memcpy(&bits, &d, 8);
        put32(static_cast<std::uint32_t>(bits));
        put32(static_cast<std::uint32_t>(bits >> 32));
    };
    out.write(kModelMagic, 8);
    put32(static_cast<std::uint32_t>(size_));
    for (double v : paper_) putDouble(v);
    for (const auto& curve : shaping_)
        for (double v : curve) putDouble(v);
    for (float f : nodes_) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(bits);
    }
    if (!buildId_.empty()) {
        out.write(kBuildIdTag, 8);
        std::string digits = buildId_;
        // The field has a fixed width: a shorter identifier is padded with zeros and a longer one
        // cut. "abc" therefore loads as "abc" followed by thirteen zeros.
        digits.resize(kBuildIdDigits, '0');
        out.write(digits.data(), std::streamsize(kBuildIdDigits));
    }
    return out.str();
}

ForwardModel ForwardModel::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    auto fail = [&]() -> void { throw std::runtime_error(file.string() + ": not a printer model file"); };
    auto get32 = [&]() {
        unsigned char b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4)) fail();
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    };
    auto getDouble = [&]() {
        // The halves are read in separate statements because their order matters and operands of
        // one expression may be evaluated in either order.
        std::uint64_t bits = get32();
        bits |= std::uint64_t(get32()) << 32;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    };
    char magic[8];
    if (!in.read(magic, 8) || std::memcmp(magic, kModelMagic, 8) != 0) fail();
    ForwardModel model;
    model.size_ = static_cast<int>(get32());
    // Checked before the size is used to allocate. Interpolation needs two nodes per axis, and 65
    // limits the nodes to about 214 MB. A huge stored value turns negative in the cast and fails
    // too.
    if (model.size_ < 2 || model.size_ > 65) fail();
    for (double& v : model.paper_) v = getDouble();
    for (auto& curve : model.shaping_) {
        curve.resize(kShapeSamples);
        for (double& v : curve) v = getDouble();
    }
    // The first factor is a size_t, so the whole product is computed in that type and not in int.
    const std::size_t count = std::size_t(model.size_) * model.size_ * model.size_ * model.size_ * 3;
    model.nodes_.resize(count);
    for (float& f : model.nodes_) {
        std::uint32_t bits = get32();
        std::memcpy(&f, &bits, 4);
    }
    // The file may end right after the nodes, leaving the identifier empty. Anything further must
    // be the complete tag and digits with nothing behind them.
    if (in.peek() != std::char_traits<char>::eof()) {
        char tag[8];
        std::string digits(kBuildIdDigits, '\0');
        if (!in.read(tag, 8) || std::memcmp(tag, kBuildIdTag, 8) != 0 ||
            !in.read(digits.data(), std::streamsize(kBuildIdDigits)))
            fail();
        model.buildId_ = digits;
        if (in.peek() != std::char_traits<char>::eof()) fail();
    }
    return model;
}

}  // namespace nj4::profilebuild
