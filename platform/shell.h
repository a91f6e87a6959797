// Starting programs. Always with an argument vector, never a shell line.
#pragma once

#include <string>
#include <vector>

namespace nj4::platform {

// Opens a document or web address with its associated program (xdg-open),
// without waiting. Returns false when the opener could not be started.
bool openDocument(const std::string& pathOrUrl);

// Starts `program` with `args` (not including argv[0]) without waiting.
// Returns the process id, or -1 with lastSystemError() set.
int startProgram(const std::string& program, const std::vector<std::string>& args);

// Starts `program` with `args` without waiting, for a caller that watches
// it with programFinished(). Returns the process id, or -1 with
// lastSystemError() set.
int startWatchedProgram(const std::string& program, const std::vector<std::string>& args);
// True once a program from startWatchedProgram has ended (it is then reaped),
// or when `pid` is no child of this process. Never waits.
bool programFinished(int pid);

// Starts and waits; returns the exit status (or -1 when it could not start,
// 128+signal when it was killed). Output is captured when `output` is given.
int runProgram(const std::string& program, const std::vector<std::string>& args, std::string* output = nullptr);

}  // namespace nj4::platform
