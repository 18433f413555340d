// A program started by a test, with its standard input or output on a pipe to the test.
// Stopped (SIGTERM, then reaped) when dropped, unless it was waited for.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tavix::testing {

class ChildProcess {
public:
    enum class Pipe { input, output };
    // ownGroup: the child leads a new process group, as a terminal's foreground job does.
    ChildProcess(std::vector<std::string> arguments, Pipe pipe, bool ownGroup = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The test's end of the pipe: write to the child's input or read its output.
    int fd() const { return fd_; }
    // One line of the child's output, without the line feed; empty at the end of the output.
    std::string readLine();
    // Waits for the child; its exit code, or 128 + the signal that ended it.
    int wait();
    void stop();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

}  // namespace tavix::testing
