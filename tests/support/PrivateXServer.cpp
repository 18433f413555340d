/*
 * Starts Xvfb on the first free display, learns the display number it reports through a pipe, then
 * starts the test desktop on it; the destructor stops the desktop and then the server.
 */
#include "support/PrivateXServer.h"

#include "support/TestDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

extern char** environ;

namespace tavix::testing {
namespace {

constexpr int kStartTimeoutMs = 10000;

// Asks the child to end and reaps it, retrying the wait whenever a signal interrupts it.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::expected<std::unique_ptr<PrivateXServer>, std::string> PrivateXServer::start(int widthPx, int heightPx) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::unexpected(std::string("pipe failed"));
    // -displayfd takes the pipe's write end by number; pipe() leaves it open across the spawn, so
    // Xvfb inherits it.
    const std::string writeEnd = std::to_string(pipeEnds[1]);
    const std::string screen = std::to_string(widthPx) + "x" + std::to_string(heightPx) + "x24";
    std::vector<std::string> arguments{"Xvfb",      "-displayfd", writeEnd,   "-screen",    "0",      screen,
                                       "-nolisten", "tcp",        "-noreset", "+extension", "RANDR",  "+extension",
                                       "MIT-SHM",   "+extension", "DAMAGE",   "+extension", "XFIXES", "+extension",
                                       "Composite", "+extension", "XTEST"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only the write end.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that a read returns end of file once Xvfb exits, rather
    // than waiting out the timeout.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::unexpected(std::string("cannot start Xvfb"));
    }

    // Xvfb writes its display number and a newline once it listens.
    std::string number;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    // Each poll waits up to 10 s; reading stops at the newline, at end of file or on an error.
    while (number.find('\n') == std::string::npos && poll(&readable, 1, kStartTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        stop(pid);
        return std::unexpected(std::string("Xvfb did not report a display"));
    }
    // An answer of "1\n" gives the display ":1".
    std::unique_ptr<PrivateXServer> server(new PrivateXServer(pid, ":" + number.substr(0, number.find('\n'))));
    auto desktop = startTestDesktop(server->display_);
    // On failure the server object is dropped here, and its destructor stops Xvfb.
    if (!desktop) return std::unexpected(desktop.error());
    server->desktop_ = std::move(*desktop);
    return server;
}

PrivateXServer::~PrivateXServer() {
    stopTestDesktop(desktop_);
    stop(pid_);
}

}  // namespace tavix::testing
