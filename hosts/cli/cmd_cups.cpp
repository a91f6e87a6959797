// `novajet4 cups add-queue NAME DEVICE-URI [--ppd FILE]`: adds a CUPS queue
// for the NovaJet 4 with the driver's PPD, through lpadmin started with an
// argument vector (nothing here becomes a shell line).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command.h"
#include "platform/shell.h"

namespace {

constexpr const char* kUsage =
    "usage: novajet4 cups add-queue NAME DEVICE-URI [--ppd FILE]\n"
    "\n"
    "Adds the CUPS queue NAME printing to DEVICE-URI (e.g. socket://plotter:9100,\n"
    "usb://..., file:///tmp/out.prn where the server allows file devices) with the\n"
    "NovaJet 4 Series PPD, enabled and accepting jobs. A job whose device fails is\n"
    "aborted rather than stopping the queue; a job the filter refuses (bad option\n"
    "values, a missing profile) is stopped with the reason as its state message,\n"
    "and the queue goes on with the next. CUPS_SERVER selects the server.\n"
    "The PPD is --ppd FILE, else $NOVAJET4_PPD, else the installed one.\n";

constexpr std::size_t kMaxQueueName = 127;

// CUPS queue names: printable characters without space, '/', '\\', '#', '?',
// quotes; we also refuse a leading '-' so a name never reads as an option.
bool validQueueName(const std::string& name) {
    if (name.empty() || name.size() > kMaxQueueName || name[0] == '-') return false;
    for (unsigned char c : name)
        if (c <= ' ' || c >= 0x7f || c == '/' || c == '\\' || c == '#' || c == '?' || c == '\'' || c == '"')
            return false;
    return true;
}

bool validDeviceUri(const std::string& uri) {
    const auto colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || uri[0] == '-') return false;
    for (char c : uri)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

std::string findPpd(const std::string& given) {
    std::vector<std::string> candidates;
    if (!given.empty()) return given;
    if (const char* env = std::getenv("NOVAJET4_PPD"); env && *env) return env;
#ifdef NJ4_PPD_INSTALL_PATH
    candidates.push_back(NJ4_PPD_INSTALL_PATH);
#endif
#ifdef NJ4_PPD_SOURCE_PATH
    candidates.push_back(NJ4_PPD_SOURCE_PATH);
#endif
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

int addQueue(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string ppd;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return nj4::cli::kExitOk;
        }
        if (args[i] == "--ppd" && i + 1 < args.size()) {
            ppd = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "novajet4 cups add-queue: unknown option '%s'\n\n%s", args[i].c_str(), kUsage);
            return nj4::cli::kExitUsage;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) {
        std::fputs(kUsage, stderr);
        return nj4::cli::kExitUsage;
    }
    const std::string& name = positional[0];
    const std::string& uri = positional[1];
    if (!validQueueName(name)) {
        std::fprintf(stderr, "novajet4 cups add-queue: '%s' is not a usable queue name (letters, digits, "
                             "'-', '_', '.'; no spaces or '/', '#', '?')\n", name.c_str());
        return nj4::cli::kExitUsage;
    }
    if (!validDeviceUri(uri)) {
        std::fprintf(stderr, "novajet4 cups add-queue: '%s' is not a device URI (scheme:address)\n", uri.c_str());
        return nj4::cli::kExitUsage;
    }
    ppd = findPpd(ppd);
    std::error_code ec;
    if (ppd.empty() || !std::filesystem::is_regular_file(ppd, ec)) {
        std::fprintf(stderr, "novajet4 cups add-queue: NovaJet 4 PPD not found%s%s; give it with --ppd FILE\n",
                     ppd.empty() ? "" : ": ", ppd.c_str());
        return nj4::cli::kExitUsage;
    }
    std::string output;
    const int status = nj4::platform::runProgram(
        "lpadmin", {"-p", name, "-E", "-v", uri, "-P", ppd, "-o", "printer-error-policy=abort-job"}, &output);
    if (status != 0) {
        std::fprintf(stderr, "novajet4 cups add-queue: lpadmin failed (%s %d)%s%s", status < 0 ? "could not start," : "status",
                     status, output.empty() ? "" : ":\n", output.c_str());
        if (!output.empty() && output.back() != '\n') std::fputc('\n', stderr);
        return nj4::cli::kExitFailed;
    }
    std::printf("Queue %s added: %s with %s\n", name.c_str(), uri.c_str(), ppd.c_str());
    return nj4::cli::kExitOk;
}

int runCups(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? nj4::cli::kExitUsage : nj4::cli::kExitOk;
    }
    if (args[0] == "add-queue") return addQueue({args.begin() + 1, args.end()});
    std::fprintf(stderr, "novajet4 cups: unknown subcommand '%s'\n\n%s", args[0].c_str(), kUsage);
    return nj4::cli::kExitUsage;
}

}  // namespace

NJ4_COMMAND(cups, "CUPS queues: add-queue NAME DEVICE-URI", runCups);
