// The command-line mode's entry: runs the command that the process arguments name, then ends the
// process with its exit code (0 passed or done, 1 failed).
// Thread: main thread, before any window exists.
#pragma once

#include "cli/CommandChoice.h"

namespace tavix::cli {

// Returns only when no command option is taken (the windowed start goes on). Otherwise creates
// the QCoreApplication that commands needing an event loop turn, runs the command and ends the
// process; argc and argv are main's.
void runIfRequested(int& argc, char** argv);

// Runs one chosen command and gives its exit code.
int runCommand(const CommandChoice& choice, const Arguments& args);

}  // namespace tavix::cli
