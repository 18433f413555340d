/*
 * Wraps one PulseAudio playback stream. open creates it under the loop lock, hangs the write,
 * state and underflow callbacks on it and connects it corked. The caller then loops on
 * waitWritable and write, while other threads cork, flush or read heardSeconds. State holds
 * everything the callbacks and the clock share, and each method that touches it takes the loop
 * lock, except updateTiming, which relies on its caller's. The destructor detaches the callbacks
 * before it releases the stream.
 */
#include "platform/audio/PlaybackStream.h"

#include "platform/audio/PulseLoop.h"

#include "base/log/Log.h"

#include <algorithm>

namespace tavix::audio {

// Kept on the heap apart from the object, so the underflow callback can hold a plain pointer to
// it.
struct PlaybackStream::State {
    PulseLoop* loop = nullptr;
    pa_stream* stream = nullptr;
    bool woken = false;
    uint64_t underruns = 0;
    double latency = PlaybackStream::kTargetLatency;  // asked for now
    uint64_t framesWritten = 0;                       // since the last flush
    double lastHeard = 0;  // what heardSeconds said last, while the server's report is pending
};

namespace {

// 8 bytes: two 4-byte floats per frame.
constexpr size_t kFrameBytes = sizeof(float) * PlaybackStream::kChannels;

bool isReady(pa_stream* stream) { return pa_stream_get_state(stream) == PA_STREAM_READY; }

// Only the target length is chosen; (uint32_t)-1 in the other fields leaves them to the server.
// With PA_STREAM_ADJUST_LATENCY the target length is the whole latency asked for.
pa_buffer_attr bufferWithLatency(double seconds, const pa_sample_spec& sampleFormat) {
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = bytesOf(seconds, sampleFormat);
    attributes.prebuf = static_cast<uint32_t>(-1);
    attributes.minreq = static_cast<uint32_t>(-1);
    attributes.fragsize = static_cast<uint32_t>(-1);
    return attributes;
}

}  // namespace

PlaybackStream::PlaybackStream(std::shared_ptr<PulseConnection> connection, std::unique_ptr<State> state)
    : connection_(std::move(connection)), state_(std::move(state)) {}

std::expected<std::unique_ptr<PlaybackStream>, AudioError> PlaybackStream::open(
    std::shared_ptr<PulseConnection> connection, const std::string& name) {
    PulseLoop& loop = connection->loop();
    PulseLoop::Lock lock(loop);
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, kSampleRate, kChannels};
    pa_stream* stream = pa_stream_new(loop.context(), name.c_str(), &sampleFormat, nullptr);
    if (!stream) return std::unexpected(loop.error("make a playback stream"));
    auto state = std::make_unique<State>();
    state->loop = &loop;
    state->stream = stream;
    // From here on, made owns the stream, so the later returns release it through the destructor.
    std::unique_ptr<PlaybackStream> made(new PlaybackStream(std::move(connection), std::move(state)));
    // Hung before connecting, so the loop is signalled for every state change and write request
    // from the start; the write callback does nothing but signal.
    pa_stream_set_state_callback(stream, PulseLoop::signalOnStreamState, &loop);
    pa_stream_set_write_callback(
        stream, [](pa_stream*, size_t, void* data) { static_cast<PulseLoop*>(data)->signal(); }, &loop);
    pa_stream_set_underflow_callback(
        stream,
        [](pa_stream* stream, void* data) {
            auto* state = static_cast<State*>(data);
            ++state->underruns;
            // The queue doubles at each underrun, from 0.05 s to 0.1 s to 0.2 s, and then stays
            // there; underruns are still counted after that.
            if (state->latency >= kLongestLatency) return;
            state->latency = std::min(kLongestLatency, state->latency * 2);
            const pa_buffer_attr longer = bufferWithLatency(state->latency, *pa_stream_get_sample_spec(stream));
            // Asked on the loop's thread: nobody waits for the answer.
            if (pa_operation* operation = pa_stream_set_buffer_attr(stream, &longer, nullptr, nullptr))
                pa_operation_unref(operation);
            TAVIX_LOG("audio", notice, "the sound ran dry: now %.0f ms queued", state->latency * 1000);
        },
        made->state_.get());

    const pa_buffer_attr attributes = bufferWithLatency(kTargetLatency, sampleFormat);
    // Corked at the start, so nothing plays before setCorked(false). The two timing flags let the
    // library refresh and interpolate the clock that heardSeconds reads.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) < 0)
        return std::unexpected(loop.error("open a playback stream"));
    if (auto ready = loop.waitForStreamReady(stream, PulseConnection::kRequestTimeout); !ready)
        return std::unexpected(AudioError{"open a playback stream: " + ready.error().message});
    return made;
}

