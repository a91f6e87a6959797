// novajet4 gui FORM [--screenshot PNG] [--page NAME] [--close-after MS]
// [FORM ARGS...]: opens one of the driver's windows (see gui_forms.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "Drivers/ui/window_host.h"
#include "hosts/loader/host_session.h"
#include "command.h"
#include "gui_forms.h"
#include "host_folders.h"

namespace nj4::cli {

namespace {

// Opens a window by name from a registry of forms and, for a screenshot, checks that the picture
// really appeared. The registry is a function-local static, built on first use, so registerGuiForm
// may be called during static initialisation in whatever order the source files come. runGui looks
// the form up, splits its own options from the form's arguments, passes the former on as
// environment variables and then calls the form's open. ChooseThroughPlugin is a separate path
// that shows a dialog of the plugin within a host session.
std::vector<GuiForm>& formList() {
    static std::vector<GuiForm> list;
    return list;
}

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: novajet4 gui FORM [--screenshot PNG] [--page NAME] [--close-after MS] [ARGS...]\n"
                 "  --screenshot  renders the window offscreen into PNG and closes it\n"
                 "  --page        the tab page to show (with --screenshot: the page in the picture)\n"
                 "  --close-after closes the window after MS milliseconds\n\nforms:\n");
    // guiForms() returns a reference; auto makes a copy of it, so sorting for the help text leaves
    // the registry in its order of registration.
    auto list = guiForms();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& f : list) std::fprintf(out, "  %-12s %s\n", f.name, f.summary);
}

// The pointer leads into the registry's vector, so it holds only until another registerGuiForm
// call makes that vector grow.
const GuiForm* findForm(const std::string& name) {
    for (const auto& f : guiForms())
        if (name == f.name) return &f;
    return nullptr;
}

// rest keeps the words that are not options of gui itself, in their order, for the form to
// interpret.
struct Options {
    std::string screenshot, page, closeAfter;
    std::vector<std::string> rest;
};

// Returns an error message, "" when the options are good.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* target = a == "--screenshot"    ? &o.screenshot
                              : a == "--page"        ? &o.page
                              : a == "--close-after" ? &o.closeAfter
                                                     : nullptr;
        // Unknown words are no error here, even with leading dashes: they may be options of the
        // form.
        if (!target) {
            o.rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) return a + " needs a value";
        *target = args[++i];
    }
    // strspn counts the leading digits, so "15s" gives 2 against a length of 3 and is refused. An
    // option that was not given stays empty and skips the test.
    if (!o.closeAfter.empty() && std::strspn(o.closeAfter.c_str(), "0123456789") != o.closeAfter.size())
        return "--close-after needs a number of milliseconds";
    return "";
}

int runGui(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printUsage(args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    const GuiForm* form = findForm(args[0]);
    if (!form) {
        std::fprintf(stderr, "novajet4 gui: unknown form '%s'\n\n", args[0].c_str());
        printUsage(stderr);
        return kExitUsage;
    }
    // The three options reach the window through environment variables. They are set even when
    // empty, with overwriting on, so values inherited from the calling shell have no effect.
    Options o;
    if (const std::string error = parseOptions(args, o); !error.empty()) {
        std::fprintf(stderr, "novajet4 gui: %s\n", error.c_str());
        return kExitUsage;
    }
    ::setenv(ui::kPageEnv, o.page.c_str(), 1);
    ::setenv(ui::kCloseAfterEnv, o.closeAfter.c_str(), 1);
    ::setenv(ui::kScreenshotEnv, o.screenshot.c_str(), 1);
    std::error_code ec;
    if (!o.screenshot.empty()) {
        // A picture needs no display: render offscreen unless told otherwise.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // An older picture has to go first; otherwise the check after open() would find it and
        // report success although nothing was drawn.
        std::filesystem::remove(o.screenshot, ec);
    }
    int status;
    try {
        status = form->open(GuiArgs{form->name, o.rest});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 gui %s: %s\n", form->name, e.what());
        return kExitFailed;
    }
    // For a screenshot the picture on disk decides the exit code, and the form's own status is not
    // used.
    if (o.screenshot.empty()) return status;
    if (!std::filesystem::is_regular_file(o.screenshot, ec)) {
        std::fprintf(stderr, "novajet4 gui %s: no picture was written to %s\n", form->name, o.screenshot.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

// Returning a value lets the initialiser of a namespace-scope variable make the call.
bool registerGuiForm(const GuiForm& form) {
    formList().push_back(form);
    return true;
}

const std::vector<GuiForm>& guiForms() { return formList(); }

// The host settings are applied before the dialog opens, and the session's data is saved only
// after Choose_Plugin_Data returns true. Otherwise this function leaves the settings file alone
// and returns kExitFailed.
int ChooseThroughPlugin(std::int32_t selector) {
    HostSession session(PluginLibrary(), DataFolder());
    session.applyHostSettings();
    if (!session.plugin().Choose_Plugin_Data(selector)) return kExitFailed;
    SaveHostSettings(HostSettingsFile(), session.data());
    return kExitOk;
}

}  // namespace nj4::cli

NJ4_COMMAND(gui, "opens one of the driver's windows (settings, blackgen, paths, ...)", nj4::cli::runGui);
