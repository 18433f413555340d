// Runs the tavix executable as a child process, as a user would from a shell, and captures what
// it prints on standard output (standard error, the log, is dropped).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavix::cli::testing {

struct TavixRun {
    int exitCode = -1;   // -1 when the process did not exit normally (a crash)
    std::string output;  // standard output
};

// Runs TAVIX_BINARY with args; environment holds variables set for the child on top of this
// process's environment.
TavixRun runTavix(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment = {});

}  // namespace tavix::cli::testing
