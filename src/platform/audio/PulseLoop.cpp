/*
 * Wraps the threaded main loop and its context: a lock around library calls, timed waits on a
 * condition that callbacks signal, and teardown. waitUntil is the one waiting primitive; finish
 * and waitForStreamReady build on it for operations and streams.
 */
#include "platform/audio/PulseLoop.h"

#include <pulse/rtclock.h>

#include <algorithm>

namespace tavix::audio {

PulseLoop::~PulseLoop() {
    // The callback is cleared before disconnecting so the state change that disconnect causes does
    // not reach a PulseLoop being destroyed. The lock is released before stop, which must be
    // called unlocked because it waits for the loop thread to end.
    pa_threaded_mainloop_lock(mainloop_);
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

PulseLoop::Lock::Lock(PulseLoop& loop)
    : mainloop_(loop.mainloop()), locked_(!pa_threaded_mainloop_in_thread(loop.mainloop())) {
    if (locked_) pa_threaded_mainloop_lock(mainloop_);
}

PulseLoop::Lock::~Lock() {
    if (locked_) pa_threaded_mainloop_unlock(mainloop_);
}

bool PulseLoop::waitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    if (done()) return true;
    struct Deadline {
        PulseLoop* loop;
        bool passed = false;
    } deadline{this};
    // A negative timeout counts as zero; 2.0 s becomes 2,000,000 microseconds past the real-time
    // clock's now.
    const auto usec = static_cast<pa_usec_t>(std::max(0.0, timeoutSeconds) * PA_USEC_PER_SEC);
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + usec,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* d = static_cast<Deadline*>(data);
            d->passed = true;
            d->loop->signal();
        },
        &deadline);
    if (!timer) return false;
    while (!done() && !deadline.passed) pa_threaded_mainloop_wait(mainloop_);
    pa_threaded_mainloop_get_api(mainloop_)->time_free(timer);
    // The condition decides, not the deadline: a condition met just as the timer fired still
    // counts as success.
    return done();
}

bool PulseLoop::finish(pa_operation* operation, double timeoutSeconds) {
    if (!operation) return false;
    const bool finished =
        waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, timeoutSeconds);
    // A cancelled operation never calls back, so the caller's callback data may go out of scope.
    if (!finished) pa_operation_cancel(operation);
    // A stopped operation is DONE or CANCELLED; only DONE counts, and the reference is released
    // either way.
    const bool done = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

std::expected<void, AudioError> PulseLoop::waitForStreamReady(pa_stream* stream, double timeoutSeconds) {
    const bool settled = waitUntil(
        [stream] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        timeoutSeconds);
    if (!settled) return std::unexpected(AudioError{"the sound server did not answer"});
    if (pa_stream_get_state(stream) != PA_STREAM_READY) return std::unexpected(AudioError{lastError()});
    return {};
}

std::string PulseLoop::lastError() const { return pa_strerror(pa_context_errno(context_)); }

void PulseLoop::signalOnSuccess(pa_context*, int, void* loop) { static_cast<PulseLoop*>(loop)->signal(); }

void PulseLoop::signalOnStreamSuccess(pa_stream*, int, void* loop) { static_cast<PulseLoop*>(loop)->signal(); }

void PulseLoop::signalOnStreamState(pa_stream*, void* loop) { static_cast<PulseLoop*>(loop)->signal(); }

}  // namespace tavix::audio
