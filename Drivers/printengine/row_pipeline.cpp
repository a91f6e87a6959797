#include "Drivers/printengine/row_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/ui.h"

namespace nj4 {

namespace {

// Rows in flight per worker: enough that a worker finds work while the
// calling thread plans the next rows and writes the finished ones.
constexpr int kRowsPerThread = 4;
constexpr int kMinDepth = 32;
constexpr int kMaxDepth = 64;  // memory stays rows in flight x row width
// Shortest stretch of a row worth a segment of its own (the patch redoes a
// few dozen pixels, the hand-over costs a few microseconds).
constexpr int kMinSegmentPixels = 2048;
// How long a thread that runs out of work watches for more before it
// sleeps: a segment of a row takes tens of microseconds, and waking a
// sleeping thread can cost as much again (far more on a busy machine).
constexpr auto kSpinFor = std::chrono::microseconds(100);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

RowPipeline::RowPipeline(TPrintEngine_Multi& engine, int threads, AheadSeparation ahead)
    : engine_(engine), ahead_(std::move(ahead)) {
    ChannelRows& rows = *engine.ChannelRowsPtr;
    layout_ = TPrintEngine_Multi::LayoutOf(rows);
    errorRows_ = rows.ErrorRows;
    const int depth = std::clamp(kRowsPerThread * threads, kMinDepth, kMaxDepth);
    for (int k = 0; k < depth; ++k) {
        auto slot = std::make_unique<Slot>();
        for (std::int32_t c = 0; c < rows.ChannelCount; ++c) slot->rows[c].assign(rows.RowStore[c].size(), 0);
        slot->pack.assign(static_cast<std::size_t>(rows.PackBufferSize), 0);
        slots_.push_back(std::move(slot));
    }
    // Every row in flight holds at most one source, and the current one is
    // held too: one more lets the next source row start at once.
    if (ahead_) {
        const auto bytes = static_cast<std::size_t>(ahead_.SourceWidth) + kRowSpare;
        for (int k = 0; k < depth + 2; ++k) {
            auto source = std::make_unique<Source>();
            for (auto& plane : source->planes) plane.assign(bytes, 0);
            for (int c = 0; c < ahead_.Channels && c < kInkChannels; ++c) source->separated[c].assign(bytes, 0);
            sources_.push_back(std::move(source));
        }
    }
    for (int k = 0; k < threads; ++k) workers_.push_back(std::make_unique<Worker>());
    for (int k = 0; k < threads; ++k)
        workers_[static_cast<std::size_t>(k)]->thread =
            std::thread([this, k] { WorkerLoop(*workers_[static_cast<std::size_t>(k)], k); });
}

RowPipeline::~RowPipeline() { Stop(); }

void RowPipeline::Stop() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_.store(true);
        Halt(lock);
        ready_.clear();
        shared_.store(0);
        for (auto& waiting : chainWaiting_) waiting.clear();
        for (auto& w : workers_) {
            w->own.clear();
            w->owned.store(0);
            w->wake.notify_one();
        }
    }
    for (auto& w : workers_)
        if (w->thread.joinable()) w->thread.join();
    workers_.clear();
}

void RowPipeline::Push(const Work& w) {
    const PlannedChannel* pc = w.task >= 0 ? &w.slot->plan.Channels[static_cast<std::size_t>(w.task)] : nullptr;
    // Whole diffusion rows stay on the channel's worker, so that its error
    // row stays in that core's cache, when every channel has a worker of
    // its own; with fewer workers any of them takes them, so that no worker
    // waits while another has a backlog.
    if (pc && pc->Diffuse && static_cast<int>(workers_.size()) >= DiffusionChains(w.slot->plan)) {
        Worker& owner = *workers_[static_cast<std::size_t>(pc->Channel) % workers_.size()];
        owner.own.push_back(w);
        owner.owned.fetch_add(1, std::memory_order_release);
        Changed();
        owner.wake.notify_one();
        return;
    }
    ready_.push_back(w);
    shared_.fetch_add(1, std::memory_order_release);
    Changed();
    WakeIdle(1);
}

