/*
 * Feeds the job loop with source rows that a second thread loads into a ring of buffers.
 * sourceRowOrder works out the whole sequence beforehand; the reading thread advances through it
 * with read_ and load() follows with taken_, both guarded by mutex_ and signalled through
 * changed_. Slots are filled without holding the lock, which works because the reader stays out of
 * slots that are waiting or were handed over last. A failed row ends the reading and reaches the
 * caller through load().
 */
#include "hosts/loader/read_ahead_rows.h"

#include <algorithm>
#include <stdexcept>

#include "platform/system.h"

namespace nj4 {

std::vector<std::int32_t> sourceRowOrder(const HostJob& job) {
    std::vector<std::int32_t> order;
    for (std::int32_t page = 1; page <= job.pages; ++page) {
        // Starts afresh on each page, so a page gets its first row even if the previous page ended
        // on the same one. Within a page, rows mapped to 0, 0, 1, 1 push only 0 and 1.
        std::int32_t fed = -1;
        for (std::int32_t n = 0; n < job.outHeight; ++n) {
            const std::int32_t s = sourceRowFor(n, job.sourceHeight, job.outHeight);
            if (s != fed) order.push_back(s);
            fed = s;
        }
    }
    return order;
}

ReadAheadRows::ReadAheadRows(JobRows& inner, const HostJob& job, int depth)
    : inner_(inner), order_(sourceRowOrder(job)), width_(static_cast<std::size_t>(std::max(job.sourceWidth, 0))),
      ring_(static_cast<std::size_t>(std::max(depth, 2))) {
    for (Row& row : ring_)
        for (auto& plane : row.planes) plane.assign(width_, 0);
    // Started last, because Read() uses the order and the sized planes at once.
    thread_ = std::thread([this] { Read(); });
}

ReadAheadRows::~ReadAheadRows() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAheadRows::Read() {
    std::unique_lock<std::mutex> lock(mutex_);
    // With a ring of 8 the reader pauses at 7 waiting rows, sparing the slot plane() may still
    // point into.
    while (read_ < order_.size()) {
        // The row handed over last stays as it is until the next load().
        changed_.wait(lock, [&] { return stopping_ || read_ - taken_ < ring_.size() - 1; });
        if (stopping_) break;
        Row& row = ring_[read_ % ring_.size()];
        lock.unlock();
        row.source = order_[read_];
        row.why.clear();
        row.error = nullptr;
        try {
            row.loaded = inner_.load(row.source, row.why);
            if (row.loaded)
                for (int p = 0; p < 4; ++p) std::copy_n(inner_.plane(p), width_, row.planes[std::size_t(p)].begin());
        } catch (...) {
            // Kept for load() to rethrow; an exception leaving the thread function would terminate
            // the program.
            row.loaded = false;
            row.error = std::current_exception();
        }
        lock.lock();
        ++read_;
        changed_.notify_all();
        // The job loop stops at a row that could not be had: so does the
        // reading.
        if (!row.loaded) break;
    }
    ended_ = true;
    changed_.notify_all();
}

bool ReadAheadRows::load(std::int32_t source, std::string& why) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (taken_ >= order_.size() || order_[taken_] != source)
        throw std::logic_error("Source row " + std::to_string(source) + " was asked for out of the job's order");
    changed_.wait(lock, [&] { return read_ > taken_ || ended_; });
    // Reached when another row is requested after a failed one.
    if (read_ <= taken_) throw std::logic_error("Source row " + std::to_string(source) + " was not read");
    const Row& row = ring_[taken_ % ring_.size()];
    // Releases the previously handed-over slot, so earlier plane() pointers go stale.
    ++taken_;
    current_ = &row;
    changed_.notify_all();
    if (row.error) std::rethrow_exception(row.error);
    if (!row.loaded) why = row.why;
    return row.loaded;
}

HostJobResult runHostJobReadingAhead(const JobEntryPoints& plugin, const HostJob& job, JobRows& rows) {
    if (platform::threadCap() <= 1) return runHostJob(plugin, job, rows);
    ReadAheadRows ahead(rows, job);
    return runHostJob(plugin, job, ahead);
}

const std::uint8_t* ReadAheadRows::plane(int index) const {
    static const std::uint8_t kNone[1] = {0};
    if (!current_ || index < 0 || index >= 4) return kNone;
    return current_->planes[std::size_t(index)].data();
}

}  // namespace nj4
