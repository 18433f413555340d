// bench_PeakMemory COMMAND [ARGS...]
//
// Runs the command and prints, on standard error once it has ended,
//   peak_rss_MB=F wall_s=F exit=N        (exit: the exit code, or "signal N" when a signal ended it)
// The command's own output goes where this program's goes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_PeakMemory COMMAND [ARGS...]\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return 2;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "peak_rss_MB=%.1f wall_s=%.2f ", double(usage.ru_maxrss) / 1024.0, wall);
    if (WIFEXITED(status))
        std::fprintf(stderr, "exit=%d\n", WEXITSTATUS(status));
    else
        std::fprintf(stderr, "exit=signal %d\n", WTERMSIG(status));
    return 0;
}
