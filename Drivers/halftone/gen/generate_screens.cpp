// Generates the built-in threshold screens as ScreenMatrix records compiled
// into the library:
//   FINEDITHER   128 x 128 dispersed dot (void-and-cluster blue noise);
//                1..254 each 64 times, 255 128 times.
//   FINEDITHER1  120 x 120 clustered stochastic dots; the 100 levels
//                floor(2.55 k), k = 0..99, each 144 times.
//   FINEDITHER2  8 x 8 clustered dot, fixed thresholds.
// Deterministic: a fixed-seed generator and fixed tie-breaking, so every
// build produces the same bytes.
//
// Usage: generate_screens OUTPUT.cpp
#include "platform/atomic_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kStoreSide = 256;
constexpr std::size_t kRecordSize = 65596;
constexpr std::size_t kThresholdOffset = 60;

struct Lcg {
    std::uint32_t seed;
    std::uint32_t next(std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * range) >> 32);
    }
};

// Rank order (0 = first to take ink) of a side x side torus by
// void-and-cluster with a Gaussian energy filter.
std::vector<int> VoidAndClusterRanks(int side, double sigma, std::uint32_t seed) {
    const int n = side * side;
    const int radius = static_cast<int>(std::ceil(4 * sigma));
    std::vector<double> kernel((2 * radius + 1) * (2 * radius + 1));
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            kernel[(dy + radius) * (2 * radius + 1) + dx + radius] =
                std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));

    std::vector<double> energy(n, 0.0);
    std::vector<char> on(n, 0);
    auto splat = [&](int idx, double sign) {
        const int x = idx % side, y = idx / side;
        for (int dy = -radius; dy <= radius; ++dy) {
            const int yy = ((y + dy) % side + side) % side;
            for (int dx = -radius; dx <= radius; ++dx) {
                const int xx = ((x + dx) % side + side) % side;
                energy[yy * side + xx] += sign * kernel[(dy + radius) * (2 * radius + 1) + dx + radius];
            }
        }
    };
    // Tightest cluster: the set pixel of highest energy; largest void: the
    // free pixel of lowest energy. Ties go to the lowest index.
    auto tightest = [&] {
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (on[i] && (best < 0 || energy[i] > energy[best])) best = i;
        return best;
    };
    auto largestVoid = [&] {
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (!on[i] && (best < 0 || energy[i] < energy[best])) best = i;
        return best;
    };

    // Initial pattern: a tenth of the pixels at random, then relaxed.
    Lcg rng{seed};
    const int initial = n / 10;
    for (int placed = 0; placed < initial;) {
        const int i = static_cast<int>(rng.next(n));
        if (!on[i]) {
            on[i] = 1;
            splat(i, 1);
            ++placed;
        }
    }
    for (int guard = 0; guard < 4 * n; ++guard) {
        const int c = tightest();
        on[c] = 0;
        splat(c, -1);
        const int v = largestVoid();
        if (v == c) {
            on[c] = 1;
            splat(c, 1);
            break;
        }
        on[v] = 1;
        splat(v, 1);
    }

    std::vector<int> rank(n, -1);
    std::vector<char> start = on;
    std::vector<double> startEnergy = energy;
    // Phase 1: remove clusters; the last removed gets rank 0.
    for (int r = initial - 1; r >= 0; --r) {
        const int c = tightest();
        on[c] = 0;
        splat(c, -1);
        rank[c] = r;
    }
    // Phase 2: fill voids from the initial pattern to the end.
    on = start;
    energy = startEnergy;
    for (int r = initial; r < n; ++r) {
        const int v = largestVoid();
        on[v] = 1;
        splat(v, 1);
        rank[v] = r;
    }
    return rank;
}

