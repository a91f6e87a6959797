// An in-memory raw job sink for engine tests: records every write, can
// report a failure or a short count for chosen writes.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Drivers/printengine/print_engine.h"
#include "platform/spooler.h"

namespace nj4::test {

struct SinkLog {
    std::string bytes;                // everything accepted
    std::vector<std::string> writes;  // one entry per write call
    bool closed = false;
    bool abandoned = false;
    std::set<std::size_t> failWrites;  // write numbers (0-based) that fail
    std::size_t shortBy = 0;           // every write reports this many bytes fewer
};

class MemorySink : public platform::RawJobSink {
public:
    explicit MemorySink(std::shared_ptr<SinkLog> log) : log_(std::move(log)) {}
    std::size_t write(const void* data, std::size_t count) override {
        const std::size_t n = log_->writes.size();
        log_->writes.emplace_back(static_cast<const char*>(data), count);
        if (log_->failWrites.count(n)) {
            failed_ = true;
            return 0;
        }
        const std::size_t reported = count > log_->shortBy ? count - log_->shortBy : 0;
        log_->bytes.append(static_cast<const char*>(data), reported);
        return reported;
    }
    bool close() override { return log_->closed = true; }
    void abandon() override { log_->abandoned = true; }
    bool failed() const override { return failed_; }
    std::string describe() const override { return "memory"; }

private:
    std::shared_ptr<SinkLog> log_;
    bool failed_ = false;
};

// An opener that hands out MemorySinks on one log and remembers its arguments.
struct MemoryOpener {
    std::shared_ptr<SinkLog> log = std::make_shared<SinkLog>();
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    bool refuse = false;
    int errorCode = 0;
    std::string deviceName = "memory-queue";
    SinkOpener opener() const {
        return [log = log, calls = calls, refuse = refuse, code = errorCode, device = deviceName](
                   int index, const std::string& doc, const std::string& file) {
            calls->push_back(std::to_string(index) + "|" + doc + "|" + file);
            platform::OpenResult r;
            r.deviceName = device;
            if (refuse) {
                r.errorCode = code;
                r.message = "refused";
            } else {
                r.sink = std::make_unique<MemorySink>(log);
            }
            return r;
        };
    }
};

}  // namespace nj4::test
