// A private PulseAudio server for tests that change the sound server (its defaults, what plays into
// its sinks), laid out like the test environment's: "tavix_speakers" the default sink, and the
// virtual microphone "tavix_mic" (remapped from the monitor of the sink "tavix_mic_in", into which
// silence is looped so that it delivers steadily) the default source. While the object lives
// PULSE_SERVER names it, so that this process and the programs it starts (pactl, paplay) use it;
// nothing else hears it.
// Thread: the test's main thread (it changes the environment). Owns the server process and its
// folder; both go when the object is dropped.
#pragma once

#include "support/ScopedEnv.h"

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tavix::testing {

class PrivateAudioServer {
public:
    // Starts the server and waits until it accepts clients.
    static std::expected<std::unique_ptr<PrivateAudioServer>, std::string> start();
    ~PrivateAudioServer();
    PrivateAudioServer(const PrivateAudioServer&) = delete;
    PrivateAudioServer& operator=(const PrivateAudioServer&) = delete;

    // The PULSE_SERVER value of this server.
    const std::string& address() const { return address_; }
    // Runs pactl with the arguments against this server; fails the test when it fails.
    std::string pactl(const std::string& arguments) const;
    // Kills the server outright (SIGKILL), as when it crashes: its clients lose their streams.
    void crash();
    // Starts it again as it was (after a crash; a running one is killed first): the same address, sinks
    // and microphone, a new socket at the same path. Waits until it accepts clients and, unless told
    // otherwise, until its microphone delivers steadily (a few seconds on a busy machine).
    enum class Wait { steadyMicrophone, acceptingClients };
    std::expected<void, std::string> restart(Wait until = Wait::steadyMicrophone);

private:
    PrivateAudioServer(pid_t pid, std::filesystem::path folder, std::string address);
    // Starts pulseaudio on the server.pa in `folder` and waits for it; the process ID.
    static std::expected<pid_t, std::string> spawn(const std::filesystem::path& folder, Wait until);

    pid_t pid_;
    std::filesystem::path folder_;
    std::string address_;
    std::optional<ScopedEnv> server_;
};

}  // namespace tavix::testing