void RowPipeline::WakeIdle(int count) {
    for (auto& worker : workers_) {
        if (count == 0) return;
        if (!worker->idle) continue;
        worker->idle = false;  // the next one wakes another one
        worker->wake.notify_one();
        --count;
    }
}

int RowPipeline::DiffusionChains(const RowPlan& plan) {
    int chains = 0;
    for (int t = 0; t < plan.ChannelCount; ++t) chains += plan.Channels[static_cast<std::size_t>(t)].Diffuse ? 1 : 0;
    return chains;
}

int RowPipeline::SegmentsFor(const RowPlan& plan) const {
    const int chains = DiffusionChains(plan);
    if (chains == 0) return 1;
    const int byThreads = static_cast<int>(workers_.size()) / chains;
    const int byWidth = plan.Width / kMinSegmentPixels;
    return std::clamp(std::min(byThreads, byWidth), 1, DiffusionSegments::kMaxSegments);
}

void RowPipeline::StartDiffusion(const Work& w) {
    Slot& slot = *w.slot;
    const PlannedChannel& pc = slot.plan.Channels[static_cast<std::size_t>(w.task)];
    const auto c = static_cast<std::size_t>(pc.Channel);
    const int segments = SegmentsFor(slot.plan);
    if (segments <= 1) {
        Push(w);
        return;
    }
    if (halted_.load()) return;  // the rows in flight are being dropped
    const std::uint32_t word = Prepare(w, active_[c]);
    Publish(c, active_[c], word);
    WakeIdle(static_cast<int>(word >> kClaimShift));
}

std::uint32_t RowPipeline::Prepare(const Work& w, int set) {
    Slot& slot = *w.slot;
    const PlannedChannel& pc = slot.plan.Channels[static_cast<std::size_t>(w.task)];
    const auto c = static_cast<std::size_t>(pc.Channel);
    DiffusionSegments& segments = segments_[c][static_cast<std::size_t>(set)];
    segments.Begin(slot.rows[c].data(), errorRows_[c], slot.plan.Width, slot.plan.Direction, pc.Draw,
                   SegmentsFor(slot.plan));
    Segmented& row = segmented_[c][static_cast<std::size_t>(set)];
    row.slot = &slot;
    row.task = w.task;
    row.left.store(segments.Count(), std::memory_order_relaxed);
    return static_cast<std::uint32_t>(segments.Count()) << kClaimShift;
}

void RowPipeline::Publish(std::size_t channel, int set, std::uint32_t word) {
    unclaimed_.fetch_add(static_cast<int>(word >> kClaimShift), std::memory_order_relaxed);
    segmented_[channel][static_cast<std::size_t>(set)].claim.store(word, std::memory_order_release);
    Changed();
}

void RowPipeline::StageNext(std::size_t channel) {
    // Not while the running row's patcher has taken what was staged: its
    // successor may already run in the other set.
    if (halted_.load() || staged_[channel].load() != 0 || chainWaiting_[channel].empty()) return;
    const Work& next = chainWaiting_[channel].front();
    if (SegmentsFor(next.slot->plan) <= 1) return;
    std::uint32_t none = 0;
    staged_[channel].compare_exchange_strong(none, Prepare(next, 1 - active_[channel]), std::memory_order_acq_rel);
}

void RowPipeline::Halt(std::unique_lock<std::mutex>& lock) {
    halted_.store(true);
    for (auto& sets : segmented_)
        for (Segmented& row : sets) row.claim.store(0);
    for (auto& word : staged_) word.store(0);
    unclaimed_.store(0);
    rowDone_.wait(lock, [&] { return segmentRunners_.load() == 0; });
}

