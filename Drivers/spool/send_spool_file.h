// The spool file sender: copies a printer file byte for byte into a print
// queue as one raw job, in blocks of 16384 bytes, with Abort and Pause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/spooler.h"
#include "spool_view.h"

namespace nj4::platform {
class UserInteraction;
}

namespace nj4::spool {

inline constexpr std::size_t kTransferBlockSize = 16384;
inline constexpr const char* kSpoolDocumentName = "OstrandRIP";
inline constexpr const char* kUnableToPrint = "Unable to Print!\r\r";
inline constexpr const char* kPrintingError = "Printing Error:";
inline constexpr const char* kProblemQuestion =
    "There was a problem with the current print job.\rDo you wish to continue?";

// What the sender talks to. The defaults are the platform's queues; tests
// put their own in.
struct SpoolServices {
    explicit SpoolServices(platform::UserInteraction& userInteraction);

    platform::UserInteraction& ui;
    SpoolView* view = nullptr;
    std::function<std::vector<platform::PrinterEntry>()> listPrinters;
    // Opens a raw job on queue `queueIndex` (-1 the default queue).
    std::function<platform::OpenResult(int queueIndex, const std::string& documentName)> openQueue;
    std::function<int()> lastError;
};

// The system's message text for an error code.
std::string SystemErrorText(int code);

// Sends `fileName` to queue `queueIndex` (-1 the default queue). Returns 1
// when the file went to the queue (also after an abort or a failed block
// write), 0 when the queue could not be opened or the file not read.
std::uint8_t SendSpoolFile(const std::string& fileName, int queueIndex, SpoolServices& services);

}  // namespace nj4::spool
