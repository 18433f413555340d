// The sound of a player: its audio sources decoded and summed on a mixer thread into one playback
// stream, each source x its track's gain x the volume (muted: silence, the sound clock still runs).
// start(t) drops whatever is queued, plays preRollSeconds of silence and then the item from time t;
// stop() corks the stream where it is. heardSeconds, the share of that heard so far, is the player's
// clock while it plays.
// Thread: the calls from one thread at a time (the player's); mixing on the mixer thread.
// Owns: the stream, the mixer thread and the sources' decoders (opened on the mixer thread).
#pragma once

#include "platform/audio/PlaybackStream.h"
#include "render/AudioFeed.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavix {

class PlayerAudio {
public:
    // One piece of sound on the item's timeline and the track whose gain it takes.
    struct Source {
        int32_t trackId = 0;
        AudioPlacement placement;
    };
    // Largest block mixed at once: 20 ms, a fraction of what the stream keeps queued.
    static constexpr size_t kMaxBlockFrames = 960;

    // Plays on `stream`; the sources are opened on the mixer thread (one that cannot be read is
    // left out, logged).
    PlayerAudio(std::unique_ptr<audio::PlaybackStream> stream, std::vector<Source> sources);
    ~PlayerAudio();
    PlayerAudio(const PlayerAudio&) = delete;
    PlayerAudio& operator=(const PlayerAudio&) = delete;

    void setVolume(float volume);
    void setMuted(bool muted);
    void setTrackGain(int32_t trackId, float gain);

    void start(double itemSeconds, double preRollSeconds);
    void stop();
    // Seconds heard since the last start, the pre-roll included (negative at first); nothing once the
    // stream failed.
    std::optional<double> heardSeconds() { return stream_->heardSeconds(); }
    // Times the sound ran dry (a machine too busy to mix in time).
    uint64_t underruns() { return stream_->underruns(); }

private:
    void run();

    std::unique_ptr<audio::PlaybackStream> stream_;
    const std::vector<Source> sources_;

    std::mutex mutex_;  // held while a block is mixed and written, so start and stop fall between blocks
    std::condition_variable changed_;
    bool running_ = false;
    bool stopping_ = false;
    bool corked_ = true;
    int64_t position_ = 0;  // item sample index of the next sample to mix
    float volume_ = 1;
    bool muted_ = false;
    std::map<int32_t, float> trackGains_;
    bool reportedFailure_ = false;
    media::StereoSamples block_;
    std::vector<float> interleaved_;
    std::thread mixer_;
};

}  // namespace tavix
