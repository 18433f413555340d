/*
 * Runs the FUSE helper as a child process joined by two pipes. Commands go to its standard input,
 * and a reader thread splits its standard output into lines kept in lines_ under lock_. mountAt
 * spawns the helper and waits for "ready", then sends "trace" when asked. stall consumes one
 * matching answer through waitForAnswer, while traceUntil only copies the lines. The destructor
 * closes the command pipe, detaches the mount, reaps the child and then joins the reader.
 */
#include "support/StallingDisk.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

extern char** environ;

namespace tavix::testing {
namespace {

constexpr auto kAnswerWait = std::chrono::seconds(20);

}  // namespace

bool StallingDisk::mayMount() { return ::access("/dev/fuse", R_OK | W_OK) == 0; }

std::expected<std::unique_ptr<StallingDisk>, std::string> StallingDisk::mountAt(const std::filesystem::path& folder,
                                                                                const std::filesystem::path& backing,
                                                                                Options options) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::create_directories(backing, error);
    int in[2], out[2];
    // Both pipes are close-on-exec, so the child keeps only the ends duplicated onto its standard
    // input and output.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return std::unexpected(std::string("no pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> arguments{TAVIX_STALLING_FS_PROGRAM};
    if (options.interruptible) arguments.emplace_back("--interruptible");
    arguments.push_back(backing.string());
    arguments.push_back(folder.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent drops the child's ends of the pipes. The reader then sees end-of-file once the
    // helper exits, and the helper sees its input end once commands_ is closed.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return std::unexpected(std::string("cannot start " TAVIX_STALLING_FS_PROGRAM ": ") + std::strerror(spawned));
    }
    std::unique_ptr<StallingDisk> disk(new StallingDisk(folder, pid, in[1], out[0]));
    // On this failure the unique_ptr is destroyed, so the destructor still closes the pipes and
    // reaps the helper.
    if (!disk->waitForAnswer("ready"))
        return std::unexpected("the stalling disk did not mount on " + folder.string() +
                               " (FUSE needs /dev/fuse and root)");
    if (options.traced) {
        const std::string trace = "trace\n";
        if (::write(disk->commands_, trace.data(), trace.size()) != ssize_t(trace.size()))
            return std::unexpected(std::string("cannot ask for a trace: ") + std::strerror(errno));
    }
    return disk;
}

StallingDisk::StallingDisk(std::filesystem::path path, pid_t pid, int commands, int answers)
    : path_(std::move(path)), pid_(pid), commands_(commands), answers_(answers) {
    reader_ = std::thread([this] { readAnswers(); });
}

StallingDisk::~StallingDisk() {
    // The end of its input unmounts it (lazily: a descriptor still open must not keep it).
    ::close(commands_);
    ::umount2(path_.c_str(), MNT_DETACH);
    int status = 0;
    // waitpid blocks until the helper exits after its input closes; the helper is killed only when
    // waitpid fails.
    if (::waitpid(pid_, &status, 0) < 0) ::kill(pid_, SIGKILL);
    // The reader is joined before answers_ is closed, since the thread reads that descriptor until
    // end-of-file.
    reader_.join();
    ::close(answers_);
}

void StallingDisk::readAnswers() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(answers_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pending.append(buffer, size_t(n));
        // Partial reads wait in pending until a newline arrives. For example, "rea" and then
        // "dy\nstalling\n" yield the lines ready and stalling.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::lock_guard guard(lock_);
            lines_.push_back(pending.substr(0, end));
        }
    }
}

bool StallingDisk::waitForAnswer(const std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            const std::lock_guard guard(lock_);
            const auto found = std::find(lines_.begin(), lines_.end(), line);
            if (found != lines_.end()) {
                // Only the first match is erased, so waiting twice for the same word needs two
                // answers.
                lines_.erase(found);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool StallingDisk::stall(double seconds) {
    // std::to_string prints six decimals, so 1.5 seconds is sent as "stall 1.500000".
    const std::string command = "stall " + std::to_string(seconds) + "\n";
    return ::write(commands_, command.data(), command.size()) == ssize_t(command.size()) && waitForAnswer("stalling");
}

std::vector<std::string> StallingDisk::traceUntil(const std::string& line) const {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    for (;;) {
        {
            const std::lock_guard guard(lock_);
            // The whole list is copied, other answers included, and nothing is removed. After 20 s
            // it returns whatever has arrived.
            if (std::find(lines_.begin(), lines_.end(), line) != lines_.end() ||
                std::chrono::steady_clock::now() >= deadline)
                return lines_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace tavix::testing
