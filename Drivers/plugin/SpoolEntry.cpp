#include "Drivers/plugin/SpoolEntry.h"

namespace nj4 {

// The spool file sender is a library of its own; until it is linked in, no
// queue is opened.
std::int32_t SpoolPrintJob(Driver&, const std::string&) { return 0; }

}  // namespace nj4
