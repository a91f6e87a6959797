// The output rows of a job on worker threads, with the bytes of the one-thread
// path. The calling thread plans each row (its draws, screen phases and kits
// taken in order), hands its channel rows over and writes finished rows out
// strictly in order; workers halftone the channels (diffusion rows of one
// channel one after the other, since each starts from the error row the one
// before left), split the inks and encode the plane transfers. A bounded
// number of rows is in flight; Drain() writes all of them out.
//
// Workers touch only the rows handed over, the channels' error rows and
// read-only kits: never the sink, the host, the user interaction or the
// random generator.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Drivers/printengine/print_engine_multi.h"

namespace nj4 {

class RowPipeline {
public:
    // threads workers for the engine's job (its channel rows must exist and
    // keep their size for the pipeline's life).
    RowPipeline(TPrintEngine_Multi& engine, int threads);
    ~RowPipeline();  // drops rows still in flight, ends every worker
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // Takes the row the engine's channel rows hold (separated and scaled,
    // Direction set) in place of PrintChannelRows, and writes out the rows
    // finished so far. The engine's rows get other buffers back. After a
    // write error nothing more is taken.
    void Submit(ChannelRows& rows);
    // Writes every row in flight out, in order.
    void Drain();

    int Threads() const { return static_cast<int>(workers_.size()); }
    int Depth() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        std::uint64_t seq = 0;
        bool busy = false;     // holds a row not yet written
        bool encoded = false;  // its bytes are ready
        bool failed = false;   // a task could not finish (out of memory)
        int pending = 0;       // channel tasks not yet done
        RowPlan plan;
        std::array<std::vector<std::uint8_t>, kInkChannels> rows;
        std::vector<std::uint8_t> pack;
        std::vector<std::uint8_t> bytes;
    };
    // A channel task (channel index into the plan) or, with -1, the split
    // and the encoding of the whole row.
    // part: the whole task, a segment of a diffusion row (0, 1, ...), or
    // the patch that ends a row diffused in segments.
    static constexpr int kWhole = -1, kPatch = -2;
    struct Work {
        Slot* slot;
        int task;
        int part = kWhole;
    };

    struct Worker;
    void WorkerLoop(Worker& self);
    void Run(const Work& w);
    void RunTask(const Work& w);
    void Finish(const Work& w);  // under the lock
    void WriteFinished(std::unique_lock<std::mutex>& lock, bool wait);
    void Stop();

    TPrintEngine_Multi& engine_;
    HalftoneKits kits_;
    TPrintEngine_Multi::RowLayout layout_;
    std::array<std::int32_t*, kInkChannels> errorRows_{};

    // Work a worker takes first: the diffusion rows of its channels, so that
    // a channel's error row stays in one core's cache. Anything else goes to
    // the shared queue.
    struct Worker {
        std::condition_variable wake;
        std::deque<Work> own;
        bool idle = false;
        std::thread thread;
    };
    void Push(const Work& w);  // under the lock
    // A channel's diffusion row that may start now: whole, or as segments
    // when there are more workers than diffusion channels.
    void StartDiffusion(const Work& w);  // under the lock
    int SegmentsFor(const RowPlan& plan) const;

    std::mutex mutex_;
    std::condition_variable rowDone_;
    std::deque<Work> ready_;
    std::vector<std::unique_ptr<Worker>> workers_;
    // Diffusion tasks of a channel wait for the one before in that channel.
    std::array<bool, kInkChannels> chainBusy_{};
    std::array<std::deque<Work>, kInkChannels> chainWaiting_;
    // One row per channel is diffused at a time: its segments live here.
    std::array<DiffusionSegments, kInkChannels> segments_;
    std::array<int, kInkChannels> segmentsLeft_{};
    std::vector<std::unique_ptr<Slot>> slots_;
    std::uint64_t nextSeq_ = 0, nextWrite_ = 0;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace nj4
