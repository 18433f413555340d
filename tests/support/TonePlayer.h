// Plays silence into the sink this process's streams go to (PULSE_SINK, else the server's default)
// and, when asked, a sine tone of kToneAmplitude in both channels (or noise as loud, which an encoder
// cannot squeeze); then tells the host time at which
// the tone's first sample reached the sink, from the playback stream's own clock, so a test can
// tell where a recorder should have put it however busy the machine is.
// Thread: the test's; the sound is written by a thread of its own until the player is dropped.
#pragma once

#include "platform/audio/PlaybackStream.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tavix::testing {

class TonePlayer {
public:
    enum class Wave { sine, noise };

    // Opens the stream and waits until the sink plays it; the test fails when it cannot.
    explicit TonePlayer(double hz, Wave wave = Wave::sine);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    bool playing() const { return stream_ != nullptr; }
    // Starts the tone (seconds long, then silence again) with the next sound written; at once.
    void play(double seconds);
    // When the tone will reach the sink, as the stream's latency tells once it was written; waits for that.
    double expectedOnset();
    // The host time the tone's first sample reached the sink, measured once it has; waits for that.
    // Nothing when the tone was not played within 5 s.
    std::optional<double> onset();

private:
    void feed();

    const double hz_;
    const Wave wave_;
    std::unique_ptr<audio::PlaybackStream> stream_;
    std::thread feeder_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;               // guards the three below
    double toneSeconds_ = 0;         // asked for, not yet begun
    std::optional<int64_t> toneAt_;  // the frame the tone begins at, once written
    std::optional<double> expected_;
};

}  // namespace tavix::testing
