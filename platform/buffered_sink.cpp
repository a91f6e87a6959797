#include "platform/buffered_sink.h"

#include <cstring>

namespace nj4::platform {

BufferedSink::BufferedSink(std::unique_ptr<RawJobSink> inner, std::size_t capacity)
    : inner_(std::move(inner)), buffer_(capacity > 0 ? capacity : 1) {}

// A job dropped without close() is discarded by the sink underneath as
// before; what is still buffered goes with it.
BufferedSink::~BufferedSink() = default;

bool BufferedSink::flush() {
    if (used_ == 0 || failed_) return !failed_;
    const std::size_t n = used_;
    used_ = 0;
    if (inner_->write(buffer_.data(), n) != n || inner_->failed()) failed_ = true;
    return !failed_;
}

std::size_t BufferedSink::write(const void* data, std::size_t count) {
    if (failed() || !inner_) {
        failed_ = true;
        return 0;
    }
    if (count == 0) return 0;  // nothing to gather; data may be null then
    const auto* p = static_cast<const unsigned char*>(data);
    if (used_ + count > buffer_.size() && !flush()) return 0;
    if (count >= buffer_.size()) {  // too large to gather: straight through
        const std::size_t written = inner_->write(p, count);
        if (inner_->failed()) failed_ = true;
        return written;
    }
    std::memcpy(buffer_.data() + used_, p, count);
    used_ += count;
    return count;
}

bool BufferedSink::close() {
    if (!inner_) return false;
    const bool flushed = flush();
    const bool closed = inner_->close();
    return flushed && closed;
}

void BufferedSink::abandon() {
    used_ = 0;
    if (inner_) inner_->abandon();
}

std::unique_ptr<RawJobSink> buffered(std::unique_ptr<RawJobSink> sink) {
    if (!sink) return sink;
    return std::make_unique<BufferedSink>(std::move(sink));
}

}  // namespace nj4::platform