bool RowPipeline::RunSegment(int first) {
    if (unclaimed_.load(std::memory_order_acquire) <= 0) return false;
    // Counted before looking, so that Halt, once it has seen no runner,
    // knows that nobody claims a segment any more.
    segmentRunners_.fetch_add(1);
    const auto leave = [this] {
        if (segmentRunners_.fetch_sub(1) == 1 && halted_.load()) {
            std::lock_guard<std::mutex> lock(mutex_);
            rowDone_.notify_all();
        }
    };
    int channel = -1, set = 0;
    std::uint32_t part = 0;
    for (int n = 0; n < 2 * kInkChannels && channel < 0 && !halted_.load(); ++n) {
        const int c = (first + n / 2) % kInkChannels;
        std::atomic<std::uint32_t>& claim = segmented_[static_cast<std::size_t>(c)][std::size_t(n % 2)].claim;
        std::uint32_t word = claim.load(std::memory_order_acquire);
        while ((word & kClaimMask) < (word >> kClaimShift))
            if (claim.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
                channel = c;
                set = n % 2;
                part = word & kClaimMask;
                break;
            }
    }
    if (channel < 0) {
        leave();
        return false;
    }
    unclaimed_.fetch_sub(1, std::memory_order_relaxed);
    const auto c = static_cast<std::size_t>(channel);
    Segmented& row = segmented_[c][static_cast<std::size_t>(set)];
    Slot& slot = *row.slot;
    const int task = row.task;
    const PlannedChannel& pc = slot.plan.Channels[static_cast<std::size_t>(task)];
    DiffusionSegments& segments = segments_[c][static_cast<std::size_t>(set)];
    const auto guarded = [&](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Failed(&slot, nullptr, e.what());
        } catch (...) {
            Failed(&slot, nullptr, "an unknown error");
        }
    };
    guarded([&] {
        if (slot.source) {
            const auto [from, to] = segments.Pixels(static_cast<int>(part));
            ScaleChannel(slot, channel, from, to);
        }
        segments.Run(*pc.Diffusion, static_cast<int>(part));
    });
    if (row.left.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        leave();
        return true;
    }
    // The last segment of the row: the worker that ends it patches the row
    // at once, since handing the patch over would put a wake-up on the
    // channel's chain of rows.
    guarded([&] { segments.Patch(*pc.Diffusion); });
    // The channel's next row, staged while this one ran, starts at once.
    std::uint32_t started = staged_[c].exchange(kTaken, std::memory_order_acq_rel);
    if (started != 0 && started != kTaken && !halted_.load())
        Publish(c, 1 - set, started);
    else
        started = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // A row started from the staged set ends after the row before it has
    // handed the channel over, which the lock may have kept waiting.
    chainTurn_.wait(lock, [&] { return active_[c] == set; });
    Finish({&slot, task}, started);
    Changed();
    if (segmentRunners_.fetch_sub(1) == 1 && halted_.load()) rowDone_.notify_all();
    return true;
}

void RowPipeline::Submit(ChannelRows& rows) {
    if (engine_.WriteError) return;
    TPrintEngine_Multi::CheckOutputOrder(rows);
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = *slots_[static_cast<std::size_t>(nextSeq_ % slots_.size())];
    // The slot for this row is free once the row it held has been written.
    while (slot.busy) {
        WriteFinished(lock, true);
        if (engine_.WriteError) return;
    }
    lock.unlock();
    // On the calling thread, in stream order: the draws and the state they
    // leave, exactly as the one-thread pass takes them.
    slot.plan = engine_.PlanChannelRows(rows, kits_);
    for (std::int32_t c = 0; c < rows.ChannelCount; ++c) {
        std::swap(slot.rows[c], rows.RowStore[c]);
        rows.Rows[c] = rows.RowStore[c].data();
    }
    lock.lock();
    slot.seq = nextSeq_++;
    slot.busy = true;
    slot.encoded = false;
    slot.failed = false;
    slot.pending = slot.plan.ChannelCount;
    slot.source = current_;
    if (current_) ++current_->users;
    if (!held_.empty() || (slot.source && !slot.source->ready))
        held_.push_back(&slot);
    else
        Dispatch(slot);
    WriteFinished(lock, false);
}

