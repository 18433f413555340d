/*
 * Runs the test-window program as a child with its stdin and stdout on pipes, and talks to it in
 * newline-ended text lines. The constructor spawns it and takes "window ID" as its first answer.
 * resize() sends "size W H" and waits for the matching "sized W H", and close() sends "quit" and
 * reaps the child. Each answer is awaited for at most kAnswerTimeoutMs, and any other answer
 * throws.
 */
#include "support/TestWindowProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace tavix::testing {
namespace {

// How long the program may take to answer (a loaded machine runs many test servers).
constexpr int kAnswerTimeoutMs = 20000;

// Reaps the child, retrying when a signal interrupts waitpid.
void waitForExit(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

TestWindowProcess::TestWindowProcess(const std::string& display, Rect pixels, const std::string& title,
                                     const std::string& className) {
    int input[2], output[2];
    // Both pipes are close-on-exec, so the child inherits only the two ends that dup2 puts on its
    // stdin and stdout.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> arguments{TAVIX_TEST_WINDOW_PROGRAM,
                                       display,
                                       std::to_string(int(pixels.x)),
                                       std::to_string(int(pixels.y)),
                                       std::to_string(int(pixels.width)),
                                       std::to_string(int(pixels.height)),
                                       title,
                                       className};
    std::vector<char*> argv;
    // argv points into `arguments`, which must outlive posix_spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // The child's ends were closed just above, so a read here sees end-of-file once the child
    // exits.
    toChild_ = input[1];
    fromChild_ = output[0];
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start tavix_test_window");
    }
    const std::string line = readLine();
    // rfind at position 0 tests that the line starts with "window "; any other line, such as an
    // error message, is thrown with it.
    if (line.rfind("window ", 0) != 0) throw std::runtime_error("tavix_test_window said: " + line);
    // The window ID is the number after the seven-character prefix: "window 4194305" gives
    // 4194305.
    window_ = uint32_t(std::stoul(line.substr(7)));
}

TestWindowProcess::~TestWindowProcess() {
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitForExit(pid_);
    }
}

std::string TestWindowProcess::readLine() {
    while (pending_.find('\n') == std::string::npos) {
        pollfd readable{fromChild_, POLLIN, 0};
        // No data and no end-of-file within the timeout counts as a program that does not answer.
        if (poll(&readable, 1, kAnswerTimeoutMs) <= 0) throw std::runtime_error("tavix_test_window does not answer");
        char buffer[128];
        const ssize_t n = read(fromChild_, buffer, sizeof buffer);
        // Zero bytes is end-of-file, meaning the program has exited.
        if (n <= 0) throw std::runtime_error("tavix_test_window ended");
        pending_.append(buffer, size_t(n));
    }
    const size_t end = pending_.find('\n');
    std::string line = pending_.substr(0, end);
    // Only the first line is taken and the rest waits for the next call: from "sized 4 3\nwin" it
    // returns "sized 4 3" and keeps "win".
    pending_.erase(0, end + 1);
    return line;
}

void TestWindowProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    // A short write also counts as failure.
    if (write(toChild_, text.data(), text.size()) != ssize_t(text.size()))
        throw std::runtime_error("cannot talk to tavix_test_window");
}

void TestWindowProcess::resize(int widthPx, int heightPx) {
    send("size " + std::to_string(widthPx) + " " + std::to_string(heightPx));
    const std::string expected = "sized " + std::to_string(widthPx) + " " + std::to_string(heightPx);
    if (readLine() != expected) throw std::runtime_error("tavix_test_window did not resize");
}

void TestWindowProcess::close() {
    send("quit");
    // pid_ is cleared after reaping, so the destructor does not signal that ID again.
    waitForExit(pid_);
    pid_ = -1;
}

}  // namespace tavix::testing
