/*
 * Fills the separation tables by turning each (i, j, k) into an input colour and storing its ink
 * bytes at that grid index. Slices of i are claimed through an atomic counter, so no two threads
 * write the same entry and the tables need no lock, but they must already have their full size.
 * Progress is reported on the calling thread. WhiteFixUp overwrites points that BuildGrid fills,
 * so it has to run afterwards.
 */
#include "Drivers/separation/grid_build.h"

#include "platform/system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace nj4 {

namespace {

constexpr int kLastGridPoint = kGridPoints - 1;  // 64
constexpr int kProgressStepPoints = 4291;        // grid points per progress step
constexpr int kGridStep = 4;                     // colour values per grid point
constexpr int kLabChromaOffset = 128;            // a*, b* of grid point 0
constexpr int kLabLightnessMax = 100;
constexpr int kByteMax = 255;

// L* is an integer division: i = 1 gives 1, i = 32 gives 50. In RGB, 4 * 64 is 256, so the last
// point is held at 255 while point 63 is 252.
GridInks gridPoint(GridMode mode, const ColourCore& core, const InkConverter& inks, int i, int j, int k) {
    if (mode == GridMode::Lab)
        return ProfileGridPoint(core, inks, kLabLightnessMax * i / kLastGridPoint, kGridStep * j - kLabChromaOffset,
                                kGridStep * k - kLabChromaOffset, true);
    const int R = std::min(kGridStep * i, kByteMax);
    const int G = std::min(kGridStep * j, kByteMax);
    const int B = std::min(kGridStep * k, kByteMax);
    if (mode == GridMode::RgbComplement) return DirectGridPoint(inks, kByteMax - R, kByteMax - G, kByteMax - B, 0);
    return ProfileGridPoint(core, inks, R, G, B, false);
}

void buildSlice(SeparationState& s, int inkCount, GridMode mode, const ColourCore& core, const InkConverter& inks,
                int i) {
    for (int j = 0; j < kGridPoints; ++j) {
        for (int k = 0; k < kGridPoints; ++k)
            StoreGridPoint(s, inkCount, GridIndex(i, j, k), gridPoint(mode, core, inks, i, j, k));
    }
}

// The bar at slice i and the steps whose first grid point lies in it.
void reportSlice(TableBuildProgress& progress, int i) {
    progress.position(i * 100 / kLastGridPoint);
    const int first = i * kGridStrideI;
    const int last = first + kGridStrideI;
    // Starts at the slice's first point rounded up to a multiple of 4291. With 4225 points a
    // slice, slice 1 reports step 1 at point 4291, and slice 64 reports step 64 at 274624, the
    // last grid point.
    for (int n = (first + kProgressStepPoints - 1) / kProgressStepPoints * kProgressStepPoints; n < last;
         n += kProgressStepPoints)
        progress.step(n / kProgressStepPoints);
}

}  // namespace

void BuildGrid(SeparationState& s, int inkCount, GridMode mode, const ColourCore& core, const InkConverter& inks,
               TableBuildProgress& progress, int threads) {
    if (threads <= 1) {
        for (int i = 0; i < kGridPoints; ++i) {
            reportSlice(progress, i);
            buildSlice(s, inkCount, mode, core, inks, i);
            progress.idle();
        }
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable cv;
    int finished = 0;
    std::exception_ptr error;
    auto worker = [&] {
        for (int i = next++; i < kGridPoints && !failed; i = next++) {
            try {
                buildSlice(s, inkCount, mode, core, inks, i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error) error = std::current_exception();
                failed = true;
            }
            // A count, not a slice number: slices may end out of order, yet the progress still
            // advances in order. A failed slice is counted too.
            std::lock_guard lock(mutex);
            ++finished;
            cv.notify_one();
        }
    };
    std::vector<std::thread> pool;
    const int count = std::min(threads, kGridPoints);
    pool.reserve(count);
    for (int t = 0; t < count; ++t) pool.emplace_back(worker);
    int reported = 0;
    while (true) {
        int done = 0;
        {
            std::unique_lock lock(mutex);
            // The timeout keeps idle() running during slow slices; the lock is released before the
            // progress calls, so workers are not held up by them.
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished > reported || failed; });
            done = finished;
        }
        for (; reported < done; ++reported) reportSlice(progress, reported);
        progress.idle();
        if (done == kGridPoints || failed) break;
    }
    // After a failure the other workers finish their current slice and start no more; once they
    // are joined, error can be read without the lock.
    for (auto& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

void WhiteFixUp(SeparationState& s, int inkCount, bool lab, const InkConverter& inks) {
    const GridInks white = DirectGridPoint(inks, 0, 0, 0, 0);
    if (lab) {
        StoreGridPoint(s, inkCount, GridIndex(kLastGridPoint, 32, 32), white);
        return;
    }
    // The row lookup shifts a byte right by 2, so white (255) reads point 63, not 64.
    for (int i = kLastGridPoint - 1; i <= kLastGridPoint; ++i)
        for (int j = kLastGridPoint - 1; j <= kLastGridPoint; ++j)
            for (int k = kLastGridPoint - 1; k <= kLastGridPoint; ++k)
                StoreGridPoint(s, inkCount, GridIndex(i, j, k), white);
}

int TableBuildThreads() { return std::min(platform::threadCap(), static_cast<int>(kGridPoints)); }

}  // namespace nj4