void RowPipeline::Dispatch(Slot& slot) {
    if (slot.source && slot.source->failed) slot.failed = true;
    if (slot.pending == 0) Push({&slot, kEncode});
    for (int t = 0; t < slot.plan.ChannelCount; ++t) {
        const PlannedChannel& pc = slot.plan.Channels[static_cast<std::size_t>(t)];
        const auto c = static_cast<std::size_t>(pc.Channel);
        if (pc.Diffuse && chainBusy_[c]) {
            chainWaiting_[c].push_back({&slot, t});
            StageNext(c);
            continue;
        }
        if (pc.Diffuse) {
            chainBusy_[c] = true;
            StartDiffusion({&slot, t});
            continue;
        }
        Push({&slot, t});
    }
}

void RowPipeline::DispatchHeld() {
    while (!held_.empty()) {
        Slot& slot = *held_.front();
        if (slot.source && !slot.source->ready) return;
        held_.pop_front();
        Dispatch(slot);
    }
}

RowPipeline::Source* RowPipeline::FreeSource() {
    for (auto& source : sources_)
        if (source->users == 0 && source->ready) return source.get();
    return nullptr;
}

bool RowPipeline::SubmitSource(const AheadSeparation::Planes& planes, std::int32_t count) {
    if (!ahead_ || count < ahead_.SourceWidth || engine_.WriteError) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    Source* source = nullptr;
    while ((source = FreeSource()) == nullptr) {
        // Sources are held by rows not yet written and freed as they go out.
        if (nextWrite_ < nextSeq_)
            WriteFinished(lock, true);
        else
            Await(lock, [&] { return FreeSource() != nullptr; });
        if (engine_.WriteError) return false;
    }
    source->ready = false;
    source->failed = false;
    ++source->users;
    if (current_) --current_->users;
    current_ = source;
    ++separating_;
    lock.unlock();
    const auto width = static_cast<std::size_t>(ahead_.SourceWidth);
    for (std::size_t p = 0; p < planes.size(); ++p) std::copy_n(planes[p], width, source->planes[p].begin());
    lock.lock();
    Push({nullptr, kSeparate, source});
    return true;
}

AheadSeparation::Rows RowPipeline::TakeBackSource() {
    std::unique_lock<std::mutex> lock(mutex_);
    AheadSeparation::Rows rows{};
    if (!current_) return rows;
    Source& source = *current_;
    Await(lock, [&] { return source.ready; });
    for (int c = 0; c < ahead_.Channels && c < kInkChannels; ++c) rows[c] = source.separated[c].data();
    --source.users;
    current_ = nullptr;
    return rows;
}

void RowPipeline::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (nextWrite_ < nextSeq_ && !engine_.WriteError) WriteFinished(lock, true);
    Await(lock, [&] { return separating_ == 0; });
}

// Writes the finished rows at the head of the stream; with wait, waits for
// the head row first. The lock is released while the bytes go out.
void RowPipeline::WriteFinished(std::unique_lock<std::mutex>& lock, bool wait) {
    auto head = [this]() -> Slot& { return *slots_[static_cast<std::size_t>(nextWrite_ % slots_.size())]; };
    if (wait) Await(lock, [&] { return nextWrite_ == nextSeq_ || head().encoded; });
    while (nextWrite_ < nextSeq_ && head().encoded) {
        Slot& slot = head();
        lock.unlock();
        engine_.WriteData(slot.bytes.data(), static_cast<std::int32_t>(slot.bytes.size()));
        lock.lock();
        slot.busy = false;
        if (slot.source) --slot.source->users;
        slot.source = nullptr;
        ++nextWrite_;
        if (slot.failed) {  // the row could not be finished
            engine_.WriteError = 1;
            const std::string message = "A row of the page could not be printed: " + failure_;
            lock.unlock();
            platform::ui().messageBox(platform::MessageKind::Error, message, platform::Buttons(platform::Button::Ok));
            lock.lock();
        }
        if (engine_.WriteError) {
            // A write error ends the job's output: rows in flight are dropped
            // once no worker holds one. Source rows are still separated, so
            // that the caller can take the last one back.
            Halt(lock);
            rowDone_.wait(lock, [&] { return running_ == 0; });
            std::erase_if(ready_, [](const Work& work) { return work.task != kSeparate; });
            shared_.store(static_cast<int>(ready_.size()));
            for (auto& waiting : chainWaiting_) waiting.clear();
            for (auto& w : workers_) {
                w->own.clear();
                w->owned.store(0);
            }
            held_.clear();
            for (auto& s : slots_) {
                if (s->busy && s->source) --s->source->users;
                s->busy = false;
                s->source = nullptr;
            }
            chainBusy_.fill(false);
            nextWrite_ = nextSeq_;
            return;
        }
    }
}

