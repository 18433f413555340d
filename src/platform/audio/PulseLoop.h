// The threaded main loop and the context of a PulseConnection, for the stream classes of
// platform/audio only (this header is the one that brings PulseAudio's own types in).
//
// PulseAudio calls its callbacks on the loop's thread with the loop locked; every other thread locks
// the loop (PulseLoop::Lock) around any call into the library. Callbacks only record what happened
// and signal(); the waiting thread checks its condition again after every wake-up.
// Thread: any, with the rules above.
#pragma once

#include "platform/audio/AudioError.h"

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <string>

namespace tavix::audio {

class PulseLoop {
public:
    PulseLoop(pa_threaded_mainloop* mainloop, pa_context* context) : mainloop_(mainloop), context_(context) {}
    ~PulseLoop();  // disconnects the context, stops the loop's thread, frees both
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    pa_context* context() const { return context_; }

    // Holds the loop's lock; does nothing on the loop's own thread (callbacks hold it already).
    class Lock {
    public:
        explicit Lock(PulseLoop& loop);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
        bool locked_;
    };

    // Wakes every thread waiting in waitUntil (call with the lock held, or from a callback).
    void signal() { pa_threaded_mainloop_signal(mainloop_, 0); }

    // With the lock held: waits until done() is true or timeoutSeconds have passed; false on timeout.
    // done is checked first and after every signal.
    bool waitUntil(const std::function<bool()>& done, double timeoutSeconds);

    // With the lock held: waits for the operation to finish (its callback must signal), then releases
    // it. On timeout the operation is cancelled and the result is false; a nullptr operation is false.
    bool finish(pa_operation* operation, double timeoutSeconds);

    // The context's last error as text ("Connection refused").
    std::string lastError() const;
    AudioError error(const std::string& what) const { return AudioError{what + ": " + lastError()}; }

    // With the lock held: waits until a stream being connected is ready; its state callback must be
    // signalOnStreamState (or signal). The reason when the server refuses it or does not answer.
    std::expected<void, AudioError> waitForStreamReady(pa_stream* stream, double timeoutSeconds);

    // Callbacks with the loop as their data, for waits that need nothing more than a wake-up: an
    // operation's success, a stream's state change.
    static void signalOnSuccess(pa_context*, int, void* loop);
    static void signalOnStreamSuccess(pa_stream*, int, void* loop);
    static void signalOnStreamState(pa_stream*, void* loop);

private:
    pa_threaded_mainloop* mainloop_;
    pa_context* context_;
};

// Bytes of `seconds` of sound in the given sample format (buffer sizes are asked for in bytes).
inline uint32_t bytesOf(double seconds, const pa_sample_spec& sampleFormat) {
    return static_cast<uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(seconds * PA_USEC_PER_SEC), &sampleFormat));
}

}  // namespace tavix::audio
