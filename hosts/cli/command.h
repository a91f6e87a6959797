// Subcommands of the `novajet4` command. Each subcommand lives in its own
// source file and registers itself with a static NJ4_COMMAND(...) line:
//
//   static int runColor(const std::vector<std::string>& args);
//   NJ4_COMMAND(color, "colour conversions and gamut figures", runColor);
//
// Exit status convention: 0 success, 1 the job failed, 2 bad arguments or
// unreadable input (with a message on stderr naming what was wrong).
#pragma once

#include <string>
#include <vector>

namespace nj4::cli {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* summary;
    CommandFn run;
};

// Registers a command; returns true so it can initialise a static.
bool registerCommand(const Command& command);
const std::vector<Command>& commands();

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

}  // namespace nj4::cli

#define NJ4_CLI_CONCAT2(a, b) a##b
#define NJ4_CLI_CONCAT(a, b) NJ4_CLI_CONCAT2(a, b)
#define NJ4_COMMAND(name, summary, fn)                                \
    static const bool NJ4_CLI_CONCAT(nj4_command_registered_, name) = \
        ::nj4::cli::registerCommand(::nj4::cli::Command{#name, summary, fn})
