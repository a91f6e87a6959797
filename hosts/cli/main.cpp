// The `novajet4` command: a reference host for the NovaJet 4 driver.
#include "command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace nj4::cli {

namespace {
std::vector<Command>& registry() {
    // Built on the first call, so a registerCommand() call made during static initialisation finds
    // a constructed list, whatever order the files are initialised in.
    static std::vector<Command> list;
    return list;
}
}  // namespace

bool registerCommand(const Command& command) {
    registry().push_back(command);
    return true;
}

const std::vector<Command>& commands() { return registry(); }

}  // namespace nj4::cli

static void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: novajet4 COMMAND [ARGS...]\n\ncommands:\n");
    // This is a copy, so sorting by name for the listing leaves the registry in registration
    // order.
    auto list = nj4::cli::commands();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : list) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out, "\n'novajet4 COMMAND --help' describes one command.\n");
}

int main(int argc, char** argv) {
    // The argc test comes first, because argv[1] is no string to compare when no command is given.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? nj4::cli::kExitUsage : nj4::cli::kExitOk;
    }
    for (const auto& c : nj4::cli::commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            // The command's own name is left out: "novajet4 gui help TOPIC" passes "help" and
            // "TOPIC".
            std::vector<std::string> args(argv + 2, argv + argc);
            return c.run(args);
        }
    }
    std::fprintf(stderr, "novajet4: unknown command '%s'\n\n", argv[1]);
    printUsage(stderr);
    return nj4::cli::kExitUsage;
}
