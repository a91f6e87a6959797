/*
 * Checks a buffering sink by placing it in front of a sink that records what reaches it. The
 * buffering sink owns the recording one, but the record itself lives in the test, so it can still
 * be read after both sinks are gone. The tests compare the bytes and the number of writes
 * underneath, then make the lower sink refuse bytes to see when the error shows, and last abandon
 * a job with bytes still gathered.
 */
#include "platform/buffered_sink.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace nj4::platform;

namespace {

// Records every write that reaches it; can refuse bytes beyond a limit.
struct Recorder {
    std::vector<unsigned char> bytes;
    std::vector<std::size_t> writes;
    std::size_t limit = SIZE_MAX;
    bool closed = false, abandoned = false;
};

class RecordingSink : public RawJobSink {
public:
    explicit RecordingSink(Recorder& r) : r_(r) {}
    std::size_t write(const void* data, std::size_t count) override {
        r_.writes.push_back(count);
        // Taking the smaller value first keeps the unsigned subtraction from wrapping. With a
        // limit of 100 and 60 bytes held, the room is 40; once the limit is reached it is 0.
        const std::size_t room = r_.limit - std::min(r_.limit, r_.bytes.size());
        const std::size_t taken = std::min(room, count);
        const auto* p = static_cast<const unsigned char*>(data);
        r_.bytes.insert(r_.bytes.end(), p, p + taken);
        // A short write latches the failure, so close() reports it even if later writes are empty.
        if (taken < count) failed_ = true;
        return taken;
    }
    bool close() override {
        r_.closed = true;
        return !failed_;
    }
    void abandon() override { r_.abandoned = true; }
    bool failed() const override { return failed_; }
    std::string describe() const override { return "recorder"; }

private:
    // Only a reference is held, so the Recorder must be declared before the sink that ends up
    // owning this object.
    Recorder& r_;
    bool failed_ = false;
};

// The seed shifts the whole pattern, so neighbouring chunks differ and a swapped or repeated one
// shows up in the comparison.
std::vector<unsigned char> Pattern(std::size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 31 + seed);
    return v;
}

TEST(BufferedSink, GathersSmallWritesAndKeepsEveryByteInOrder) {
    // Plane-sized writes, an empty one, one the size of the buffer and more.
    const std::size_t sizes[] = {700, 1, 0, 3000, 100, kSinkBufferBytes, 5, 2 * kSinkBufferBytes + 3, 650};
    for (const std::size_t capacity : {std::size_t{64}, std::size_t{4096}, kSinkBufferBytes}) {
        Recorder r;
        std::vector<unsigned char> expected;
        {
            BufferedSink sink(std::make_unique<RecordingSink>(r), capacity);
            unsigned seed = 0;
            for (int repeat = 0; repeat < 40; ++repeat)
                for (const std::size_t n : sizes) {
                    const auto chunk = Pattern(n, seed++);
                    EXPECT_EQ(sink.write(chunk.data(), n), n);
                    expected.insert(expected.end(), chunk.begin(), chunk.end());
                }
            EXPECT_TRUE(sink.close());
        }
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.bytes, expected) << "capacity " << capacity;
        // Each write-out but the last carries more than a buffer's worth
        // less the write that did not fit.
        const std::size_t total = expected.size();
        EXPECT_LE(r.writes.size(), 2 * total / capacity + 2 * 40 * 2 + 1) << "capacity " << capacity;
        // At this capacity the allowance on top of the gathered data shrinks from 160 writes to
        // 80, two for each of the 40 rounds.
        if (capacity == kSinkBufferBytes) {
            EXPECT_LE(r.writes.size(), 2 * total / capacity + 2 * 40 + 1);
        }
    }
}

TEST(BufferedSink, AFailureUnderneathLatchesAtTheNextWriteOutOrAtClose) {
    struct Case {
        std::size_t limit, writes;
        bool failsBeforeClose;
    } cases[] = {{100, 10, true}, {100, 2, false}, {SIZE_MAX, 10, false}};
    for (const Case& c : cases) {
        Recorder r;
        r.limit = c.limit;
        // Four writes of 60 bytes fit into 256; the fifth would make 300, so 240 bytes go down,
        // the limit of 100 cuts them short and the sink fails before close. Two writes are only
        // 120 bytes and stay gathered, so that failure first shows in close().
        BufferedSink sink(std::make_unique<RecordingSink>(r), 256);
        const auto chunk = Pattern(60, 1);
        for (std::size_t k = 0; k < c.writes; ++k) sink.write(chunk.data(), chunk.size());
        EXPECT_EQ(sink.failed(), c.failsBeforeClose) << c.limit << " " << c.writes;
        const bool closed = sink.close();
        EXPECT_EQ(closed, c.limit == SIZE_MAX) << c.limit << " " << c.writes;
        if (c.limit != SIZE_MAX) {
            EXPECT_TRUE(sink.failed());
            EXPECT_EQ(sink.write(chunk.data(), chunk.size()), 0u) << "a write error stays set";
        }
    }
}

TEST(BufferedSink, AbandonDropsWhatIsGathered) {
    Recorder r;
    BufferedSink sink(std::make_unique<RecordingSink>(r), 1024);
    const auto chunk = Pattern(100, 2);
    sink.write(chunk.data(), chunk.size());
    sink.abandon();
    EXPECT_TRUE(r.abandoned);
    EXPECT_TRUE(r.bytes.empty());
}

}  // namespace
