/*
 * Starts the file sender for a host string or for the terminal. Both ways end in SpoolPrintJob,
 * which turns a std::exception from the sender into a message and the result 0.
 */
#include "spool_print_job.h"

#include <cstdio>
#include <exception>

#include "novajet4/host_string.h"
#include "interrupt_watch.h"
#include "platform/ui.h"

namespace nj4::spool {

std::int32_t SpoolPrintJob(const std::string& fileName, std::int32_t queueIndex, SpoolServices& services) {
    try {
        return SendSpoolFile(fileName, queueIndex, services);
    } catch (const std::exception& e) {
        services.ui.messageBox(platform::MessageKind::Error, std::string(kUnableToPrint) + e.what(),
                               platform::Buttons(platform::Button::Ok));
    }
    return 0;
}

std::int32_t SpoolPrintJobFromHostString(const char* hostFileName, std::int32_t queueIndex, SpoolServices& services) {
    // Keeps its reference on the host's string until the job is done.
    const HostStringRef name(hostFileName);
    return SpoolPrintJob(name.text(), queueIndex, services);
}

std::int32_t SpoolPrintJobOnTerminal(const std::string& fileName, std::int32_t queueIndex,
                                     platform::UserInteraction& ui, status::ProgressMode mode) {
    status::InterruptWatch interrupts;
    // view refers to progress, and services.view points to view, so this order of declaration
    // keeps each one alive until its user is gone.
    status::TerminalProgress progress(stderr, mode);
    TerminalSpoolView view(progress, &ui);
    SpoolServices services(ui);
    services.view = &view;
    return SpoolPrintJob(fileName, queueIndex, services);
}

}  // namespace nj4::spool
