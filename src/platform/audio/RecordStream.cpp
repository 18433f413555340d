#include "platform/audio/RecordStream.h"

#include "base/concurrency/HostClock.h"
#include "base/log/Log.h"
#include "platform/audio/PulseLoop.h"
#include "platform/audio/SampleTimeline.h"

#include <optional>
#include <span>

namespace tavix::audio {

struct RecordStream::State {
    State(PulseLoop& loop, pa_stream* stream, int channels, std::string name, BlockHandler onBlock, LossHandler onLoss)
        : loop(&loop),
          stream(stream),
          channels(channels),
          name(std::move(name)),
          onBlock(std::move(onBlock)),
          onLoss(std::move(onLoss)),
          timeline(kSampleRate, channels) {}

    PulseLoop* loop;
    pa_stream* stream;
    const int channels;
    const std::string name;
    BlockHandler onBlock;
    LossHandler onLoss;
    SampleTimeline timeline;
    bool stopped = false;
    bool lossReported = false;
    bool timingAsked = false;

    void readAll();
};

namespace {

// Host time at which the next frame to read was captured (for a monitor: is heard), read now: the
// frames waiting to be read came before it, and before those the source held the sound for its own
// latency; a monitor's sound is heard only after the sink's latency. The server's own stream clock
// is not used: it runs on while a source delivers nothing (an idle sink's monitor) and then takes
// seconds to settle. Nothing while the server has not told the stream's timing yet.
std::optional<double> captureTimeOfNextFrame(pa_stream* stream, size_t waitingBytes, double now) {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (!timing) return std::nullopt;
    const double waiting = static_cast<double>(pa_bytes_to_usec(waitingBytes, pa_stream_get_sample_spec(stream)));
    return now - (waiting + static_cast<double>(timing->source_usec) - static_cast<double>(timing->sink_usec)) /
                     PA_USEC_PER_SEC;
}

}  // namespace

void RecordStream::State::readAll() {
    // The latencies come with the server's timing reports; one asked for right after sound came in
    // tells a monitored sink's latency just after it rendered that sound, which is how long the
    // sound waits there before it is heard.
    if (!timingAsked) {
        if (pa_operation* asked = pa_stream_update_timing_info(
                stream, [](pa_stream*, int, void* data) { static_cast<State*>(data)->timingAsked = false; }, this)) {
            timingAsked = true;
            pa_operation_unref(asked);
        }
    }
    const double now = hostNow();
    for (size_t waiting = pa_stream_readable_size(stream); waiting > 0 && waiting != size_t(-1);
         waiting = pa_stream_readable_size(stream)) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0) {
            TAVIX_LOG("audio", error, "%s: cannot read the recorded sound: %s", name.c_str(),
                      loop->lastError().c_str());
            return;
        }
        if (bytes == 0) return;
        if (!data) {  // a hole in the server's buffer: the next block's time shows the gap
            pa_stream_drop(stream);
            continue;
        }
        const std::optional<double> capturedAt = captureTimeOfNextFrame(stream, waiting, now);
        std::vector<SampleTimeline::Block> placed =
            timeline.place(std::span(static_cast<const float*>(data), bytes / sizeof(float)), capturedAt, now);
        pa_stream_drop(stream);
        for (SampleTimeline::Block& block : placed)
            if (!block.interleaved.empty() && onBlock)
                onBlock(Block{std::move(block.interleaved), channels, block.pts});
    }
}

RecordStream::RecordStream(std::shared_ptr<PulseConnection> connection, std::unique_ptr<State> state)
    : connection_(std::move(connection)), state_(std::move(state)) {}

std::expected<std::unique_ptr<RecordStream>, AudioError> RecordStream::open(std::shared_ptr<PulseConnection> connection,
                                                                            const std::string& sourceName, int channels,
                                                                            const std::string& name,
                                                                            BlockHandler onBlock, LossHandler onLoss) {
    PulseLoop& loop = connection->loop();
    PulseLoop::Lock lock(loop);
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, kSampleRate, static_cast<uint8_t>(channels)};
    if (!pa_sample_spec_valid(&sampleFormat) || channels > 2)
        return std::unexpected(AudioError{"record " + std::to_string(channels) + " channels: not 1 or 2"});
    pa_stream* stream = pa_stream_new(loop.context(), name.c_str(), &sampleFormat, nullptr);
    if (!stream) return std::unexpected(loop.error("make a record stream"));
    std::unique_ptr<RecordStream> made(
        new RecordStream(std::move(connection),
                         std::make_unique<State>(loop, stream, channels, name, std::move(onBlock), std::move(onLoss))));
    State* state = made->state_.get();
    pa_stream_set_state_callback(
        stream,
        [](pa_stream* stream, void* data) {
            auto* state = static_cast<State*>(data);
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && !state->stopped && !state->lossReported) {
                state->lossReported = true;
                TAVIX_LOG("audio", error, "%s: the sound server ended the recording: %s", state->name.c_str(),
                          state->loop->lastError().c_str());
                if (state->onLoss) state->onLoss();
            }
            state->loop->signal();
        },
        state);
    pa_stream_set_read_callback(
        stream, [](pa_stream*, size_t, void* data) { static_cast<State*>(data)->readAll(); }, state);
    pa_stream_set_overflow_callback(
        stream,
        [](pa_stream*, void* data) {
            // The server had to throw recorded sound away: the timeline closes the gap with silence.
            TAVIX_LOG("audio", notice, "%s: sound was lost while the machine was busy",
                      static_cast<State*>(data)->name.c_str());
        },
        state);

    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = static_cast<uint32_t>(-1);
    attributes.prebuf = static_cast<uint32_t>(-1);
    attributes.minreq = static_cast<uint32_t>(-1);
    attributes.fragsize = bytesOf(kFragmentSeconds, sampleFormat);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    const std::string what = "record from " + sourceName;
    if (pa_stream_connect_record(stream, sourceName.c_str(), &attributes, flags) < 0)
        return std::unexpected(loop.error(what));
    if (auto ready = loop.waitForStreamReady(stream, PulseConnection::kRequestTimeout); !ready)
        return std::unexpected(AudioError{what + ": " + ready.error().message});
    return made;
}

RecordStream::~RecordStream() {
    stop();
    PulseLoop::Lock lock(*state_->loop);
    pa_stream_unref(state_->stream);
}

std::expected<void, AudioError> RecordStream::start() {
    PulseLoop::Lock lock(*state_->loop);
    PulseLoop& loop = *state_->loop;
    if (state_->stopped) return std::unexpected(AudioError{"the record stream was stopped"});
    if (!loop.finish(pa_stream_cork(state_->stream, 0, PulseLoop::signalOnStreamSuccess, &loop),
                     PulseConnection::kRequestTimeout))
        return std::unexpected(loop.error("start recording from " + state_->name));
    return {};
}

void RecordStream::stop() {
    PulseLoop::Lock lock(*state_->loop);
    if (state_->stopped) return;
    state_->stopped = true;
    // Callbacks run with the loop locked: none is running now, and none runs after this.
    pa_stream_set_state_callback(state_->stream, nullptr, nullptr);
    pa_stream_set_read_callback(state_->stream, nullptr, nullptr);
    pa_stream_set_overflow_callback(state_->stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(state_->stream))) pa_stream_disconnect(state_->stream);
}

bool RecordStream::failed() {
    PulseLoop::Lock lock(*state_->loop);
    return !state_->stopped && pa_stream_get_state(state_->stream) != PA_STREAM_READY;
}

}  // namespace tavix::audio
