// Runs the tavix executable as a child process, as a user would from a shell, and captures what
// it prints on standard output (standard error, the log, is dropped unless a file is named for it).
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavix::cli::testing {

struct TavixRun {
    int exitCode = -1;      // -1 when the process did not exit normally (a crash, or killed by a signal)
    int endedBySignal = 0;  // the signal that ended it, or 0
    std::string output;     // standard output
};

struct TavixOptions {
    std::map<std::string, std::string> environment;   // set for the child on top of this process's environment
    std::optional<std::filesystem::path> stderrFile;  // where the log goes; none: dropped
};

// Which tavix runs, and how.
struct TavixCommand {
    std::optional<std::filesystem::path> executable;  // a copy of tavix; none: TAVIX_BINARY
    std::vector<std::string> runner;  // a command (found on $PATH) that runs it, as setpriv does; none: direct
};

// A running tavix whose output is read while it runs; the test drives it with signals.
class TavixProcess {
public:
    TavixProcess(const std::vector<std::string>& args, const TavixOptions& options = {},
                 const TavixCommand& command = {});
    ~TavixProcess();  // kills a child that is still running
    TavixProcess(const TavixProcess&) = delete;
    TavixProcess& operator=(const TavixProcess&) = delete;

    // Reads output until it holds `text`; false when the process closed its output first.
    bool waitForOutput(const std::string& text);
    // Waits until the process has `file` open (one of its descriptors leads there); false when it ended
    // or `timeout` passed first.
    bool waitForOpenFile(const std::filesystem::path& file, std::chrono::milliseconds timeout) const;
    void signal(int number) const;
    // Reads the rest of the output and waits for the process to end.
    TavixRun finish();

private:
    pid_t child_ = -1;
    int outputFd_ = -1;
    std::string output_;
};

// Runs TAVIX_BINARY with args to its end.
TavixRun runTavix(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment = {});

}  // namespace tavix::cli::testing
