// A failing filter waits, within a bound, until the scheduler has read its
// message lines, so that the job's state message is the filter's reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "scheduler_messages.h"
#include "temp_home.h"

namespace {

using nj4::cups::waitUntilMessagesRead;
using namespace std::chrono_literals;

// Checks the bounded wait on real descriptors. Pipe owns both ends of a pipe, fd[0] for reading
// and fd[1] for writing, and closes them when the test ends. The wait is given the writing end,
// and its result tells whether the text was taken before the bound ran out.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void write(const std::string& text) { ASSERT_EQ(::write(fd[1], text.data(), text.size()), ssize_t(text.size())); }
    int fd[2] = {-1, -1};
};

TEST(SchedulerMessages, ReturnsAtOnceWhenNothingIsUnreadOrTheOutputIsNoPipe) {
    Pipe empty;
    EXPECT_TRUE(waitUntilMessagesRead(empty.fd[1], 0ms));

    nj4::test::TempDir dir;
    const int file = ::open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "ERROR: x\n", 9), 9);
    EXPECT_TRUE(waitUntilMessagesRead(file, 0ms));
    ::close(file);
}

TEST(SchedulerMessages, WaitsUntilTheReaderHasTakenTheLinesOrTheBoundHasPassed) {
    Pipe pipe;
    const std::string line = "ERROR: Unsupported value \"loud\" for option Noise\n";
    pipe.write(line);
    EXPECT_FALSE(waitUntilMessagesRead(pipe.fd[1], 20ms));  // nobody reads

    std::string taken;
    // A read may return only part of the line, so the thread collects until it has the full
    // length.
    std::thread reader([&] {
        char buffer[256];
        while (taken.size() < line.size()) {
            const ssize_t n = ::read(pipe.fd[0], buffer, sizeof buffer);
            if (n <= 0) break;
            taken.append(buffer, std::size_t(n));
        }
    });
    EXPECT_TRUE(waitUntilMessagesRead(pipe.fd[1], 60s));
    // The pipe is empty as soon as read returns, before the text is appended, so taken may only be
    // looked at after the join.
    reader.join();
    EXPECT_EQ(taken, line);
}

}  // namespace
