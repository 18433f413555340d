// A record stream from one named source of the shared PulseAudio connection: float samples at
// 48 kHz, mono or stereo interleaved, in blocks of about kFragmentSeconds. Each block is stamped on
// the host clock: the time its first frame was captured (time read minus the stream's latency), kept
// on a SampleTimeline so that the stamps follow the sample count and stay within a few
// milliseconds of the host clock however the source's clock drifts.
// It starts corked: blocks come once start() was called, until stop().
// Thread: open, start, stop from any thread but the loop's. onBlock and onLoss run on the connection's
// loop thread with the loop locked: they must only hand what they are told on (post it to a queue), never
// call back into the audio classes.
// Owns: the stream and its timeline; holds the connection.
#pragma once

#include "platform/audio/AudioError.h"
#include "platform/audio/PulseConnection.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavix::audio {

class RecordStream {
public:
    static constexpr int kSampleRate = 48000;
    // Blocks this long: short enough that sound and picture meet without delay, long enough not
    // to wake the machine needlessly.
    static constexpr double kFragmentSeconds = 0.01;

    struct Block {
        std::vector<float> interleaved;  // frames × channels
        int channels = 1;
        double pts = 0;  // host seconds of the first frame
        int frames() const { return channels > 0 ? int(interleaved.size()) / channels : 0; }
    };
    using BlockHandler = std::function<void(Block block)>;
    // The server ended the stream before stop (it stopped, or the source went away): no block comes any more.
    using LossHandler = std::function<void()>;

    // Connects a corked stream named `name` (shown by the server's volume controls) to the source
    // `sourceName` with `channels` (1 or 2) channels. Fails with the reason when the server refuses
    // it (no such source, for example). onLoss, when given, is told once if the server ends the stream.
    static std::expected<std::unique_ptr<RecordStream>, AudioError> open(std::shared_ptr<PulseConnection> connection,
                                                                         const std::string& sourceName, int channels,
                                                                         const std::string& name, BlockHandler onBlock,
                                                                         LossHandler onLoss = {});
    ~RecordStream();  // stops first
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Uncorks: blocks begin to come.
    std::expected<void, AudioError> start();
    // Disconnects; once it returns no block comes any more. Fine twice.
    void stop();

    // True once the server dropped the stream or the connection.
    bool failed();

private:
    struct State;
    RecordStream(std::shared_ptr<PulseConnection> connection, std::unique_ptr<State> state);

    std::shared_ptr<PulseConnection> connection_;
    std::unique_ptr<State> state_;
};

}  // namespace tavix::audio
