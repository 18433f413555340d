/*
 * Runs this test program again in a child process, optionally under other user and group ids and
 * with its standard output captured, and waits for its end. Everything the child needs (argument
 * vector, groups, pipes, a descriptor of the program) is made before fork, so between fork and
 * fexecve the child makes system calls only. A close-on-exec report pipe tells the parent how the
 * start went: it closes empty when exec succeeds, or carries a ChildReport when the child gave up.
 * Works sit in a map filled by FreshProcessWork objects; runWork starts a process with kWorkOption
 * and a name, and there runNamed runs that work.
 */
#include "support/FreshProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

extern char** environ;

namespace tavix::testing {
namespace {

// What the child did last before it gave up, reported through a pipe that its exec closes.
enum class Step : int { groups, group, user, exec };

const char* describeStep(Step step) {
    switch (step) {
        case Step::groups:
            return "setgroups";
        case Step::group:
            return "setresgid";
        case Step::user:
            return "setresuid";
        case Step::exec:
            return "exec";
    }
    return "?";
}

// A failed child writes this struct whole to the report pipe; the parent takes a read of exactly
// its size as failure and anything else as a successful exec.
struct ChildReport {
    Step step;
    int error;
};

// In the child, between fork and exec: system calls only.
[[noreturn]] void giveUp(int reportFd, Step step) {
    // errno is captured before write can change it; _exit rather than exit keeps the child from
    // running inherited atexit handlers or flushing copied stdio buffers.
    const ChildReport report{step, errno};
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &report, sizeof report);
    ::_exit(127);
}

// Reads until end of file, retrying reads interrupted by a signal; any other error ends the read
// with what came so far.
std::string readAll(int fd) {
    std::string read;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            read.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            return read;
        }
    }
}

// A function-local static, so a FreshProcessWork constructed during static initialization of
// another file finds the map already built.
std::map<std::string, FreshProcessWork::Function>& registeredWorks() {
    static std::map<std::string, FreshProcessWork::Function> works;
    return works;
}

}  // namespace

std::string FreshProcessEnd::describe() const {
    if (!cannotStart.empty()) return cannotStart;
    if (exitCode >= 0) return "exit code " + std::to_string(exitCode);
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

FreshProcessEnd runThisProgramAfresh(const std::vector<std::string>& arguments, const FreshProcessOptions& options) {
    FreshProcessEnd end;
    // Everything the child needs is made before the fork.
    std::error_code error;
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // The program is run from a descriptor: a user who may run it need not reach the folder it lies in.
    const int program = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (program < 0) {
        end.cannotStart = "cannot open this program: " + std::string(std::strerror(errno));
        return end;
    }
    std::vector<std::string> all{path};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Copied before fork so the child hands an already built array to setgroups without
    // allocating.
    const std::vector<gid_t> groups = options.as ? options.as->groups : std::vector<gid_t>{};
    int output[2] = {-1, -1};
    int report[2] = {-1, -1};
    // The report pipe relies on close-on-exec: a successful exec closes its write end in the
    // child, so the parent reads nothing from it.
    if ((options.readOutput && ::pipe2(output, O_CLOEXEC) != 0) || ::pipe2(report, O_CLOEXEC) != 0) {
        end.cannotStart = "cannot make a pipe: " + std::string(std::strerror(errno));
        ::close(program);
        return end;
    }

    const pid_t child = ::fork();
    if (child == 0) {
        // dup2 gives the new standard output no close-on-exec flag, so the pipe stays the
        // program's output after exec; a failure here is reported under the exec step.
        if (options.readOutput && ::dup2(output[1], STDOUT_FILENO) < 0) giveUp(report[1], Step::exec);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed by its deadline takes its fresh process with it
        if (options.as) {
            const ProcessIds& ids = *options.as;
            // The system calls themselves: glibc's wrappers of the last two hand the change to every thread,
            // through locks another thread of the parent may have held.
            if (::syscall(SYS_setgroups, groups.size(), groups.data()) != 0) giveUp(report[1], Step::groups);
            // Groups and group are set before the user: once the user id is no longer the
            // superuser's, the process may no longer change them.
            if (::syscall(SYS_setresgid, ids.group, ids.group, ids.group) != 0) giveUp(report[1], Step::group);
            if (::syscall(SYS_setresuid, ids.user, ids.user, ids.user) != 0) giveUp(report[1], Step::user);
        }
        ::fexecve(program, argv.data(), environ);
        giveUp(report[1], Step::exec);
    }
    ::close(program);
    ::close(report[1]);
    // Closing the parent's write ends lets the reads below reach end of file once the child's
    // copies close.
    if (options.readOutput) ::close(output[1]);
    if (child < 0) {
        end.cannotStart = "cannot fork: " + std::string(std::strerror(errno));
        ::close(report[0]);
        if (options.readOutput) ::close(output[0]);
        return end;
    }
    const std::string reported = readAll(report[0]);  // nothing once the program runs
    ::close(report[0]);
    // The output is drained before waiting, so a child that writes more than the pipe holds is not
    // left blocked while the parent waits for it.
    if (options.readOutput) {
        end.output = readAll(output[0]);
        ::close(output[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A report of the whole struct means the child gave up before exec; it has been reaped above,
    // and its exit code 127 is not passed on.
    if (reported.size() == sizeof(ChildReport)) {
        ChildReport failed{};
        std::memcpy(&failed, reported.data(), sizeof failed);
        end.cannotStart = std::string("cannot start the program afresh: ") + describeStep(failed.step) + ": " +
                          std::strerror(failed.error);
        return end;
    }
    if (WIFEXITED(status)) {
        end.exitCode = WEXITSTATUS(status);
    } else {
        end.signal = WTERMSIG(status);
    }
    return end;
}

// emplace leaves the map unchanged when the name is already taken, so the first work registered
// under a name is kept.
FreshProcessWork::FreshProcessWork(std::string name, Function function) {
    registeredWorks().emplace(std::move(name), std::move(function));
}

// Exit code: 2 for an unknown name, 1 when the result cannot be flushed to standard output, else
// 0.
int FreshProcessWork::runNamed(const std::string& name, const std::vector<std::string>& arguments) {
    const auto work = registeredWorks().find(name);
    if (work == registeredWorks().end()) {
        std::fprintf(stderr, "this test program has no work called \"%s\"\n", name.c_str());
        return 2;
    }
    const std::string said = work->second(arguments);
    std::fwrite(said.data(), 1, said.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::string runWork(const std::string& name, const std::vector<std::string>& arguments,
                    const FreshProcessOptions& options) {
    std::vector<std::string> all{kWorkOption, name};
    all.insert(all.end(), arguments.begin(), arguments.end());
    FreshProcessOptions reading = options;
    reading.readOutput = true;
    const FreshProcessEnd end = runThisProgramAfresh(all, reading);
    if (!end.succeeded()) return "cannot run the work \"" + name + "\": " + end.describe();
    return end.output;
}

}  // namespace tavix::testing
