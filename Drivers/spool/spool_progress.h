// What the spool sender shows while it copies a printer file to a queue:
// the queue entry, the file, its size, the data sent, the percentage, and
// which of Abort, the animation and the error picture are showing.
#pragma once

#include <cstdint>
#include <string>

namespace nj4::spool {

struct SpoolProgress {
    std::string queueEntry;    // the queue's printer-list entry
    std::string fileName;      // without its folder
    std::string fileSizeText;  // "0.02 Mb"
    std::string dataSentText;  // "0.02 Mb"
    std::uint64_t fileSize = 0;
    std::uint64_t sent = 0;
    int percent = 0;  // progress bar, sent x 100 / size
    bool abortVisible = false;
    bool animationRunning = false;
    bool errorVisible = false;
};

// Megabytes with two decimals followed by " Mb".
std::string megabyteText(std::uint64_t bytes);

}  // namespace nj4::spool
