// The output rows of a job on worker threads, with the bytes of the one-thread
// path. The calling thread plans each row (its draws, screen phases and kits
// taken in order), hands its channel rows over and writes finished rows out
// strictly in order; workers separate source rows handed over ahead, scale
// them into the output rows, halftone the channels (diffusion rows of one
// channel one after the other, since each starts from the error row the one
// before left), split the inks and encode the plane transfers. A bounded
// number of rows is in flight; Drain() writes all of them out.
//
// Workers touch only the rows handed over, the channels' error rows, copies
// of the source planes and read-only tables and kits: never the sink, the
// host, the user interaction or the random generator.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Drivers/printengine/print_engine_multi.h"

namespace nj4 {

// How source rows are separated away from the calling thread: both functions
// are called on any thread, read only what stays fixed for the job, and write
// only the rows they are given.
struct AheadSeparation {
    using Planes = std::array<const std::uint8_t*, 3>;
    using Rows = std::array<std::uint8_t*, kInkChannels>;
    std::int32_t SourceWidth = 0;
    int Channels = 0;  // separated rows per source row
    // A whole source row (SourceWidth pixels of three planes) into the rows.
    std::function<void(const Planes& planes, const Rows& separated)> Separate;
    // Pixels first..last-1 of an output row of `width` pixels of one channel,
    // from that channel's separated row (null past Channels).
    std::function<void(int channel, const std::uint8_t* separated, std::uint8_t* out, std::int32_t width,
                       std::int32_t first, std::int32_t last)>
        Scale;
    explicit operator bool() const { return Separate && Scale && SourceWidth > 0; }
};

class RowPipeline {
public:
    // threads workers for the engine's job (its channel rows must exist and
    // keep their size for the pipeline's life).
    // With `ahead`, source rows may be handed over (SubmitSource) instead of
    // being separated on the calling thread.
    RowPipeline(TPrintEngine_Multi& engine, int threads, AheadSeparation ahead = {});
    ~RowPipeline();  // drops rows still in flight, ends every worker
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // Takes the row the engine's channel rows hold (separated and scaled,
    // Direction set) in place of PrintChannelRows, and writes out the rows
    // finished so far. The engine's rows get other buffers back. After a
    // write error nothing more is taken.
    // While the last source row was handed over (ScalesFromSource), the row
    // is scaled from it on a worker, and the engine's rows need not be filled.
    void Submit(ChannelRows& rows);
    // Writes every row in flight out, in order, and waits for the source rows
    // handed over to be separated.
    void Drain();

    // Takes a copy of a whole source row (three planes of count pixels) to
    // separate on a worker; the output rows submitted from now on are scaled
    // from it. False when this pipeline separates nothing ahead, for a row
    // shorter than the source width and after a write error: the caller
    // separates the row itself.
    bool SubmitSource(const AheadSeparation::Planes& planes, std::int32_t count);
    bool ScalesFromSource() const { return current_ != nullptr; }
    // Before the caller separates a row itself: the rows of the last source
    // row handed over, once separated (all null when there is none), for the
    // caller to take over; output rows from now on come filled by the caller.
    AheadSeparation::Rows TakeBackSource();

    int Threads() const { return static_cast<int>(workers_.size()); }
    int Depth() const { return static_cast<int>(slots_.size()); }

private:
    // A source row handed over: its planes, then its separated rows.
    struct Source {
        std::array<std::vector<std::uint8_t>, 3> planes;
        std::array<std::vector<std::uint8_t>, kInkChannels> separated;
        bool ready = true;    // separated (or never used)
        bool failed = false;  // its separation could not finish
        int users = 0;        // rows in flight scaled from it, and being the current one
    };
    struct Slot {
        std::uint64_t seq = 0;
        bool busy = false;         // holds a row not yet written
        bool encoded = false;      // its bytes are ready
        bool failed = false;       // a task could not finish (out of memory)
        int pending = 0;           // channel tasks not yet done
        Source* source = nullptr;  // to scale the row from, or null when it came filled
        RowPlan plan;
        std::array<std::vector<std::uint8_t>, kInkChannels> rows;
        std::vector<std::uint8_t> pack;
        std::vector<std::uint8_t> bytes;
    };
    // A channel task (channel index into the plan) or, with -1, the split
    // and the encoding of the whole row.
    // task: a channel index, kEncode, or kSeparate (of `source`, no slot).
    static constexpr int kEncode = -1, kSeparate = -2;
    struct Work {
        Slot* slot;
        int task;
        Source* source = nullptr;
    };

    // The segments of one channel's diffusion row, which workers claim
    // without the lock: the claim word holds the segment count (high half)
    // and the next segment to claim (low half), and is published last, so
    // that claiming a segment also makes the row, its task and its
    // segments' setup visible. The worker that ends the last segment
    // patches the row and then finishes the channel task under the lock.
    struct Segmented {
        std::atomic<std::uint32_t> claim{0};
        std::atomic<int> left{0};  // segments not yet done
        Slot* slot = nullptr;
        int task = 0;
    };
    static constexpr int kClaimShift = 16;
    static constexpr std::uint32_t kClaimMask = (1u << kClaimShift) - 1;

