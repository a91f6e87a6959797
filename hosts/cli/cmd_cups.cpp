// `novajet4 cups add-queue NAME DEVICE-URI [--ppd FILE]`: adds a CUPS queue
// for the NovaJet 4 with the driver's PPD, through lpadmin started with an
// argument vector (nothing here becomes a shell line); `cups update-ppd NAME`
// gives a queue the PPD again. The PPD lists the installed profiles.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "host_folders.h"
#include "hosts/cups/ppd_profile_choices.h"
#include "platform/atomic_file.h"
#include "platform/shell.h"

namespace {

// Builds a PPD that lists the installed profiles and has lpadmin attach it to a CUPS queue.
// runCups maps both subcommands onto setQueue, where the number of expected positionals (2 or 1)
// also decides whether the device is set. setQueue checks name, URI and PPD source before anything
// is written, then lets a QueuePpd hold the temporary copy while lpadmin runs. Wrong arguments or
// a PPD that is not found give kExitUsage; trouble while making the copy or running lpadmin gives
// kExitFailed.
constexpr const char* kUsage =
    "usage: novajet4 cups add-queue NAME DEVICE-URI [--ppd FILE]\n"
    "       novajet4 cups update-ppd NAME [--ppd FILE]\n"
    "\n"
    "add-queue adds the CUPS queue NAME printing to DEVICE-URI (e.g.\n"
    "socket://plotter:9100, usb://..., file:///tmp/out.prn where the server allows\n"
    "file devices) with the NovaJet 4 Series PPD, enabled and accepting jobs. A job\n"
    "whose device fails is aborted rather than stopping the queue; a job the filter\n"
    "refuses (bad option values, a missing profile) is stopped with the reason as\n"
    "its state message, and the queue goes on with the next.\n"
    "update-ppd gives the queue NAME the PPD again, after profiles were added.\n"
    "The PPD's \"Printer Profile\" option lists the profiles installed in the data\n"
    "folder's Profiles. CUPS_SERVER selects the server.\n"
    "The PPD is --ppd FILE, else $NOVAJET4_PPD, else the installed one.\n";

constexpr std::size_t kMaxQueueName = 127;

// CUPS queue names: printable characters without space, '/', '\\', '#', '?',
// quotes; we also refuse a leading '-' so a name never reads as an option.
bool validQueueName(const std::string& name) {
    // The length limit is inclusive: 127 characters pass, 128 do not.
    if (name.empty() || name.size() > kMaxQueueName || name[0] == '-') return false;
    // Reading the bytes as unsigned makes the 0x7f test catch DEL and the bytes of any non-ASCII
    // UTF-8 character.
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

// The order is --ppd, then a non-empty NOVAJET4_PPD, then the paths compiled in. The first two are
// returned without a look at the disk, so a wrong path given by the user is reported by setQueue
// instead of being silently replaced by the installed PPD. An empty result means that no candidate
// was found.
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
    // Only the compiled-in paths are tested here, and the first that is a regular file wins, so
    // the install path goes before the source path when both are defined.
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

// The profile files of the data folder's Profiles, sorted.
std::vector<std::string> installedProfiles() {
    std::vector<std::string> names;
    // With the error_code overload a missing or unreadable Profiles folder yields an end iterator,
    // so the result is an empty list and not an exception. The extension test is case-sensitive:
    // "a.ICC" is left out.
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(nj4::cli::DataFolder()) / "Profiles", ec))
        if (e.path().extension() == ".icc" && e.is_regular_file(ec)) names.push_back(e.path().filename().string());
    // directory_iterator promises no order; sorting gives the PPD choices the same order on each
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// The PPD with the installed profiles as choices, written for lpadmin into a
// private temporary folder that goes when the object does.
class QueuePpd {
public:
    explicit QueuePpd(const std::string& source) {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "novajet4-ppd-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder: " + pattern);
        folder_ = pattern;
        std::ifstream in(source, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // A file that could not be opened has its fail bit set without the end-of-file bit, and
        // that combination is what throws here.
        if (!in.good() && !in.eof()) throw std::runtime_error("cannot read the PPD " + source);
        path_ = folder_ / "novajet4.ppd";
        // The copy is short-lived, so it is written without syncing to disk. mkdtemp creates the
        // folder for its owner alone (0700); the two chmod calls that follow let other users read
        // the PPD, while only the owner may change it.
        nj4::platform::writeFileAtomically(path_, nj4::cups::ppdWithProfileChoices(text, installedProfiles()),
                                           {nj4::platform::Sync::None});
        ::chmod(folder_.c_str(), 0755);
        ::chmod(path_.c_str(), 0644);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~QueuePpd() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_, path_;
};

// add-queue NAME URI / update-ppd NAME: the queue gets the PPD with the
// installed profiles (and, when added, its device, enabled, abort-job).
int setQueue(const char* command, const std::vector<std::string>& args, std::size_t positionals) {
    std::vector<std::string> positional;
    std::string ppd;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return nj4::cli::kExitOk;
        }
        // The i + 1 test guards the ++i below, which takes the file name and keeps it from being
        // counted as a positional.
        if (args[i] == "--ppd" && i + 1 < args.size()) {
            ppd = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "novajet4 cups %s: unknown option '%s'\n\n%s", command, args[i].c_str(), kUsage);
            return nj4::cli::kExitUsage;
        } else {
            positional.push_back(args[i]);
        }
    }
    // An exact count is required, so positional[0] exists from here on, and positional[1] exists
    // whenever positionals is 2.
    if (positional.size() != positionals) {
        std::fputs(kUsage, stderr);
        return nj4::cli::kExitUsage;
    }
    const std::string& name = positional[0];
    if (!validQueueName(name)) {
        std::fprintf(stderr,
                     "novajet4 cups %s: '%s' is not a usable queue name (letters, digits, "
                     "'-', '_', '.'; no spaces or '/', '#', '?')\n",
                     command, name.c_str());
        return nj4::cli::kExitUsage;
    }
    if (positionals == 2 && !validDeviceUri(positional[1])) {
        std::fprintf(stderr, "novajet4 cups %s: '%s' is not a device URI (scheme:address)\n", command,
                     positional[1].c_str());
        return nj4::cli::kExitUsage;
    }
    // From here ppd is the resolved source, whichever way it was found. The test below covers all
    // the ways, including the paths findPpd returned unchecked.
    ppd = findPpd(ppd);
    std::error_code ec;
    if (ppd.empty() || !std::filesystem::is_regular_file(ppd, ec)) {
        std::fprintf(stderr, "novajet4 cups %s: NovaJet 4 PPD not found%s%s; give it with --ppd FILE\n", command,
                     ppd.empty() ? "" : ": ", ppd.c_str());
        return nj4::cli::kExitUsage;
    }
    try {
        // queuePpd must outlive the lpadmin call, since its destructor deletes the file passed
        // with -P. Leaving the try block removes it, also on the early return for a failed
        // lpadmin.
        const QueuePpd queuePpd(ppd);
        std::vector<std::string> lpadmin = {"-p", name, "-P", queuePpd.path().string()};
        // Only add-queue sets the device and error policy; update-ppd leaves both as they are. The
        // -E has to follow -p: there it enables the queue and lets it accept jobs, while before -p
        // lpadmin takes it as a request for encryption.
        if (positionals == 2)
            lpadmin.insert(lpadmin.end(), {"-E", "-v", positional[1], "-o", "printer-error-policy=abort-job"});
        std::string output;
        const int status = nj4::platform::runProgram("lpadmin", lpadmin, &output);
        // A negative status is reported as a program that could not start, a positive one as
        // lpadmin's own failure. Any captured output follows, with a line end added if it has
        // none.
        if (status != 0) {
            std::fprintf(stderr, "novajet4 cups %s: lpadmin failed (%s %d)%s%s", command,
                         status < 0 ? "could not start," : "status", status, output.empty() ? "" : ":\n",
                         output.c_str());
            if (!output.empty() && output.back() != '\n') std::fputc('\n', stderr);
            return nj4::cli::kExitFailed;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 cups %s: %s\n", command, e.what());
        return nj4::cli::kExitFailed;
    }
    const std::size_t profiles = installedProfiles().size();
    if (positionals == 2)
        std::printf("Queue %s added: %s with %s, %zu installed profile(s)\n", name.c_str(), positional[1].c_str(),
                    ppd.c_str(), profiles);
    else
        std::printf("Queue %s has the PPD %s again, %zu installed profile(s)\n", name.c_str(), ppd.c_str(), profiles);
    return nj4::cli::kExitOk;
}

int runCups(const std::vector<std::string>& args) {
    // Help that was asked for goes to stdout with success; a bare "cups" gets the same text on
    // stderr with the usage code.
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? nj4::cli::kExitUsage : nj4::cli::kExitOk;
    }
    // The subcommand word is dropped here, so setQueue sees only names and options.
    if (args[0] == "add-queue") return setQueue("add-queue", {args.begin() + 1, args.end()}, 2);
    if (args[0] == "update-ppd") return setQueue("update-ppd", {args.begin() + 1, args.end()}, 1);
    std::fprintf(stderr, "novajet4 cups: unknown subcommand '%s'\n\n%s", args[0].c_str(), kUsage);
    return nj4::cli::kExitUsage;
}

}  // namespace

NJ4_COMMAND(cups, "CUPS queues: add-queue NAME DEVICE-URI, update-ppd NAME", runCups);
