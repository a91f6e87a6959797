// A job's source rows read on a thread of their own, ahead of the job loop,
// so that reading and converting the picture overlaps the rip instead of
// holding up the thread that feeds the driver. The rows the job loop will
// ask for (its source-row mapping, page after page) are loaded in that
// order from the inner rows into a small ring of copies; load() hands them
// over one by one. The inner rows see the very calls of the job loop, in
// the same order, only earlier: at most `depth` rows ahead.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/loader/host_job.h"

namespace nj4 {

class ReadAheadRows : public JobRows {
public:
    static constexpr int kDefaultDepth = 8;
    // The inner rows are loaded on the reading thread only; their
    // cancelled() is still asked on the caller's thread, so it must not
    // depend on what was loaded. Their planes hold job.sourceWidth bytes.
    ReadAheadRows(JobRows& inner, const HostJob& job, int depth = kDefaultDepth);
    ~ReadAheadRows() override;  // stops the reading thread, wherever it is
    ReadAheadRows(const ReadAheadRows&) = delete;
    ReadAheadRows& operator=(const ReadAheadRows&) = delete;

    // The next row of the job loop's order; what the inner rows answered
    // for it (false and why, or the exception they threw).
    bool load(std::int32_t source, std::string& why) override;
    const std::uint8_t* plane(int index) const override;
    bool cancelled() const override { return inner_.cancelled(); }

private:
    struct Row {
        std::int32_t source = -1;
        bool loaded = false;
        std::string why;
        std::exception_ptr error;
        std::array<std::vector<std::uint8_t>, 4> planes;
    };
    void Read();

    JobRows& inner_;
    const std::vector<std::int32_t> order_;  // the sources the job loop asks for
    const std::size_t width_;
    std::vector<Row> ring_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t read_ = 0;   // rows of order_ in the ring or handed over
    std::size_t taken_ = 0;  // rows handed over by load()
    bool ended_ = false;     // the reading thread has stopped (a row failed, or all were read)
    bool stopping_ = false;
    const Row* current_ = nullptr;
    std::thread thread_;
};

// The sources the job loop asks for, in its order: each page's output rows
// mapped to source rows, a source row once where output rows repeat it.
std::vector<std::int32_t> sourceRowOrder(const HostJob& job);

// The job loop, with the rows read ahead when the job may use more than one
// thread (OSTRANDRIP_THREADS); with one, exactly runHostJob.
HostJobResult runHostJobReadingAhead(const JobEntryPoints& plugin, const HostJob& job, JobRows& rows);

}  // namespace nj4
