// novajet4 spool FILE [--queue NAME|INDEX]: sends a saved printer file (a
// job printed to a file) byte for byte to a print queue as one raw job,
// through the driver's Plugin_SpoolPrintJob.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hosts/loader/host_session.h"
#include "command.h"
#include "hosts/cli/option_reader.h"
#include "host_folders.h"
#include "novajet4/host_string.h"
#include "platform/spooler.h"

namespace {

constexpr const char* kUsage =
    "usage: novajet4 spool FILE [--queue NAME|INDEX] [--gui]\n"
    "\n"
    "Sends FILE, a job the driver printed to a file, unchanged to a print queue\n"
    "as one raw job, with a progress line on stderr (Ctrl-C asks whether to abort).\n"
    "  --queue NAME|INDEX  the queue by name or by its index in 'novajet4 queues'\n"
    "                      (-1 the default queue); without it, the queue of the\n"
    "                      driver settings (PrinterIndex).\n"
    "  --gui               the spool window on the display instead of the line\n";

constexpr std::int32_t kPrinterIndexSelector = 15;  // Set_Plugin_Datatype: PrinterIndex

int usage(const std::string& problem) {
    std::fprintf(stderr, "novajet4 spool: %s\n%s", problem.c_str(), kUsage);
    return nj4::cli::kExitUsage;
}

// Accepts text only when from_chars uses up the whole of it and the value is at least -1. "2"
// gives 2 and "-1" gives -1, while "2nd", "+2", "-2", an empty text and a number too large for int
// give nullopt, which resolveQueue then treats as a name.
std::optional<int> parseIndex(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < -1) return std::nullopt;
    return value;
}

// The queue index for NAME or INDEX; nullopt (with a message) when there is
// no such queue.
std::optional<int> resolveQueue(const std::string& queue) {
    const auto printers = nj4::platform::listPrinters();
    // Text that parses as an index is never tried as a name, so a queue called "3" can only be
    // chosen by its position in the list.
    if (const auto index = parseIndex(queue)) {
        // The cast to int matters: against the unsigned size(), -1 would convert to a huge number
        // and be refused. With two queues, -1, 0 and 1 pass and 2 is reported as missing.
        if (*index < int(printers.size())) return index;
        std::fprintf(stderr, "novajet4 spool: there is no print queue number %s (see 'novajet4 queues')\n",
                     queue.c_str());
        return std::nullopt;
    }
    // Names must match exactly, case included, and the first of several equal names wins.
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i].queue == queue) return int(i);
    std::fprintf(stderr, "novajet4 spool: there is no print queue named '%s' (see 'novajet4 queues')\n", queue.c_str());
    return std::nullopt;
}

// Empty when FILE can be read as a printer file, else why not.
std::string unreadable(const std::string& file) {
    // The error_code overloads keep a failed file query from throwing, since runSpool calls this
    // outside its try block; such a failure reads as "no such file".
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return "no such file";
    if (std::filesystem::is_directory(file, ec)) return "it is a folder";
    if (!std::ifstream(file, std::ios::binary)) return "it cannot be opened for reading";
    return {};
}

// Arguments, file and queue are all checked before the driver is loaded, and a failure there exits
// with 2. Once the session is being opened, every failure exits with 1.
int runSpool(const std::vector<std::string>& args) {
    std::string file;
    std::optional<std::string> queue;
    nj4::cli::OptionReader in(args);
    while (in.next()) {
        const std::string& a = in.arg();
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return nj4::cli::kExitOk;
        }
        if (a == "--gui") {
            ::setenv("OSTRANDRIP_STATUS", "window", 1);  // the spool window on the display
        } else if (a == "--queue") {
            // A repeated --queue replaces the earlier one, whereas a second FILE is an error.
            queue = in.value();
            if (!queue) return usage("--queue needs a queue name or index");
        } else if (in.isOption()) {
            return usage("unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else {
            return usage("only one FILE can be sent");
        }
    }
    if (file.empty()) return usage("no FILE given");
    if (const auto why = unreadable(file); !why.empty()) {
        std::fprintf(stderr, "novajet4 spool: cannot read '%s': %s\n", file.c_str(), why.c_str());
        return nj4::cli::kExitUsage;
    }
    std::optional<int> index;
    // The assignment inside the condition runs only when --queue was given. Otherwise index stays
    // empty and the queue from the driver settings is left alone.
    if (queue && !(index = resolveQueue(*queue))) return nj4::cli::kExitUsage;

    try {
        nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
        // Must come before SetDatatype below, so that the queue chosen on the command line is set
        // over the stored one and not the other way round.
        session.applyHostSettings();
        nj4::TPluginObject& plugin = session.plugin();
        // The index travels as decimal text, 2 as "2", and any answer other than 1 counts as a
        // refusal.
        if (index && plugin.SetDatatype(kPrinterIndexSelector, std::to_string(*index)) != 1) {
            std::fprintf(stderr, "novajet4 spool: the driver refused queue index %d\n", *index);
            return nj4::cli::kExitFailed;
        }
        // Held in a named local so that the buffer behind name.get() lives until the spool call
        // returns.
        const nj4::HostString name(file);
        const std::int32_t result = plugin.Plugin_SpoolPrintJob(name.get());
        return result == 1 ? nj4::cli::kExitOk : nj4::cli::kExitFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 spool: %s\n", e.what());
        return nj4::cli::kExitFailed;
    }
}

}  // namespace

NJ4_COMMAND(spool, "send a saved printer file to a print queue", runSpool);
