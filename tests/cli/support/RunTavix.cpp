/*
 * Starts tavix with fork and execvpe, with its standard output on a pipe that the parent reads.
 * Its standard error goes to a file or to /dev/null. waitForOutput, waitForOpenFile and signal let
 * a test drive the child while it runs. finish drains the rest of the pipe and reaps the child,
 * and the destructor kills and reaps any child that finish did not collect.
 */
#include "cli/support/RunTavix.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tavix::cli::testing {

TavixProcess::TavixProcess(const std::vector<std::string>& args, const TavixOptions& options,
                           const TavixCommand& command) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> environment;
    // Inherited variables whose names the options override are skipped, so each name appears only
    // once in the child's environment.
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (!options.environment.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // envp points into the environment strings, which stay alive in this frame until execvpe has
    // copied them.
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string errorPath = options.stderrFile ? options.stderrFile->string() : "/dev/null";
    const std::string executable = command.executable ? command.executable->string() : std::string(TAVIX_BINARY);
    std::vector<char*> argv;
    // With a runner, argv[0] is the runner and tavix becomes its first argument. execvpe searches
    // $PATH for argv[0].
    for (const std::string& a : command.runner) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        // Any log file named for standard error is truncated on each run.
        const int errorFd = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(errorFd, STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The read end stays open for waitForOutput and finish, and the destructor closes it.
    outputFd_ = pipeEnds[0];
}

TavixProcess::~TavixProcess() {
    // child_ is still positive only when finish never ran. A child that is still running is killed
    // and then reaped.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (outputFd_ >= 0) ::close(outputFd_);
}

bool TavixProcess::waitForOutput(const std::string& text) {
    char buffer[4096];
    // Output read here is kept in output_, so finish returns it together with the rest.
    while (output_.find(text) == std::string::npos) {
        const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        // A return of 0 means end-of-file and a negative one means a read error, and both give
        // false before the text is seen.
        if (n <= 0) return false;
        output_.append(buffer, size_t(n));
    }
    return true;
}

bool TavixProcess::waitForOpenFile(const std::filesystem::path& file, std::chrono::milliseconds timeout) const {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    // Each entry under /proc/<pid>/fd is a link to the file that descriptor has open.
    const std::filesystem::path descriptors = "/proc/" + std::to_string(child_) + "/fd";
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(descriptors, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code unreadable;
            if (std::filesystem::read_symlink(it->path(), unreadable) == wanted) return true;
        }
        siginfo_t ended{};  // looked at, left for finish to collect
        // WNOWAIT leaves an ended child unreaped, so finish can still read its status. A nonzero
        // si_pid means it has ended.
        if (::waitid(P_PID, id_t(child_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void TavixProcess::signal(int number) const { ::kill(child_, number); }

TavixRun TavixProcess::finish() {
    char buffer[4096];
    // The pipe is drained to end-of-file before waitpid, so a child blocked on a full pipe can
    // still finish writing.
    for (ssize_t n; (n = ::read(outputFd_, buffer, sizeof buffer)) > 0;) output_.append(buffer, size_t(n));
    int status = 0;
    ::waitpid(child_, &status, 0);
    // Setting child_ to -1 keeps the destructor from killing or waiting again.
    child_ = -1;
    TavixRun run;
    // For a child ended by a signal, exitCode stays -1 and endedBySignal holds the signal number.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.endedBySignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.output = output_;
    return run;
}

TavixRun runTavix(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment) {
    return TavixProcess(args, {environment, std::nullopt}).finish();
}

}  // namespace tavix::cli::testing
