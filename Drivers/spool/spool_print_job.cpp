#include "spool_print_job.h"

#include <cstdio>
#include <exception>

#include "host_string.h"
#include "interrupt_watch.h"
#include "platform/ui.h"

namespace nj4::spool {

std::int32_t SpoolPrintJob(const std::string& fileName, std::int32_t queueIndex, SpoolServices& services) {
    try {
        return SendSpoolFile(fileName, queueIndex, services);
    } catch (const std::exception& e) {
        try {
            services.ui.messageBox(platform::MessageKind::Error, std::string(kUnableToPrint) + e.what(),
                                   platform::Buttons(platform::Button::Ok));
        } catch (...) {
        }
    } catch (...) {
    }
    return 0;
}

std::int32_t SpoolPrintJobFromHostString(const char* hostFileName, std::int32_t queueIndex,
                                         SpoolServices& services) {
    try {
        HostStringRef name(hostFileName);
        return SpoolPrintJob(name.text(), queueIndex, services);
    } catch (...) {
        return 0;
    }
}

std::int32_t SpoolPrintJobOnTerminal(const std::string& fileName, std::int32_t queueIndex,
                                     platform::UserInteraction& ui, status::ProgressMode mode) {
    try {
        status::InterruptWatch interrupts;
        status::TerminalProgress progress(stderr, mode);
        TerminalSpoolView view(progress, &ui);
        SpoolServices services(ui);
        services.view = &view;
        return SpoolPrintJob(fileName, queueIndex, services);
    } catch (...) {
        return 0;
    }
}

}  // namespace nj4::spool
