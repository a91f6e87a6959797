/*
 * Copies a file into a print queue as one raw job and reports as it goes. SendSpoolFile runs one
 * Transfer, which opens the queue, then the file, passes blocks on until the file ends, the user
 * aborts or an error stops it, and closes the queue in finish(). progress_ is what the view is
 * shown; controls_ is what the view can change while pump() lets it process messages, so Abort and
 * Pause take effect around those calls.
 */
#include "send_spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/system.h"
#include "platform/ui.h"

namespace nj4::spool {

namespace {

constexpr double kBytesPerMb = 1048576.0;

// A file descriptor closed when it goes out of scope.
class InputFile {
public:
    InputFile() = default;
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // 0 when opened, else the errno of the failure. Folders are refused
    // here, as they cannot be read as a stream of bytes.
    int open(const std::string& name, std::uint64_t& size) {
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return errno;
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return errno;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        // Only a regular file has a usable size; for a pipe or device 0 stands for unknown, and
        // the percentage stays 0.
        size = S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
        return 0;
    }
    // Bytes read (0 at the end), or -1 with errno set.
    ssize_t read(void* buffer, std::size_t count) {
        ssize_t n;
        do n = ::read(fd_, buffer, count);
        while (n < 0 && errno == EINTR);
        return n;
    }

private:
    int fd_ = -1;
};

class Transfer {
public:
    Transfer(const std::string& fileName, int queueIndex, SpoolServices& services)
        : fileName_(fileName), queueIndex_(queueIndex), s_(services) {}

    std::uint8_t run();

private:
    std::uint8_t finish(platform::RawJobSink& sink, std::uint8_t result);
    bool sendBlocks(InputFile& file, platform::RawJobSink& sink);
    bool blockFailed(platform::RawJobSink& sink);
    void showQueueAndFile();
    void show() {
        if (s_.view) s_.view->spoolChanged(progress_);
    }
    void pump() {
        if (!s_.view) return;
        // Runs at least once, then holds the transfer here for as long as Pause is on. Messages
        // must keep flowing meanwhile, as handling one of them is what releases it.
        do s_.view->processMessages(controls_);
        while (controls_.paused());
    }
    void error(const std::string& text) {
        s_.ui.messageBox(platform::MessageKind::Error, text, platform::Buttons(platform::Button::Ok));
    }
    int lastError() const {
        // EIO stands in when no error code is known, so that the message does not describe code 0
        // after a failure.
        const int code = s_.lastError ? s_.lastError() : 0;
        return code != 0 ? code : EIO;
    }

    const std::string& fileName_;
    int queueIndex_;
    SpoolServices& s_;
    SpoolControls controls_;
    SpoolProgress progress_;
};

void Transfer::showQueueAndFile() {
    const auto printers = s_.listPrinters ? s_.listPrinters() : std::vector<platform::PrinterEntry>{};
    const int index = queueIndex_ == -1 ? platform::defaultPrinterIndex(printers) : queueIndex_;
    // An index outside the list leaves queueEntry unset; openQueue still gets queueIndex_ as it
    // was given.
    if (index >= 0 && index < int(printers.size())) progress_.queueEntry = printers[std::size_t(index)].display();
    progress_.fileName = std::filesystem::path(fileName_).filename().string();
    show();
}

std::uint8_t Transfer::run() {
    progress_.abortVisible = false;
    showQueueAndFile();

    platform::OpenResult queue = s_.openQueue(queueIndex_, kSpoolDocumentName);
    if (!queue.sink) {
        // The queue's own account (which queue, or that the print server
        // did not answer) says more than the bare error code.
        const int code = queue.errorCode != 0 ? queue.errorCode : lastError();
        error(kUnableToPrint + (queue.message.empty() ? SystemErrorText(code) : queue.message));
        // There is no sink to close, so finish() is bypassed and the view is told here.
        if (s_.view) s_.view->spoolFinished(progress_);
        return 0;
    }

    InputFile file;
    if (const int code = file.open(fileName_, progress_.fileSize); code != 0) {
        error(SystemErrorText(code));
        return finish(*queue.sink, 0);
    }
    progress_.fileSizeText = megabyteText(progress_.fileSize);
    progress_.dataSentText = megabyteText(0);
    progress_.animationRunning = true;
    progress_.abortVisible = true;
    show();

    const bool readAll = sendBlocks(file, *queue.sink);
    return finish(*queue.sink, readAll ? 1 : 0);
}

bool Transfer::sendBlocks(InputFile& file, platform::RawJobSink& sink) {
    std::array<std::uint8_t, kTransferBlockSize> block;
    while (!controls_.aborted()) {
        const ssize_t n = file.read(block.data(), block.size());
        if (n < 0) {
            error(SystemErrorText(errno));
            return false;
        }
        // An abort made during this call still lets the block just read go out; the loop tests for
        // it before the next read.
        pump();
        if (n == 0) break;
        // failed() may still be set from an earlier block after which the user chose to go on.
        // Only a new failure or a short write asks again.
        const bool failedBefore = sink.failed();
        const std::size_t written = sink.write(block.data(), std::size_t(n));
        const bool failed = written < std::size_t(n) || (sink.failed() && !failedBefore);
        progress_.animationRunning = !failed;
        progress_.errorVisible = failed;
        if (failed) {
            show();
            const platform::Button answer = s_.ui.messageBox(platform::MessageKind::Confirmation, kProblemQuestion,
                                                             platform::Button::Abort | platform::Button::Retry);
            if (answer != platform::Button::Retry) {
                error(kPrintingError + SystemErrorText(lastError()));
                break;
            }
        }
        progress_.sent += written;
        progress_.dataSentText = megabyteText(progress_.sent);
        // Multiplied before dividing to keep the fraction: of 40000 bytes, 16384 sent give 1638400
        // / 40000 = 40, and 32768 give 81. The test for 0 prevents a division by zero when the
        // size is unknown or the file is empty.
        progress_.percent = progress_.fileSize == 0 ? 0 : int(progress_.sent * 100 / progress_.fileSize);
        show();
        pump();
    }
    return true;
}

std::uint8_t Transfer::finish(platform::RawJobSink& sink, std::uint8_t result) {
    progress_.abortVisible = false;
    progress_.animationRunning = false;
    // Ends the document and closes the queue; a job that could not be
    // submitted is reported, the result stays that of the transfer.
    if (!sink.close() && result == 1) error(kPrintingError + SystemErrorText(lastError()));
    if (s_.view) s_.view->spoolFinished(progress_);
    return result;
}

}  // namespace

std::string megabyteText(std::uint64_t bytes) {
    char text[64];
    // Two decimals, rounded: one full block of 16384 bytes shows as 0.02 Mb.
    std::snprintf(text, sizeof text, "%.2f Mb", double(bytes) / kBytesPerMb);
    return text;
}

// view stays null, which means no display and no pausing. openQueue must be set, as run() calls it
// untested, unlike listPrinters and lastError.
SpoolServices::SpoolServices(platform::UserInteraction& userInteraction)
    : ui(userInteraction), listPrinters(platform::listPrinters),
      openQueue([](int index, const std::string& documentName) {
          return platform::openRawJob(index, documentName, std::string());
      }),
      lastError(platform::lastSystemError) {}

std::string SystemErrorText(int code) { return platform::systemErrorText(code); }

std::uint8_t SendSpoolFile(const std::string& fileName, int queueIndex, SpoolServices& services) {
    return Transfer(fileName, queueIndex, services).run();
}

}  // namespace nj4::spool
