/*
 * Feeds a playback stream from its own thread and reports when a requested tone becomes audible.
 * play() leaves a request in toneSeconds_. The feeder takes it at its next write and records the
 * tone's first frame in toneAt_ and the predicted onset in expected_. onset() compares that frame
 * with the stream's heardSeconds clock, expectedOnset() waits for the prediction, and both poll
 * for at most kWaitSeconds.
 */
#include "support/TonePlayer.h"

#include "base/concurrency/HostClock.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tavix::testing {
namespace {

using audio::PlaybackStream;

constexpr double kWaitSeconds = 5;
void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

TonePlayer::TonePlayer(double hz, Wave wave) : hz_(hz), wave_(wave) {
    auto connection = audio::PulseConnection::shared();
    if (!connection) {
        ADD_FAILURE() << connection.error().message;
        return;
    }
    auto opened = PlaybackStream::open(*connection, "test tone");
    if (!opened || !(*opened)->setCorked(false)) {
        ADD_FAILURE() << "cannot play: " << (opened ? "uncork failed" : opened.error().message);
        return;
    }
    stream_ = std::move(*opened);
    // The feeder starts only after stream_ is set, because it writes through it.
    feeder_ = std::thread([this] { feed(); });
    // An idle null sink finishes the long block it is in (up to 2 s) before it plays anything.
    const double started = stream_->heardSeconds().value_or(0);
    // Waits until the stream's clock has moved 50 ms past where it started, giving up after
    // kWaitSeconds.
    for (double waited = 0; stream_->heardSeconds().value_or(0) <= started + 0.05 && waited < kWaitSeconds;
         waited += 0.01)
        sleepFor(0.01);
}

TonePlayer::~TonePlayer() {
    // Without a stream no feeder thread was started, and joining it would throw.
    if (!stream_) return;
    stop_ = true;
    stream_->wake();
    feeder_.join();
}

void TonePlayer::play(double seconds) {
    std::lock_guard lock(mutex_);
    toneSeconds_ = seconds;
    // Clearing the results of any earlier tone makes onset() and expectedOnset() wait for this
    // one.
    toneAt_.reset();
    expected_.reset();
}

void TonePlayer::feed() {
    const int rate = PlaybackStream::kSampleRate;
    int64_t written = 0, toneEnd = 0, toneStart = 0;
    std::vector<float> sound;
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-float(kToneAmplitude), float(kToneAmplitude));
    while (!stop_) {
        const size_t frames = stream_->waitWritable(0.05);
        // A timeout with nothing writable loops back to check stop_.
        if (frames == 0) continue;
        {
            std::lock_guard lock(mutex_);
            if (toneSeconds_ > 0) {
                toneStart = written;
                // The tone's span in frames: 0.5 s at a rate of 48000 would cover 24000 frames
                // from the current write position.
                toneEnd = written + std::llround(toneSeconds_ * rate);
                toneSeconds_ = 0;
                // Sound already written but not yet heard delays the onset: with 2.0 s written and
                // 1.8 s heard, the onset is 0.2 s from now.
                toneAt_ = toneStart;
                // Sound written now is heard once what is queued ahead of it has been.
                expected_ = hostNow() + (double(written) / rate - stream_->heardSeconds().value_or(0));
            }
        }
        sound.assign(frames * PlaybackStream::kChannels, 0.0f);
        for (size_t i = 0; i < frames; ++i) {
            const int64_t n = written + int64_t(i);
            // The request is taken before the block is built, so the tone always begins at a
            // block's first frame; frames outside [toneStart, toneEnd) stay silent.
            if (n < toneStart || n >= toneEnd) continue;
            const auto value =
                wave_ == Wave::noise
                    ? noise(random)
                    : float(kToneAmplitude * std::sin(2 * std::numbers::pi * hz_ * double(n - toneStart) / rate));
            sound[2 * i] = sound[2 * i + 1] = value;
        }
        // A failed write ends the feeder.
        if (!stream_->write(sound)) return;
        written += int64_t(frames);
    }
}

double TonePlayer::expectedOnset() {
    for (double waited = 0; waited < kWaitSeconds; waited += 0.001) {
        {
            std::lock_guard lock(mutex_);
            if (expected_) return *expected_;
        }
        sleepFor(0.001);
    }
    ADD_FAILURE() << "the tone was never written";
    // Returns zero after a recorded failure when no tone was written within kWaitSeconds.
    return 0;
}

std::optional<double> TonePlayer::onset() {
    if (!stream_) return std::nullopt;
    const int rate = PlaybackStream::kSampleRate;
    for (double waited = 0; waited < kWaitSeconds; waited += 0.002) {
        std::optional<int64_t> toneAt;
        {
            std::lock_guard lock(mutex_);
            toneAt = toneAt_;
        }
        // Once the clock has passed the tone's first frame, the onset lies that far before now:
        // toneAt at 1.000 s and heard at 1.003 s give now minus 3 ms.
        const double heard = stream_->heardSeconds().value_or(0);
        // Measured just after the onset: a stall of the sound before it is included.
        if (toneAt && heard >= double(*toneAt) / rate) return hostNow() - (heard - double(*toneAt) / rate);
        sleepFor(0.002);
    }
    return std::nullopt;
}

}  // namespace tavix::testing
