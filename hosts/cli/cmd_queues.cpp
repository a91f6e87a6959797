// novajet4 queues: the print queues with their index (the PrinterIndex
// setting), the default marked with "*".
#include <cstdio>

#include "command.h"
#include "platform/spooler.h"

namespace {

int runQueues(const std::vector<std::string>& args) {
    if (!args.empty()) {
        if (args[0] == "--help" || args[0] == "-h") {
            std::printf(
                "usage: novajet4 queues\n  lists the print queues: INDEX, * for the default, QUEUE on DEVICE\n");
            return nj4::cli::kExitOk;
        }
        std::fprintf(stderr, "novajet4 queues: takes no arguments\n");
        return nj4::cli::kExitUsage;
    }
    const auto printers = nj4::platform::listPrinters();
    if (printers.empty()) std::fprintf(stderr, "novajet4 queues: no print queues (is a CUPS server running?)\n");
    for (std::size_t i = 0; i < printers.size(); ++i)
        std::printf("%zu %s %s\n", i, printers[i].isDefault ? "*" : " ", printers[i].display().c_str());
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_COMMAND(queues, "list the print queues with their index", runQueues);
