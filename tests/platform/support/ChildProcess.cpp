/*
 * Starts a program with posix_spawnp and joins the test to it by one pipe, either to the child's
 * standard input or from its standard output. The test keeps the other end in `fd_`. `wait` reaps
 * the child and sets `pid_` to -1, so a later `stop` or `wait` does nothing. The destructor first
 * stops the child with SIGTERM and reaps it, then closes the test's end.
 */
#include "platform/support/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavix::testing {

ChildProcess::ChildProcess(std::vector<std::string> arguments, Pipe pipe, bool ownGroup) {
    int ends[2];
    // On failure nothing is spawned: `pid_` and `fd_` stay -1 and `started()` is false.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const bool input = pipe == Pipe::input;
    const int childEnd = input ? ends[0] : ends[1];
    fd_ = input ? ends[1] : ends[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 gives fd 0 or 1 without close-on-exec, so the child keeps it while both O_CLOEXEC ends
    // close at exec.
    posix_spawn_file_actions_adddup2(&actions, childEnd, input ? 0 : 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's own pid its process group ID.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // argv[0] is searched on PATH, and `arguments` outlives the call that uses its buffers.
    if (posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    // The test's copy of the child's end must close, or reads of the output would never see end of
    // file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(childEnd);
}

ChildProcess::~ChildProcess() {
    stop();
    ::close(fd_);
}

std::string ChildProcess::readLine() {
    std::string line;
    char c;
    while (::read(fd_, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

int ChildProcess::wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    // For example, a child ended by SIGTERM (15) yields 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    wait();
}

}  // namespace tavix::testing
