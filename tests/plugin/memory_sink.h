// A raw job sink in memory for job tests: keeps the bytes, can fail every
// write from the n-th on (a stopped queue, a full disk).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Drivers/printengine/print_engine.h"
#include "platform/spooler.h"

namespace nj4::test {

struct SinkRecord {
    std::vector<std::uint8_t> bytes;
    int writes = 0;
    int failFromWrite = -1;  // -1: never
    bool closed = false;     // finished (submitted, renamed into place)
    bool abandoned = false;  // discarded
    bool openRefused = false;
};

class MemorySink : public platform::RawJobSink {
public:
    explicit MemorySink(std::shared_ptr<SinkRecord> r) : r_(std::move(r)) {}
    std::size_t write(const void* data, std::size_t count) override {
        const int n = r_->writes++;
        if (r_->failFromWrite >= 0 && n >= r_->failFromWrite) {
            failed_ = true;
            return 0;
        }
        const auto* p = static_cast<const std::uint8_t*>(data);
        r_->bytes.insert(r_->bytes.end(), p, p + count);
        return count;
    }
    bool close() override {
        r_->closed = true;
        return !failed_;
    }
    void abandon() override { r_->abandoned = true; }
    bool failed() const override { return failed_; }
    std::string describe() const override { return "memory"; }

private:
    std::shared_ptr<SinkRecord> r_;
    bool failed_ = false;
};

inline SinkOpener MemoryOpener(std::shared_ptr<SinkRecord> r) {
    return [r](int, const std::string&, const std::string&) {
        platform::OpenResult o;
        if (r->openRefused) {
            o.errorCode = 2;
            o.message = "no such queue";
            return o;
        }
        o.sink = std::make_unique<MemorySink>(r);
        return o;
    };
}

}  // namespace nj4::test
