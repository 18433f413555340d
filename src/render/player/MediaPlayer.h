// The editor's player: plays a PlaybackAsset (screen.mov alone or a composition) with its pictures
// handed to the compositor by its video output and its sound mixed into one PulseAudio stream.
//
// Time: paused, the player stands at its current time; play starts the clock the pre-roll ahead
// (PlayerClock::kPreRollSeconds, the common start). With sound, the clock is the audio stream's
// (what has been heard), else the steady host clock; a follower (the muted camera player) runs on
// its leader's clock at leader time + offset, never below 0. Times are clamped to [0, duration] once
// the duration is known. seek is exact (the frame on display at the time); while playing it
// restarts the sound there. At the end of the item the player pauses itself at its duration, then
// calls the end callback once, queued on the main thread.
//
// Status: unknown while the movie opens (on the video output's thread), then ready, or failed with
// the reason (a missing, empty or damaged screen.mov): never a throw; the caller waits only when it asks
// to (waitUntilOpened).
//
// Thread: created, driven and dropped on one thread (the main thread); the output's decoding, the
// mixer and the end watcher run on threads of their own. Owns: the video output (shared with the
// compositor), the sound and its stream, the clock (shared weakly with followers), the watcher.
#pragma once

#include "render/player/PlaybackComposition.h"
#include "render/player/PlayerVideoOutput.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tavix {

class PlayerAudio;
class PlayerClock;

class MediaPlayer {
public:
    enum class Status { unknown, ready, failed };
    struct Options {
        bool videoOnly = false;  // no sound at all: no stream, the steady clock (the camera player)
    };

    static std::unique_ptr<MediaPlayer> open(const PlaybackAsset& asset, Options options);
    static std::unique_ptr<MediaPlayer> open(const PlaybackAsset& asset) { return open(asset, Options{}); }
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    Status status() const;
    std::string errorText() const;  // why it failed; empty otherwise
    // The item's length: the composition's, or the movie's once it is open (0 before).
    double duration() const;
    // Audio tracks of the item that the player sounds.
    int audioTrackCount() const { return audioTrackCount_; }
    // Whether the player has a sound stream (a server was reachable).
    bool hasSound() const { return audio_ != nullptr; }
    // Times its sound ran dry so far (a machine too busy to mix in time): sound and clock stalled.
    uint64_t soundUnderruns() const;

    // 1 while playing, 0 while paused.
    float rate() const { return isPlaying() ? 1.0f : 0.0f; }
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0...2
    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    // The gain of one track of a composition (its track id), 1 until set.
    void setTrackGain(int32_t trackId, float gain);

    // Plays on from the current time, or from itemSeconds (one restart where seek and play would be two).
    void play();
    void play(double itemSeconds);
    void playFollowing(const MediaPlayer& leader, double offset);
    void pause();
    void seek(double itemSeconds);
    double currentTime() const;
    bool isPlaying() const;

    // Called on the main thread, once per end of the item reached while playing.
    void setEndCallback(std::function<void()> callback);
    // Blocks until the status is known (the movie opened and its first picture decoded, or not): ready, or
    // failed with errorText(). Bounded by the reading of the movie's header and first frame.
    Status waitUntilOpened() const;

    std::shared_ptr<PlayerVideoOutput> videoOutput() const { return video_; }
    // What it plays (the diagnostics print a composition's tracks).
    const PlaybackAsset& asset() const { return asset_; }

private:
    explicit MediaPlayer(PlaybackAsset asset);
    double clamp(double itemSeconds) const;
    void watchForTheEnd();

    const PlaybackAsset asset_;
    std::shared_ptr<PlayerVideoOutput> video_;  // none: the item has no video track
    std::string noVideoReason_;
    std::optional<double> compositionDuration_;
    int audioTrackCount_ = 0;
    std::unique_ptr<PlayerAudio> audio_;
    std::shared_ptr<PlayerClock> clock_;
    float volume_ = 1;
    bool muted_ = false;

    mutable std::mutex mutex_;  // the state below: shared with the watcher
    std::condition_variable changed_;
    bool playing_ = false;
    bool following_ = false;
    bool stopping_ = false;
    std::function<void()> endCallback_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // queued end calls check it
    std::thread watcher_;
};

}  // namespace tavix
