#include "Drivers/plugin/failure_report.h"

#include <exception>
#include <stdexcept>

#include "Drivers/plugin/driver.h"

namespace nj4 {

std::string CurrentFailureText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unexpected failure without a description";
    }
}

void ReportFailure(Driver& d, const std::string& text, platform::MessageKind kind) noexcept {
    try {
        if (text.empty() || d.ReportedFailures.count(text) != 0) return;
        d.ReportedFailures.insert(text);
        d.Ui().messageBox(kind, text, platform::Buttons(platform::Button::Ok));
    } catch (...) {
        // Nothing is left to tell the user with: the interaction service
        // itself failed.
    }
}

void ReportCurrentFailure(Driver& d, platform::MessageKind kind) noexcept {
    try {
        ReportFailure(d, CurrentFailureText(), kind);
    } catch (...) {
        // as above: the service that shows reasons is what failed
    }
}

void ResetFailureReports(Driver& d) { d.ReportedFailures.clear(); }

}  // namespace nj4
