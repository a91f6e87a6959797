// A raw job sink that gathers small writes into large ones: the command
// stream writes a few hundred bytes per plane, and one system call (or one
// request chunk to the queue) per plane costs more than building it.
#pragma once

#include <memory>
#include <vector>

#include "platform/spooler.h"

namespace nj4::platform {

// Bytes gathered before they go to the sink underneath.
constexpr std::size_t kSinkBufferBytes = 64 * 1024;

class BufferedSink final : public RawJobSink {
public:
    explicit BufferedSink(std::unique_ptr<RawJobSink> inner, std::size_t capacity = kSinkBufferBytes);
    ~BufferedSink() override;

    // Takes the bytes into the buffer (writing it out when full); returns
    // count, or 0 once a write underneath has failed.
    std::size_t write(const void* data, std::size_t count) override;
    // Writes out what is buffered, then ends the job underneath.
    bool close() override;
    void abandon() override;
    bool failed() const override { return failed_ || (inner_ && inner_->failed()); }
    std::string describe() const override { return inner_ ? inner_->describe() : "closed job"; }

private:
    bool flush();

    std::unique_ptr<RawJobSink> inner_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// The sink wrapped in a BufferedSink (null stays null).
std::unique_ptr<RawJobSink> buffered(std::unique_ptr<RawJobSink> sink);

}  // namespace nj4::platform