void RowPipeline::SpinUnlocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& worthLooking) {
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kSpinFor;
    for (int k = 0; !worthLooking(); ++k) {
        CpuRelax();
        if (k % 64 == 63 && std::chrono::steady_clock::now() > until) break;
    }
    lock.lock();
}

void RowPipeline::Await(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done) {
    if (done()) return;
    const std::uint64_t seen = changes_.load(std::memory_order_relaxed);
    SpinUnlocked(lock, [&] { return changes_.load(std::memory_order_acquire) != seen; });
    rowDone_.wait(lock, done);
}

void RowPipeline::WorkerLoop(Worker& self, int index) {
    // Workers look at the channels' segments from different channels on.
    const int first = index % kInkChannels;
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    while (!stopping_.load()) {
        if (RunSegment(first) || RunQueued(self, lock) || Watch(self)) continue;
        lock.lock();
        // A wake-up finds the work gone when another worker took it first:
        // the worker says again that it sleeps, so that the next work
        // wakes it.
        while (!stopping_.load() && !WorthLooking(self)) {
            self.idle = true;
            self.wake.wait(lock);
        }
        self.idle = false;
        lock.unlock();
    }
}

bool RowPipeline::WorthLooking(const Worker& self) const {
    return (unclaimed_.load(std::memory_order_acquire) > 0 && !halted_.load(std::memory_order_relaxed)) ||
           shared_.load(std::memory_order_acquire) > 0 || self.owned.load(std::memory_order_acquire) > 0;
}

bool RowPipeline::Watch(const Worker& self) const {
    const auto until = std::chrono::steady_clock::now() + kSpinFor;
    for (int k = 0;; ++k) {
        if (stopping_.load(std::memory_order_relaxed) || WorthLooking(self)) return true;
        CpuRelax();
        if (k % 64 == 63) {
            if (std::chrono::steady_clock::now() > until) return false;
            // With as many threads as cores, a watching worker would keep
            // the calling thread (or a worker with work) off its core.
            std::this_thread::yield();
        }
    }
}

namespace {

// Takes one of the works a count says are queued, without the lock.
bool Reserve(std::atomic<int>& queued) {
    int n = queued.load(std::memory_order_acquire);
    while (n > 0)
        if (queued.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel, std::memory_order_acquire)) return true;
    return false;
}

}  // namespace

bool RowPipeline::RunQueued(Worker& self, std::unique_lock<std::mutex>& lock) {
    // A work is reserved before the lock is taken, so that of the workers
    // watching only as many come for the lock as there are works queued.
    const bool shared = Reserve(shared_);
    if (!shared && !Reserve(self.owned)) return false;
    lock.lock();
    std::deque<Work>& from = shared ? ready_ : self.own;
    if (from.empty() || stopping_.load()) {  // dropped after a write error, or the end
        lock.unlock();
        return true;
    }
    const Work w = from.front();
    from.pop_front();
    ++running_;
    lock.unlock();
    Run(w);
    lock.lock();
    --running_;
    Finish(w);
    Changed();
    lock.unlock();
    return true;
}

void RowPipeline::Run(const Work& w) {
    try {
        RunTask(w);
    } catch (const std::exception& e) {
        Failed(w.slot, w.source, e.what());
    } catch (...) {
        Failed(w.slot, w.source, "an unknown error");
    }
}

// A task that could not finish fails its row; the first reason is shown by
// the calling thread when that row's turn to be written comes.
void RowPipeline::Failed(Slot* slot, Source* source, const char* reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_.empty()) failure_ = reason;
    if (slot)
        slot->failed = true;
    else
        source->failed = true;
}

