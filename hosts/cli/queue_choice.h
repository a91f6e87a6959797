// The print queue a command line names: an index of 'novajet4 queues' or a
// queue name.
#pragma once

#include <optional>
#include <string>

namespace nj4::cli {

// The queue's index in the printer list; nullopt when there is no such queue.
std::optional<int> QueueIndex(const std::string& queue);

}  // namespace nj4::cli