// Rank order of a clustered stochastic screen: dot centres spread by
// best-candidate sampling; cells take ink in order of their distance to the
// nearest centre, so dots grow round from the centres until they merge.
std::vector<int> ClusteredRanks(int side, int centres, std::uint32_t seed) {
    Lcg rng{seed};
    std::vector<std::pair<double, double>> points;
    auto torusDist2 = [side](double ax, double ay, double bx, double by) {
        double dx = std::fabs(ax - bx), dy = std::fabs(ay - by);
        dx = std::min(dx, side - dx);
        dy = std::min(dy, side - dy);
        return dx * dx + dy * dy;
    };
    constexpr int kCandidates = 30;
    for (int c = 0; c < centres; ++c) {
        std::pair<double, double> best{};
        double bestD = -1;
        for (int k = 0; k < kCandidates; ++k) {
            const double x = rng.next(side * 1024) / 1024.0, y = rng.next(side * 1024) / 1024.0;
            double d = 1e300;
            for (auto& p : points) d = std::min(d, torusDist2(x, y, p.first, p.second));
            if (d > bestD) {
                bestD = d;
                best = {x, y};
            }
        }
        points.push_back(best);
    }
    const int n = side * side;
    std::vector<double> dist(n);
    for (int i = 0; i < n; ++i) {
        const double x = i % side + 0.5, y = i / side + 0.5;
        double d = 1e300;
        for (auto& p : points) d = std::min(d, torusDist2(x, y, p.first, p.second));
        dist[i] = d;
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return dist[a] < dist[b]; });
    std::vector<int> rank(n);
    for (int r = 0; r < n; ++r) rank[order[r]] = r;
    return rank;
}

std::vector<std::uint8_t> Record(const std::string& name, int width, int height,
                                 const std::vector<std::uint8_t>& rowMajor) {
    std::vector<std::uint8_t> rec(kRecordSize, 0);
    rec[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), rec.begin() + 1);
    auto putInt = [&](std::size_t at, std::int32_t v) {
        for (int b = 0; b < 4; ++b) rec[at + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * b));
    };
    putInt(52, width);
    putInt(56, height);
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) rec[kThresholdOffset + u * kStoreSide + v] = rowMajor[v * width + u];
    return rec;
}

// FINEDITHER: the first 128 ranks get 255, then 64 ranks per value down to 1.
std::vector<std::uint8_t> FineDither() {
    constexpr int side = 128;
    const auto rank = VoidAndClusterRanks(side, 1.5, 0x4E4A3401u);
    std::vector<std::uint8_t> t(side * side);
    for (int i = 0; i < side * side; ++i) {
        const int r = rank[i];
        t[i] = static_cast<std::uint8_t>(r < 128 ? 255 : 254 - (r - 128) / 64);
    }
    return Record("Custom Screen", side, side, t);
}

// FINEDITHER1: 144 ranks per level k from 99 down to 0, threshold floor(2.55 k).
std::vector<std::uint8_t> FineDither1() {
    constexpr int side = 120;
    const auto rank = ClusteredRanks(side, 144, 0x4E4A3402u);
    std::vector<std::uint8_t> t(side * side);
    for (int i = 0; i < side * side; ++i) {
        const int k = 99 - rank[i] / 144;
        t[i] = static_cast<std::uint8_t>(255 * k / 100);
    }
    return Record("Clustered Stoch. Dot", side, side, t);
}

std::vector<std::uint8_t> FineDither2() {
    const std::vector<std::uint8_t> t = {
        252, 216, 200, 168, 152, 184, 232, 248,  //
        236, 136, 108, 76,  72,  104, 132, 212,  //
        204, 112, 52,  20,  16,  48,  100, 180,  //
        172, 80,  24,  0,   12,  44,  68,  164,  //
        156, 84,  28,  4,   8,   40,  64,  148,  //
        188, 116, 56,  32,  36,  60,  96,  196,  //
        220, 140, 120, 88,  92,  124, 128, 228,  //
        240, 224, 192, 144, 160, 176, 208, 244,
    };
    return Record("Clustered Dot", 8, 8, t);
}

void Emit(std::ostringstream& out, const char* symbol, const std::vector<std::uint8_t>& rec) {
    out << "extern const unsigned char " << symbol << "[" << rec.size() << "];\n";
    out << "alignas(16) const unsigned char " << symbol << "[" << rec.size() << "] = {";
    for (std::size_t i = 0; i < rec.size(); ++i) {
        if (i % 24 == 0) out << "\n";
        out << int(rec[i]) << ",";
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_screens OUTPUT.cpp\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Generated by Drivers/halftone/gen/generate_screens.cpp; do not edit.\n"
           "namespace nj4::builtin_screens {\n";
    Emit(out, "kFineDither", FineDither());
    Emit(out, "kFineDither1", FineDither1());
    Emit(out, "kFineDither2", FineDither2());
    out << "}  // namespace nj4::builtin_screens\n";
    try {
        nj4::platform::writeFileAtomically(argv[1], out.str(), {.sync = nj4::platform::Sync::None});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_screens: %s\n", e.what());
        return 1;
    }
    return 0;
}