void RowPipeline::ScaleChannel(Slot& slot, int channel, std::int32_t first, std::int32_t last) {
    std::vector<std::uint8_t>& row = slot.rows[static_cast<std::size_t>(channel)];
    if (row.empty()) return;
    const std::uint8_t* separated =
        channel < ahead_.Channels ? slot.source->separated[static_cast<std::size_t>(channel)].data() : nullptr;
    ahead_.Scale(channel, separated, row.data(), slot.plan.Width, first, last);
}

void RowPipeline::RunTask(const Work& w) {
    if (w.task == kSeparate) {
        Source& source = *w.source;
        AheadSeparation::Rows rows{};
        for (int c = 0; c < ahead_.Channels && c < kInkChannels; ++c) rows[c] = source.separated[c].data();
        ahead_.Separate({source.planes[0].data(), source.planes[1].data(), source.planes[2].data()}, rows);
        return;
    }
    Slot& slot = *w.slot;
    if (w.task >= 0) {
        const PlannedChannel& pc = slot.plan.Channels[static_cast<std::size_t>(w.task)];
        const auto c = static_cast<std::size_t>(pc.Channel);
        if (slot.source) ScaleChannel(slot, pc.Channel, 0, slot.plan.Width);
        HalftonePlanned(slot.plan, pc, slot.rows[c].data(), errorRows_[c]);
        return;
    }
    // The channels no task halftoned (split targets, rows left as they are)
    // are scaled here, before the split reads them.
    if (slot.source) {
        std::array<bool, kInkChannels> planned{};
        for (int t = 0; t < slot.plan.ChannelCount; ++t)
            planned[static_cast<std::size_t>(slot.plan.Channels[static_cast<std::size_t>(t)].Channel)] = true;
        for (std::int32_t c = 0; c < layout_.ChannelCount; ++c)
            if (!planned[static_cast<std::size_t>(c)]) ScaleChannel(slot, c, 0, slot.plan.Width);
    }
    std::array<std::uint8_t*, kInkChannels> rows{};
    for (std::int32_t c = 0; c < layout_.ChannelCount; ++c) rows[c] = slot.rows[c].data();
    SplitInks(slot.plan.InkSet, slot.plan.DotMode, slot.plan.Width, layout_.ChannelCount, rows);
    slot.bytes.clear();
    TPrintEngine_Multi::EncodeRow(layout_, rows, slot.plan.DotMode, slot.pack.data(),
                                  [&](const void* data, std::int32_t n) {
                                      const auto* p = static_cast<const std::uint8_t*>(data);
                                      slot.bytes.insert(slot.bytes.end(), p, p + n);
                                  });
}

void RowPipeline::Finish(const Work& w, std::uint32_t started) {
    if (w.task == kSeparate) {
        w.source->ready = true;
        --separating_;
        DispatchHeld();
        rowDone_.notify_all();
        return;
    }
    Slot& slot = *w.slot;
    if (w.task == kEncode) {
        slot.encoded = true;
        rowDone_.notify_all();
        return;
    }
    const PlannedChannel& pc = slot.plan.Channels[static_cast<std::size_t>(w.task)];
    const auto c = static_cast<std::size_t>(pc.Channel);
    if (pc.Diffuse) {
        staged_[c].store(0);  // taken, or prepared but started below
        if (started != 0) {   // the first waiting row runs now, in the other set
            chainWaiting_[c].pop_front();
            active_[c] = 1 - active_[c];
            chainTurn_.notify_all();
            WakeIdle(static_cast<int>(started >> kClaimShift));
            StageNext(c);
        } else if (!chainWaiting_[c].empty()) {
            StartDiffusion(chainWaiting_[c].front());
            chainWaiting_[c].pop_front();
        } else {
            chainBusy_[c] = false;
        }
    }
    if (--slot.pending == 0) Push({&slot, kEncode});
    if (running_ == 0) rowDone_.notify_all();
}

}  // namespace nj4
