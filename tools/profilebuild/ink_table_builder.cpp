/*
 * Builds the bytes of a CMYK ink table by inverting a printer model at every node of a three-axis
 * colour grid. A coarse lattice of control points is evaluated once and then shared read-only by
 * the workers, which claim slices of the first axis from an atomic counter. Within a slice, each
 * column is solved from light to dark, every solution seeding the next. Workers write disjoint
 * parts of one buffer, so only the progress bookkeeping needs the mutex.
 */
#include "ink_table_builder.h"

#include "Drivers/Gamut/ink_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace nj4::profilebuild {

namespace {

constexpr int kLatticeSteps = 8;         // start points: 9^4 control points
constexpr double kRetryDistance2 = 1.0;  // squared JAB distance that asks for a fresh start
constexpr char kHeaderText[] = "novajet4 profile build: CMYK ink table";

// Keeps the colour beside its control point, so searches compare stored values without evaluating
// the printer space again.
struct StartPoint {
    Control control;
    nj4::Jab jab;
};

std::vector<StartPoint> startLattice(const PrinterSpace& space) {
    std::vector<StartPoint> lattice;
    for (int a = 0; a <= kLatticeSteps; ++a)
        for (int b = 0; b <= kLatticeSteps; ++b)
            for (int c = 0; c <= kLatticeSteps; ++c)
                for (int d = 0; d <= kLatticeSteps; ++d) {
                    Control p{double(a) / kLatticeSteps, double(b) / kLatticeSteps, double(c) / kLatticeSteps,
                              double(d) / kLatticeSteps};
                    lattice.push_back({p, space.jabAt(p)});
                }
    return lattice;
}

// Linear scan by squared distance; on a tie the earlier lattice point wins, which keeps the result
// repeatable.
Control nearestStart(const std::vector<StartPoint>& lattice, const nj4::Jab& t) {
    double best = std::numeric_limits<double>::max();
    Control p{};
    for (const auto& s : lattice) {
        double d = (s.jab.J - t.J) * (s.jab.J - t.J) + (s.jab.ac - t.ac) * (s.jab.ac - t.ac) +
                   (s.jab.bc - t.bc) * (s.jab.bc - t.bc);
        if (d < best) {
            best = d;
            p = s.control;
        }
    }
    return p;
}

// Maps index 0 to -1, 32 to 0 and 48 to 0.5.
double gridCoordinate(int index) { return (index - 32) / 32.0; }

void buildSlice(const PrinterSpace& space, const ChromaLimit& limit, const PrimaryPull& turn,
                const std::vector<StartPoint>& lattice, int i, std::uint8_t* entries) {
    for (int j = 0; j < nj4::kInkGrid; ++j) {
        Control p{};
        // Light to dark: each mix starts from the next lighter one, so that
        // black comes in as the preference asks and, where the ink limit
        // takes over in the darkest tones, carries on growing from there.
        for (int k = nj4::kInkGrid - 1; k >= 0; --k) {
            const nj4::Jab target = limit.clip(
                turn.apply(nj4::CXYZ_To_JAB({gridCoordinate(i), gridCoordinate(j), gridCoordinate(k)}), limit));
            // Reseeding at the lightest node of each column keeps columns independent, so the
            // table does not depend on which thread takes which slice.
            if (k == nj4::kInkGrid - 1) p = nearestStart(lattice, target);
            Control warm = p;
            double err = space.invert(target, warm);
            // A colour that should print but was missed gets a second try from
            // the nearest start point; unprintable ones keep their nearest.
            if (err > kRetryDistance2 && limit.wellInside(target)) {
                // The fresh result replaces the warm one only if its error is strictly smaller;
                // whichever wins also seeds the next darker node.
                Control fresh = nearestStart(lattice, target);
                if (space.invert(target, fresh) < err) warm = fresh;
            }
            p = warm;
            auto entry = inkEntry(space.inksAt(p));
            std::memcpy(entries + ((std::size_t(i) * nj4::kInkGrid + j) * nj4::kInkGrid + k) * nj4::kInkEntryBytes,
                        entry.data(), entry.size());
        }
    }
}

// Under the default rounding mode halves go to the even number: 0.5 gives 127.5, stored as 128.
std::uint8_t amount(double fraction) {
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(fraction * 255.0), 0.0, 255.0));
}

}  // namespace

std::array<std::uint8_t, 8> inkEntry(const Cmyk& inks) {
    return {amount(inks.k), amount(inks.c), amount(inks.m), amount(inks.y), 0, 0, 0, 0};
}

std::vector<std::uint8_t> buildInkTable(const PrinterSpace& space, const ChromaLimit& limit, int threads,
                                        const SliceProgress& progress, SliceRange slices, const PrimaryPull& turn) {
    std::vector<std::uint8_t> file(nj4::kInkHeaderBytes + nj4::kInkTableEntriesBytes, 0);
    const std::int32_t magic = nj4::kInkTableMagic;
    // Shifting writes the lowest byte first whatever the host's byte order.
    for (int b = 0; b < 4; ++b) file[b] = static_cast<std::uint8_t>(magic >> (8 * b));
    std::memcpy(file.data() + 8, kHeaderText, sizeof kHeaderText);
    std::uint8_t* entries = file.data() + nj4::kInkHeaderBytes;

    const auto lattice = startLattice(space);
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, nj4::kInkGrid);
    slices.first = std::clamp(slices.first, 0, nj4::kInkGrid - 1);
    // A last slice below the first is raised to it, so count is at least 1. The buffer keeps its
    // full size, and entries outside the range stay zero.
    slices.last = std::clamp(slices.last, slices.first, nj4::kInkGrid - 1);
    const int count = slices.last - slices.first + 1;
    threads = std::min(threads, count);
    std::atomic<int> next{0};
    std::mutex progressLock;
    std::vector<bool> finished(count, false);
    int reported = 0;
    auto work = [&] {
        for (int n; (n = next.fetch_add(1)) < count;) {
            buildSlice(space, limit, turn, lattice, slices.first + n, entries);
            std::lock_guard lock(progressLock);
            finished[n] = true;
            // Report only the unbroken run of finished slices, so the count only grows.
            int run = reported;
            while (run < count && finished[run]) ++run;
            // If slice 2 finishes first, nothing is reported; slice 0 then reports 1, and slice 1
            // reports 2 and 3. Calls run under the lock, so they never overlap, but a slow
            // callback holds up other workers as they finish.
            for (; reported < run; ++reported)
                if (progress) progress(reported + 1, count);
        }
    };
    std::vector<std::thread> pool;
    // The calling thread also works, so the pool holds one thread fewer.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return file;
}

}  // namespace nj4::profilebuild
