/*
 * Turns three texts, given by the caller or read from the environment, into job options. The mode
 * text is read twice, once for the window and once for the progress line.
 */
#include "headless_status_options.h"

#include <cstdlib>
#include <string_view>

namespace nj4::status {

ProgressMode progressModeFromText(const char* text) {
    // A string_view must not be built from null, so null becomes empty text.
    const std::string_view t = text ? text : "";
    if (t == "quiet") return ProgressMode::Quiet;
    if (t == "plain") return ProgressMode::Plain;
    if (t == "terminal") return ProgressMode::Terminal;
    return ProgressMode::Auto;
}

bool windowFromText(const char* text) {
    const std::string_view t = text ? text : "";
    return t.empty() || t == "window";
}

HeadlessStatusOptions headlessStatusOptions(const char* mode, const char* previewFile, const char* coverageFile) {
    HeadlessStatusOptions o;
    // "plain" gives no window and Plain; "window" gives the window and Auto; an unknown word gives
    // no window and Auto.
    o.window = windowFromText(mode);
    o.mode = progressModeFromText(mode);
    if (previewFile) o.previewFile = previewFile;
    if (coverageFile) o.coverageFile = coverageFile;
    return o;
}

HeadlessStatusOptions headlessStatusOptionsFromEnvironment() {
    return headlessStatusOptions(std::getenv(kStatusModeVariable), std::getenv(kJobPreviewVariable),
                                 std::getenv(kJobCoverageVariable));
}

}  // namespace nj4::status
