/*
 * Turns a queue argument into a printer index: a whole decimal number is taken as the index
 * itself, other text is looked up among the queue names.
 */
#include "queue_choice.h"

#include <cstdlib>

#include "platform/spooler.h"

namespace nj4::cli {

std::optional<int> QueueIndex(const std::string& q) {
    char* end = nullptr;
    const long n = std::strtol(q.c_str(), &end, 10);
    // Numbers are not checked against the printer list, and -1 is accepted too.
    if (!q.empty() && !*end) return n >= -1 && n < 100000 ? std::optional<int>(int(n)) : std::nullopt;
    const auto printers = nj4::platform::listPrinters();
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i].queue == q) return int(i);
    return std::nullopt;
}

}  // namespace nj4::cli
