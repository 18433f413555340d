// A playback stream to the default sink on the shared PulseAudio connection: float samples, 48 kHz,
// stereo interleaved (L R L R ...), about kTargetLatency of sound queued ahead of the listener. Each
// time it runs dry the queue it asks for doubles, up to kLongestLatency: a machine too busy to keep
// 50 ms filled gets a longer queue rather than a stutter every few seconds.
// It starts corked: written sound is heard once it is uncorked. heardSeconds tells how much of what
// was written since the last flush has reached the listener, the clock of everything that plays
// along with the sound.
// Thread: any; the calls are serialised by the connection's loop lock, so a mixer thread may write
// while another thread corks, flushes or reads the clock. Never call from the loop's own thread.
// Owns: the stream; holds the connection.
#pragma once

#include "platform/audio/AudioError.h"
#include "platform/audio/PulseConnection.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tavix::audio {

class PlaybackStream {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Sound queued ahead of the listener: short enough that a pause or a volume change is heard at
    // once, long enough for a mixer thread on a busy machine to keep it filled.
    static constexpr double kTargetLatency = 0.05;
    static constexpr double kLongestLatency = 0.2;

    // Connects a stream named `name` (shown by the server's volume controls). Fails with the reason.
    static std::expected<std::unique_ptr<PlaybackStream>, AudioError> open(std::shared_ptr<PulseConnection> connection,
                                                                           const std::string& name);
    ~PlaybackStream();
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    // Waits up to timeoutSeconds for the server to ask for sound; the number of frames it asks for.
    // 0 on timeout, after wake() and once the stream failed.
    size_t waitWritable(double timeoutSeconds);
    // Ends a waitWritable in progress (or the next one) early.
    void wake();

    // Queues interleaved frames after those written before.
    std::expected<void, AudioError> write(std::span<const float> interleaved);

    // Stops (true) or goes on (false) playing; the queued sound stays.
    std::expected<void, AudioError> setCorked(bool corked);
    // Drops the queued sound not heard yet; heardSeconds counts from 0 again.
    std::expected<void, AudioError> flush();

    // Seconds of the sound written since the last flush that the listener has heard by now (negative
    // while sound written before the flush is still on its way out). Follows the server's clock,
    // interpolated between its reports; stands still while corked. Nothing once the stream failed.
    std::optional<double> heardSeconds();

    // Times the stream ran dry while playing (the sound stalled; heardSeconds stalled with it).
    uint64_t underruns();

    // True once the server dropped the stream or the connection.
    bool failed();

private:
    struct State;
    explicit PlaybackStream(std::shared_ptr<PulseConnection> connection, std::unique_ptr<State> state);
    std::expected<void, AudioError> updateTiming();

    std::shared_ptr<PulseConnection> connection_;
    std::unique_ptr<State> state_;
};

}  // namespace tavix::audio
