// The process's one connection to the PulseAudio server: a context on a threaded main loop (its own
// thread, "tavix.pulse"), shared by the preview's playback stream, the recorders' record streams and
// the permission probe. shared() hands out the live connection, or makes one when there is none or the
// server went away; the connection lasts while someone holds it.
// Thread: any; every call locks the main loop for its duration, and calls that ask the server wait
// at most kRequestTimeout for the answer, so none hangs on a server that stopped answering.
// Owns: the main loop, its thread and the context. Drop it on a thread other than the loop's.
#pragma once

#include "platform/audio/AudioError.h"

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace tavix::audio {

class PulseLoop;

class PulseConnection {
public:
    // A server that does not accept us within this long counts as unreachable (the permission probe
    // must answer within a second).
    static constexpr double kConnectTimeout = 1.0;
    // How long a request (server information, a stream operation) may wait for the server's answer.
    static constexpr double kRequestTimeout = 2.0;

    // The live connection, or a new one to the server the environment names (PULSE_SERVER, else the
    // user's default); no server is ever started. Fails with the reason when none is reachable.
    static std::expected<std::shared_ptr<PulseConnection>, AudioError> shared();

    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // False once the server closed the connection or failed; shared() then makes a new one.
    bool isConnected() const;

    // Names of the server's default sink and source ("" when it has none).
    struct Defaults {
        std::string sinkName;
        std::string sourceName;
    };
    std::expected<Defaults, AudioError> defaults();

    // The server's sources in its order; a monitor source (the sound a sink plays) is marked.
    struct Source {
        std::string name;
        std::string description;
        bool isMonitor = false;
    };
    std::expected<std::vector<Source>, AudioError> sources();

    // The name of the source that records what the sink plays (its monitor). Fails when the server
    // has no such sink.
    std::expected<std::string, AudioError> monitorOf(const std::string& sinkName);

    // The main loop and context, for the stream classes of platform/audio (see PulseLoop.h).
    PulseLoop& loop() { return *loop_; }

private:
    explicit PulseConnection(std::unique_ptr<PulseLoop> loop);
    static std::expected<std::shared_ptr<PulseConnection>, AudioError> connect();

    std::unique_ptr<PulseLoop> loop_;
};

}  // namespace tavix::audio
