/*
 * Mixes the player's sound on a thread of its own, which the constructor starts and the destructor
 * stops and joins. The mixer opens one feed per source and then loops. It waits until start sets
 * running_, takes as many frames as the stream will accept (at most kMaxBlockFrames), sums every
 * feed at its level into a stereo block and writes it interleaved. start, stop and the setters
 * change shared state under mutex_. The mixer holds mutex_ while it mixes and writes, so their
 * changes land between blocks.
 */
#include "render/player/PlayerAudio.h"

#include "base/log/Log.h"

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

using media::StereoSamples;

// How long the mixer waits for the server to ask for sound before it looks at its state again.
constexpr double kWritableWaitSeconds = 0.1;

}  // namespace

PlayerAudio::PlayerAudio(std::unique_ptr<audio::PlaybackStream> stream, std::vector<Source> sources)
    : stream_(std::move(stream)), sources_(std::move(sources)) {
    // The thread is started in the body, after every member is initialised; sources_ is const, so
    // run() reads it without the lock.
    mixer_ = std::thread([this] { run(); });
}

PlayerAudio::~PlayerAudio() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The mixer may be blocked in waitWritable, outside the lock, where notifying changed_ does
    // not reach it.
    stream_->wake();
    mixer_.join();
}

void PlayerAudio::setVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = volume;
}

void PlayerAudio::setMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

void PlayerAudio::setTrackGain(int32_t trackId, float gain) {
    std::lock_guard lock(mutex_);
    // A track with no entry plays at gain 1 (see run); gains stay set across stop and start.
    trackGains_[trackId] = gain;
}

void PlayerAudio::start(double itemSeconds, double preRollSeconds) {
    {
        std::lock_guard lock(mutex_);
        const auto failed = [](const char* what, const audio::AudioError& error) {
            TAVIX_LOG("preview", error, "sound: cannot %s: %s", what, error.message.c_str());
        };
        // The stream is paused before its queue is dropped and the pre-roll written, and unpaused
        // only once it holds the silence.
        if (!corked_)
            if (auto corked = stream_->setCorked(true); !corked) failed("pause", corked.error());
        corked_ = true;
        if (auto flushed = stream_->flush(); !flushed) failed("drop the queued sound", flushed.error());
        // The pre-roll: silence the clock counts off before the item's time starts to run.
        const auto preRollFrames = static_cast<size_t>(std::lround(preRollSeconds * StereoSamples::kSampleRate));
        // preRollSeconds x kSampleRate frames, with kChannels zeroed floats each.
        interleaved_.assign(preRollFrames * audio::PlaybackStream::kChannels, 0.0f);
        if (auto written = stream_->write(interleaved_); !written) failed("play", written.error());
        // Counted in item sample frames: itemSeconds 2.5 gives 2.5 x kSampleRate, rounded. The
        // next mixed block starts there.
        position_ = std::llround(itemSeconds * StereoSamples::kSampleRate);
        running_ = true;
        if (auto playing = stream_->setCorked(false); !playing) failed("play", playing.error());
        corked_ = false;
    }
    // Wakes the mixer if it is waiting for running_.
    changed_.notify_all();
}

void PlayerAudio::stop() {
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        if (!corked_)
            if (auto corked = stream_->setCorked(true); !corked)
                TAVIX_LOG("preview", error, "sound: cannot pause: %s", corked.error().message.c_str());
        corked_ = true;
    }
    // The mixer notices running_ only after waitWritable returns, so waking the stream cuts that
    // wait short.
    stream_->wake();
}

void PlayerAudio::run() {
    // Feeds live only on this thread. feedTracks[i] is the track of feeds[i]; a source that fails
    // to open is skipped in both, so they stay parallel.
    std::vector<AudioFeed> feeds;
    std::vector<int32_t> feedTracks;
    for (const Source& source : sources_) {
        auto feed = AudioFeed::open(source.placement);
        if (!feed) {
            TAVIX_LOG("preview", error, "sound: cannot read %s: %s", source.placement.file.c_str(),
                      feed.error().message.c_str());
            continue;
        }
        feeds.push_back(std::move(*feed));
        feedTracks.push_back(source.trackId);
    }
    std::unique_lock lock(mutex_);
    while (true) {
        // A stop leaves the mixer parked here until the next start or destruction.
        changed_.wait(lock, [&] { return stopping_ || running_; });
        if (stopping_) return;
        // The lock is released while waiting on the stream, so start, stop and the setters are not
        // held up by that wait.
        lock.unlock();
        const size_t frames = std::min(stream_->waitWritable(kWritableWaitSeconds), kMaxBlockFrames);
        lock.lock();
        // A failed stream stops the mixer itself; with running_ false it goes back to waiting on
        // changed_ until the next start.
        if (frames == 0 && stream_->failed()) {
            if (!reportedFailure_) TAVIX_LOG("preview", error, "sound: the playback stream is gone");
            reportedFailure_ = true;
            running_ = false;  // the player's clock goes on without it
        }
        // Nothing is written after a stop or destruction during the wait, or after a timeout with
        // no room.
        if (!running_ || stopping_ || frames == 0) continue;

        // The block starts silent and each feed adds into it.
        block_.left.assign(frames, 0.0f);
        block_.right.assign(frames, 0.0f);
        for (size_t i = 0; i < feeds.size(); ++i) {
            const auto gain = trackGains_.find(feedTracks[i]);
            // The level is volume x track gain, or 0 when muted; muted feeds are still mixed at
            // level 0.
            const float level = muted_ ? 0.0f : volume_ * (gain == trackGains_.end() ? 1.0f : gain->second);
            // reportedFailure_ logs one failure only, shared by decoding and stream errors, rather
            // than one per block.
            if (auto added = feeds[i].addInto(block_, position_, level); !added && !reportedFailure_) {
                TAVIX_LOG("preview", error, "sound: decoding failed: %s", added.error().message.c_str());
                reportedFailure_ = true;
            }
        }
        // The position advances whether or not the write below succeeds.
        position_ += static_cast<int64_t>(frames);
        interleaved_.resize(frames * audio::PlaybackStream::kChannels);
        for (size_t i = 0; i < frames; ++i) {
            // Frame i goes to 2i (left) and 2i+1 (right).
            interleaved_[2 * i] = block_.left[i];
            interleaved_[2 * i + 1] = block_.right[i];
        }
        if (auto written = stream_->write(interleaved_); !written && !reportedFailure_) {
            TAVIX_LOG("preview", error, "sound: cannot play: %s", written.error().message.c_str());
            reportedFailure_ = true;
        }
    }
}

}  // namespace tavix