PlaybackStream::~PlaybackStream() {
    PulseLoop::Lock lock(*state_->loop);
    // The callbacks are cleared first, under the lock, so none can run against this State while
    // the stream is torn down.
    pa_stream_set_state_callback(state_->stream, nullptr, nullptr);
    pa_stream_set_write_callback(state_->stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(state_->stream, nullptr, nullptr);
    pa_stream_disconnect(state_->stream);
    pa_stream_unref(state_->stream);
}

size_t PlaybackStream::waitWritable(double timeoutSeconds) {
    PulseLoop::Lock lock(*state_->loop);
    pa_stream* stream = state_->stream;
    const auto writable = [stream] {
        const size_t bytes = isReady(stream) ? pa_stream_writable_size(stream) : 0;
        // (size_t)-1 is the library's error value and counts as nothing writable. For example,
        // 3840 writable bytes are 480 frames, which is 10 ms at 48 kHz.
        return bytes == static_cast<size_t>(-1) ? 0 : bytes / kFrameBytes;
    };
    state_->loop->waitUntil([&] { return state_->woken || !isReady(stream) || writable() > 0; }, timeoutSeconds);
    // The flag is consumed: one wake ends exactly one wait, even when the wake came before the
    // wait began.
    if (state_->woken) {
        state_->woken = false;
        return 0;
    }
    return writable();
}

void PlaybackStream::wake() {
    PulseLoop::Lock lock(*state_->loop);
    state_->woken = true;
    state_->loop->signal();
}

std::expected<void, AudioError> PlaybackStream::write(std::span<const float> interleaved) {
    // A trailing float that does not fill a frame is dropped: 5 floats write 2 frames, which is 16
    // bytes.
    const size_t frames = interleaved.size() / kChannels;
    if (frames == 0) return {};
    PulseLoop::Lock lock(*state_->loop);
    if (!isReady(state_->stream)) return std::unexpected(AudioError{"the playback stream is gone"});
    // PA_SEEK_RELATIVE appends after what was written before. framesWritten then moves the base
    // that heardSeconds subtracts from.
    if (pa_stream_write(state_->stream, interleaved.data(), frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return std::unexpected(state_->loop->error("play sound"));
    state_->framesWritten += frames;
    return {};
}

// Takes no lock itself: its callers setCorked and flush already hold the loop lock.
std::expected<void, AudioError> PlaybackStream::updateTiming() {
    PulseLoop& loop = *state_->loop;
    if (!loop.finish(pa_stream_update_timing_info(state_->stream, PulseLoop::signalOnStreamSuccess, &loop),
                     PulseConnection::kRequestTimeout))
        return std::unexpected(loop.error("read the playback clock"));
    return {};
}

std::expected<void, AudioError> PlaybackStream::setCorked(bool corked) {
    PulseLoop::Lock lock(*state_->loop);
    PulseLoop& loop = *state_->loop;
    if (!loop.finish(pa_stream_cork(state_->stream, corked ? 1 : 0, PulseLoop::signalOnStreamSuccess, &loop),
                     PulseConnection::kRequestTimeout))
        return std::unexpected(loop.error(corked ? "pause the sound" : "play the sound"));
    return updateTiming();  // so that the clock stands exactly where the sound stopped
}

std::expected<void, AudioError> PlaybackStream::flush() {
    PulseLoop::Lock lock(*state_->loop);
    PulseLoop& loop = *state_->loop;
    if (!loop.finish(pa_stream_flush(state_->stream, PulseLoop::signalOnStreamSuccess, &loop),
                     PulseConnection::kRequestTimeout))
        return std::unexpected(loop.error("drop the queued sound"));
    state_->framesWritten = 0;
    // The clock restarts at 0, and written time minus queued time stays negative until the sound
    // from before the flush has played out. For example, 2400 frames written (0.05 s) against 0.08
    // s queued reads -0.03 s.
    state_->lastHeard = 0;
    // The local write position is unknown after a flush until the server reports it again.
    return updateTiming();
}

std::optional<double> PlaybackStream::heardSeconds() {
    PulseLoop::Lock lock(*state_->loop);
    pa_stream* stream = state_->stream;
    if (!isReady(stream)) return std::nullopt;
    // Before the sink has started taking this stream's sound (after an uncork it may finish a long
    // block first) the interpolated clock runs ahead of what anybody heard: it stands still then.
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    const bool moving = timing && timing->playing;
    pa_usec_t latency = 0;
    int negative = 0;
    if ((moving || pa_stream_is_corked(stream) == 1) && pa_stream_get_latency(stream, &latency, &negative) == 0) {
        // When the server reports a negative latency, the queued time is negative, so heard time
        // can exceed written time.
        const double queued = (negative ? -1.0 : 1.0) * static_cast<double>(latency) / PA_USEC_PER_SEC;
        // Heard time is written time minus what is still queued: 96000 frames (2 s) with 0.05 s of
        // latency give 1.95 s.
        state_->lastHeard = static_cast<double>(state_->framesWritten) / kSampleRate - queued;
    }
    return state_->lastHeard;
}

uint64_t PlaybackStream::underruns() {
    PulseLoop::Lock lock(*state_->loop);
    // Read under the lock because the underflow callback increments it on the loop's thread.
    return state_->underruns;
}

bool PlaybackStream::failed() {
    PulseLoop::Lock lock(*state_->loop);
    // Any stream state other than ready counts as failed.
    return !isReady(state_->stream);
}

}  // namespace tavix::audio
