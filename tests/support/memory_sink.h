// A raw job sink in memory: keeps every byte and every write, can fail
// chosen writes or every write from the n-th on (a stopped queue, a full
// disk), can report short writes, and an opener that can refuse. Also a
// sink that discards everything.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Drivers/printengine/print_engine.h"
#include "platform/spooler.h"

namespace nj4::test {

constexpr std::size_t kNeverFails = std::numeric_limits<std::size_t>::max();

// What the sinks of one log received, and how they and their opener behave.
struct SinkLog {
    std::vector<std::uint8_t> bytes;          // everything accepted
    std::vector<std::string> writes;          // one entry per write call, as offered
    int closes = 0, abandons = 0;             // finished (submitted, renamed into place) or discarded
    std::set<std::size_t> failWrites;         // write numbers (0-based) that fail
    std::size_t failFromWrite = kNeverFails;  // every write from this number on fails
    std::size_t shortBy = 0;                  // every write reports this many bytes fewer
    bool closeFailsAfterFailedWrite = true;   // false: a queue that took the job after a write was retried

    bool refuseOpen = false;  // the opener hands out no sink
    int openErrorCode = 2;
    std::string openMessage = "no such queue";
    std::string deviceName;          // what the opener says it opened
    std::vector<std::string> opens;  // "index|document|file" per open

    bool closed() const { return closes > 0; }
    bool abandoned() const { return abandons > 0; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
    std::vector<std::size_t> writeSizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& w : writes) sizes.push_back(w.size());
        return sizes;
    }
};

class MemorySink : public platform::RawJobSink {
public:
    explicit MemorySink(std::shared_ptr<SinkLog> log) : log_(std::move(log)) {}
    std::size_t write(const void* data, std::size_t count) override {
        const std::size_t n = log_->writes.size();
        const auto* p = static_cast<const std::uint8_t*>(data);
        log_->writes.emplace_back(reinterpret_cast<const char*>(p), count);
        if (log_->failWrites.count(n) || n >= log_->failFromWrite) {
            failed_ = true;
            return 0;
        }
        const std::size_t reported = count > log_->shortBy ? count - log_->shortBy : 0;
        log_->bytes.insert(log_->bytes.end(), p, p + reported);
        return reported;
    }
    bool close() override {
        ++log_->closes;
        return !(failed_ && log_->closeFailsAfterFailedWrite);
    }
    void abandon() override { ++log_->abandons; }
    bool failed() const override { return failed_; }
    std::string describe() const override { return "memory"; }

private:
    std::shared_ptr<SinkLog> log_;
    bool failed_ = false;
};

// A sink that takes every byte and keeps none (for benchmarks).
class DiscardSink : public platform::RawJobSink {
public:
    std::size_t write(const void*, std::size_t count) override { return count; }
    bool close() override { return true; }
    void abandon() override {}
    bool failed() const override { return false; }
    std::string describe() const override { return "discard"; }
};

// Hands out DiscardSinks.
inline SinkOpener discardingOpener() {
    return [](int, const std::string&, const std::string&) {
        platform::OpenResult o;
        o.sink = std::make_unique<DiscardSink>();
        return o;
    };
}

// Hands out MemorySinks on one log, or refuses as the log says.
inline SinkOpener memoryOpener(std::shared_ptr<SinkLog> log) {
    return [log](int index, const std::string& document, const std::string& file) {
        log->opens.push_back(std::to_string(index) + "|" + document + "|" + file);
        platform::OpenResult o;
        o.deviceName = log->deviceName;
        if (log->refuseOpen) {
            o.errorCode = log->openErrorCode;
            o.message = log->openMessage;
        } else {
            o.sink = std::make_unique<MemorySink>(log);
        }
        return o;
    };
}

}  // namespace nj4::test