    struct Worker;
    void WorkerLoop(Worker& self, int index);
    // Work the worker may take: segments to claim, queued works.
    bool WorthLooking(const Worker& self) const;
    // Watches a short while, without the lock, for WorthLooking (or the
    // end); false when the watch ran out.
    bool Watch(const Worker& self) const;
    // A queued work (the shared queue first, then the worker's own) run
    // and finished; false when none was queued.
    bool RunQueued(Worker& self, std::unique_lock<std::mutex>& lock);
    // A segment claimed from any channel (starting at `first`), run and,
    // if it was the row's last, the row patched and finished; false when
    // there was none to claim.
    bool RunSegment(int first);
    void Run(const Work& w);
    void Failed(Slot* slot, Source* source, const char* reason);
    void RunTask(const Work& w);
    // Under the lock: what the work's end starts. `started`: the claim
    // word of the channel's staged row, published as this row ended.
    void Finish(const Work& w, std::uint32_t started = 0);
    // Under the lock, before a write error or the end drops the rows in
    // flight: no more segments are handed out, and the call returns once
    // no worker runs one.
    void Halt(std::unique_lock<std::mutex>& lock);
    void WriteFinished(std::unique_lock<std::mutex>& lock, bool wait);
    void Stop();
    // Under the lock: something a waiting thread may look for has changed.
    void Changed() { changes_.fetch_add(1, std::memory_order_release); }
    // Releases the lock while watching a short while for worthLooking().
    void SpinUnlocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& worthLooking);
    // Waits on rowDone_ for done(), watching a short while before sleeping.
    void Await(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done);
    void Dispatch(Slot& slot);  // under the lock: the row's tasks, its source being ready
    void DispatchHeld();        // under the lock: held rows whose source is ready, in order
    Source* FreeSource();       // under the lock
    void ScaleChannel(Slot& slot, int channel, std::int32_t first, std::int32_t last);

    TPrintEngine_Multi& engine_;
    HalftoneKits kits_;
    TPrintEngine_Multi::RowLayout layout_;
    std::array<std::int32_t*, kInkChannels> errorRows_{};

    // A worker's own work: the diffusion rows of its channels when every
    // channel has a worker (see Push). It takes diffusion segments first,
    // then the shared queue (separations and encodings, which free the
    // ring and let the calling thread go on), then its own.
    struct Worker {
        std::condition_variable wake;
        std::deque<Work> own;
        std::atomic<int> owned{0};  // works in own, for watching without the lock
        bool idle = false;
        std::thread thread;
    };
    void Push(const Work& w);  // under the lock
    void WakeIdle(int count);  // under the lock: up to count sleeping workers
    // A channel's diffusion row that may start now: whole, or as segments
    // when there are more workers than diffusion channels.
    void StartDiffusion(const Work& w);  // under the lock
    // Under the lock: sets up the segments of a channel's diffusion row in
    // one of the channel's sets; returns its claim word.
    std::uint32_t Prepare(const Work& w, int set);
    // Makes a prepared row's segments claimable.
    void Publish(std::size_t channel, int set, std::uint32_t word);
    // Under the lock: stages the channel's first waiting row, if it goes in
    // segments and none is staged.
    void StageNext(std::size_t channel);
    int SegmentsFor(const RowPlan& plan) const;
    static int DiffusionChains(const RowPlan& plan);  // diffusion channels of a row

    std::mutex mutex_;
    std::string failure_;  // why the first failed task could not finish
    std::condition_variable rowDone_;
    std::deque<Work> ready_;
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<int> shared_{0};  // works in ready_
    std::vector<std::unique_ptr<Worker>> workers_;
    // Diffusion tasks of a channel wait for the one before in that channel.
    std::array<bool, kInkChannels> chainBusy_{};
    std::array<std::deque<Work>, kInkChannels> chainWaiting_;
    // One row per channel is diffused at a time, and the channel's next row
    // may wait staged beside it: each in one of two sets of segments.
    std::array<std::array<DiffusionSegments, 2>, kInkChannels> segments_;
    std::array<std::array<Segmented, 2>, kInkChannels> segmented_;
    std::array<int, kInkChannels> active_{};  // the set of the channel's running row
    std::condition_variable chainTurn_;       // active_ has changed
    // The claim word of the channel's next row, staged in the other set
    // while the running row is diffused (0: none). The worker that patches
    // the running row publishes it at once, before it takes the lock, so
    // that the lock is off the channel's chain of rows.
    std::array<std::atomic<std::uint32_t>, kInkChannels> staged_{};
    static constexpr std::uint32_t kTaken = 1;  // in staged_: the patcher has taken it, no claim word
    std::atomic<int> unclaimed_{0};             // segments published and not claimed yet
    std::atomic<int> segmentRunners_{0};        // workers claiming or running a segment
    std::atomic<bool> halted_{false};           // no segment is handed out any more
    std::vector<std::unique_ptr<Slot>> slots_;
    AheadSeparation ahead_;
    std::vector<std::unique_ptr<Source>> sources_;
    Source* current_ = nullptr;  // the source the next output rows scale from
    // Rows whose source is not separated yet, and those after them: rows
    // start in stream order, so that each channel's diffusion rows do.
    std::deque<Slot*> held_;
    int separating_ = 0;  // source rows not yet separated
    std::uint64_t nextSeq_ = 0, nextWrite_ = 0;
    int running_ = 0;
    std::atomic<bool> stopping_{false};
};

}  // namespace nj4
