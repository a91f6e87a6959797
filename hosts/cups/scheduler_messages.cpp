/*
 * Polls a pipe's count of unread bytes until it reaches zero or the time runs out.
 */
#include "scheduler_messages.h"

#include <sys/ioctl.h>
#include <sys/stat.h>

#include <thread>

namespace nj4::cups {

namespace {

constexpr std::chrono::milliseconds kCheckInterval{2};

}  // namespace

bool waitUntilMessagesRead(int fd, std::chrono::milliseconds bound) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int unread = 0;
        // Tested before the deadline, so an empty pipe gives true even with a zero bound; a failed
        // query also ends the wait as read.
        if (::ioctl(fd, FIONREAD, &unread) != 0 || unread == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kCheckInterval);
    }
}

}  // namespace nj4::cups
