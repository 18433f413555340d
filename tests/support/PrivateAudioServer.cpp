#include "support/PrivateAudioServer.h"

#include "support/MediaFixtures.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace tavix::testing {
namespace {

// A busy 2-core machine may take a few seconds to start a server.
constexpr auto kStartTimeout = std::chrono::seconds(15);

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

// A real microphone delivers its sound as it comes, but a null sink that plays nothing renders two
// seconds ahead, so a recording that starts on its monitor may get nothing for up to two seconds. The
// silence looped into the feed keeps that sink at a short latency once the loop has settled, a second
// or two after the server starts: waits for that (at least 0.15 s of sound in 0.25 s), for up to about
// five seconds.
void waitForSteadyMicrophone(const std::string& address) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string bytes = media::testing::runCommand("PULSE_SERVER='" + address +
                                                             "' timeout 0.25 parec -d tavix_mic --raw --format=s16le "
                                                             "--rate=48000 --channels=1 --latency-msec=10 | wc -c");
        if (std::atol(bytes.c_str()) >= 14400) return;
    }
}

}  // namespace

PrivateAudioServer::PrivateAudioServer(pid_t pid, std::filesystem::path folder, std::string address)
    : pid_(pid), folder_(std::move(folder)), address_(std::move(address)) {
    server_.emplace("PULSE_SERVER", address_);
}

std::expected<std::unique_ptr<PrivateAudioServer>, std::string> PrivateAudioServer::start() {
    // A short path: a socket's name may not be longer than 107 bytes.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string pattern = std::string(runtime && *runtime ? runtime : "/tmp") + "/tavix-pulse.XXXXXX";
    if (!mkdtemp(pattern.data())) return std::unexpected("cannot make a folder for the sound server");
    const std::filesystem::path folder = pattern;
    const std::filesystem::path socket = folder / "native";
    std::ofstream(folder / "server.pa")
        << "load-module module-null-sink sink_name=tavix_speakers sink_properties=device.description=Speakers\n"
        << "load-module module-null-sink sink_name=tavix_mic_in sink_properties=device.description=MicrophoneFeed\n"
        << "load-module module-remap-source source_name=tavix_mic master=tavix_mic_in.monitor "
           "source_properties=device.description=Microphone\n"
        // Silence looped into the microphone's feed keeps it steady (see waitForSteadyMicrophone).
        << "load-module module-null-source source_name=tavix_silence description=Silence\n"
        << "load-module module-loopback source=tavix_silence sink=tavix_mic_in latency_msec=20 "
           "source_dont_move=true sink_dont_move=true\n"
        << "set-default-sink tavix_speakers\n"
        << "set-default-source tavix_mic\n"
        << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket.string() << "\n";
    auto pid = spawn(folder, Wait::steadyMicrophone);
    if (!pid) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return std::unexpected(pid.error());
    }
    return std::unique_ptr<PrivateAudioServer>(new PrivateAudioServer(*pid, folder, "unix:" + socket.string()));
}

std::expected<pid_t, std::string> PrivateAudioServer::spawn(const std::filesystem::path& folder, Wait until) {
    const std::filesystem::path socket = folder / "native";
    std::vector<std::string> arguments{"pulseaudio",
                                       "-n",
                                       "--daemonize=no",
                                       "--exit-idle-time=-1",
                                       "--disallow-exit",
                                       "--use-pid-file=no",
                                       "--system=false",
                                       "-F",
                                       (folder / "server.pa").string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The server's runtime folder (its lock and state) is its own, and it stays off the session bus,
    // where the test environment's server holds the one name a sound server may have.
    std::vector<std::string> variables{"PULSE_RUNTIME_PATH=" + folder.string(), "PULSE_STATE_PATH=" + folder.string(),
                                       "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string()};
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("PULSE_RUNTIME_PATH=") && !entry.starts_with("PULSE_STATE_PATH=") &&
            !entry.starts_with("DBUS_SESSION_BUS_ADDRESS="))
            variables.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // A socket left by a server that was killed is no sign of a new one.
    std::error_code ignored;
    std::filesystem::remove(socket, ignored);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder / "server.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::unexpected("cannot start pulseaudio");
    // The socket is opened last, so once it exists everything above is in place.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!std::filesystem::exists(socket)) {
        if (exited(pid) || std::chrono::steady_clock::now() > deadline) {
            std::ifstream log(folder / "server.log");
            const std::string reason((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            stop(pid);
            return std::unexpected("pulseaudio did not start: " + reason);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (until == Wait::steadyMicrophone) waitForSteadyMicrophone("unix:" + socket.string());
    return pid;
}

PrivateAudioServer::~PrivateAudioServer() {
    server_.reset();
    if (pid_ > 0) stop(pid_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string PrivateAudioServer::pactl(const std::string& arguments) const {
    return media::testing::runCommand("LC_ALL=C PULSE_SERVER='" + address_ + "' pactl " + arguments + " 2>&1");
}

void PrivateAudioServer::crash() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::expected<void, std::string> PrivateAudioServer::restart(Wait until) {
    crash();
    auto pid = spawn(folder_, until);
    if (!pid) return std::unexpected(pid.error());
    pid_ = *pid;
    return {};
}

}  // namespace tavix::testing
