// The progress window of `novajet4 profile compile --window`: the build runs
// on a thread of its own while the window shows its steps; the result is
// shown in a message box (the profile manager starts the command this way
// and does not wait for it).
#pragma once

#include "profile_build.h"

namespace nj4::cli {

// Exit status as the command gives it; false from `shown` when no window
// can be shown (the caller then reports on the terminal).
int CompileInWindow(const profilebuild::BuildOptions& options, bool& shown);

}  // namespace nj4::cli
