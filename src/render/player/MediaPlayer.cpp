/*
 * Opens a PlaybackAsset into a video output, an optional mixed sound stream and a clock that reads
 * the sound when there is one. A watcher thread sleeps on a condition variable and pauses the
 * player at the end. play, pause and seek move the clock and flip the shared flags under the
 * mutex, then wake the watcher. Followers run on a leader's clock instead of their own.
 */
#include "render/player/MediaPlayer.h"

#include "base/concurrency/MainThread.h"
#include "base/log/Log.h"
#include "platform/audio/PlaybackStream.h"
#include "platform/media/AudioReader.h"
#include "render/ExportAudioGains.h"
#include "render/player/PlayerAudio.h"
#include "render/player/PlayerClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

using Kind = CompositionTrack::Kind;

// While playing, the watcher looks at the clock at least this often (the sound clock may run a
// little slower than the host clock it sleeps on).
constexpr double kWatchIntervalSeconds = 0.1;
// Name of the sound stream in the server's volume controls.
constexpr const char* kStreamName = "Tavix 预览";

// The reader is opened only to learn whether the movie has sound. The placement then sounds the
// whole file from item time 0, unbounded on both sides.
std::vector<PlayerAudio::Source> soundOf(const std::filesystem::path& movie) {
    if (!media::AudioReader::open(movie)) return {};
    AudioPlacement placement{movie, 0, -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity()};
    return {PlayerAudio::Source{0, placement}};
}

// Each non-empty segment of each audio track becomes a source. The second placement value is the
// item time where the file's time 0 falls: a segment placed at 2 s whose source starts at 0.5 s
// gives 1.5 s, sounding from 2 s to its target end.
std::vector<PlayerAudio::Source> soundOf(const PlaybackComposition& composition) {
    std::vector<PlayerAudio::Source> sources;
    for (const CompositionTrack& track : composition.tracks) {
        if (track.kind != Kind::audio) continue;
        for (const CompositionSegment& segment : track.segments) {
            if (segment.isEmpty()) continue;
            const double start = compositionSeconds(segment.targetStart);
            sources.push_back(
                {track.trackId, AudioPlacement{*segment.source, start - compositionSeconds(segment.sourceStart), start,
                                               compositionSeconds(segment.targetEnd())}});
        }
    }
    return sources;
}

// nullptr when there is nothing to play, no server or no stream; the clock then runs without
// sound.
std::unique_ptr<PlayerAudio> openSound(std::vector<PlayerAudio::Source> sources) {
    if (sources.empty()) return nullptr;
    auto connection = audio::PulseConnection::shared();
    if (!connection) return nullptr;  // logged by the connection; the steady clock plays on
    auto stream = audio::PlaybackStream::open(*connection, kStreamName);
    if (!stream) {
        TAVIX_LOG("preview", error, "sound: %s", stream.error().message.c_str());
        return nullptr;
    }
    return std::make_unique<PlayerAudio>(std::move(*stream), std::move(sources));
}

}  // namespace

MediaPlayer::MediaPlayer(PlaybackAsset asset) : asset_(std::move(asset)) {}

// Never returns null: a missing video shows up as Status::failed. With videoOnly, sound stays
// empty and audioTrackCount_ stays 0.
std::unique_ptr<MediaPlayer> MediaPlayer::open(const PlaybackAsset& asset, Options options) {
    std::unique_ptr<MediaPlayer> player(new MediaPlayer(asset));
    std::vector<PlayerAudio::Source> sound;
    if (const auto* movie = std::get_if<std::filesystem::path>(&asset)) {
        player->video_ = PlayerVideoOutput::open(*movie);
        if (!options.videoOnly) sound = soundOf(*movie);
        player->audioTrackCount_ = sound.empty() ? 0 : 1;
    } else {
        const auto& composition = std::get<PlaybackComposition>(asset);
        player->compositionDuration_ = compositionSeconds(composition.duration());
        if (!options.videoOnly) player->audioTrackCount_ = composition.audioTrackCount();
        // Only the first non-empty segment of the first video track that has one is played; any
        // later video segment is ignored.
        for (const CompositionTrack& track : composition.tracks) {
            if (track.kind != Kind::video) continue;
            const auto segment = std::find_if(track.segments.begin(), track.segments.end(),
                                              [](const CompositionSegment& s) { return !s.isEmpty(); });
            if (segment == track.segments.end()) continue;
            player->video_ = PlayerVideoOutput::open(
                *segment->source, {compositionSeconds(segment->targetStart), compositionSeconds(segment->sourceStart)});
            break;
        }
        if (!player->video_) player->noVideoReason_ = "the composition has no video";
        if (!options.videoOnly) sound = soundOf(composition);
    }
    player->audio_ = openSound(std::move(sound));
    // The clock is built after the sound and is handed a raw pointer to it.
    player->clock_ = std::make_shared<PlayerClock>(player->audio_.get());
    // Started last, because the watcher reads clock_ and duration() at once.
    player->watcher_ = std::thread([raw = player.get()] { raw->watchForTheEnd(); });
    return player;
}

// The watcher is stopped and joined first, because it reads clock_.
MediaPlayer::~MediaPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    watcher_.join();
    clock_->stop();
    // clock_ is shared with followers and can outlive audio_, which is destroyed after this body.
    clock_->detachAudio();  // a follower may still read this clock for a moment
}

MediaPlayer::Status MediaPlayer::status() const {
    if (!video_) return Status::failed;
    switch (video_->status()) {
        case PlayerVideoOutput::Status::opening:
            return Status::unknown;
        case PlayerVideoOutput::Status::ready:
            return Status::ready;
        case PlayerVideoOutput::Status::failed:
            break;
    }
    return Status::failed;
}

std::string MediaPlayer::errorText() const {
    if (!video_) return noVideoReason_;
    return video_->errorText();
}

// A composition's length is known at open; a movie's only once the output has read it.
double MediaPlayer::duration() const {
    if (compositionDuration_) return *compositionDuration_;
    return video_ ? video_->durationSeconds() : 0;
}

uint64_t MediaPlayer::soundUnderruns() const { return audio_ ? audio_->underruns() : 0; }

void MediaPlayer::setVolume(float volume) {
    volume_ = gainFromVolume(volume);
    if (audio_) audio_->setVolume(volume_);
}

void MediaPlayer::setMuted(bool muted) {
    muted_ = muted;
    if (audio_) audio_->setMuted(muted);
}

void MediaPlayer::setTrackGain(int32_t trackId, float gain) {
    if (audio_) audio_->setTrackGain(trackId, gain);
}

// With duration 10, -2 gives 0 and 12 gives 10. With an unknown duration (0), only the lower bound
// applies.
double MediaPlayer::clamp(double itemSeconds) const {
    const double end = duration();
    itemSeconds = std::max(0.0, itemSeconds);
    return end > 0 ? std::min(itemSeconds, end) : itemSeconds;
}

double MediaPlayer::currentTime() const { return clamp(clock_->now()); }

bool MediaPlayer::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void MediaPlayer::play() { play(currentTime()); }

// Non-finite times are ignored. The video is seeked only when the time differs, so play() from the
// current time does not seek again. Clears following_, because the player runs on its own clock
// from here.
void MediaPlayer::play(double itemSeconds) {
    if (!std::isfinite(itemSeconds)) return;
    const double time = clamp(itemSeconds);
    if (video_ && time != currentTime()) video_->seek(time);
    clock_->start(time);
    {
        std::lock_guard lock(mutex_);
        playing_ = true;
        following_ = false;
    }
    changed_.notify_all();
}

void MediaPlayer::playFollowing(const MediaPlayer& leader, double offset) {
    clock_->follow(leader.clock_, offset);
    {
        std::lock_guard lock(mutex_);
        playing_ = true;
        following_ = true;
    }
    changed_.notify_all();
}

void MediaPlayer::pause() {
    {
        std::lock_guard lock(mutex_);
        playing_ = false;
        following_ = false;
    }
    clock_->stop();
    changed_.notify_all();
}

void MediaPlayer::seek(double itemSeconds) {
    if (!std::isfinite(itemSeconds)) return;
    const double time = clamp(itemSeconds);
    if (video_) video_->seek(time);
    std::unique_lock lock(mutex_);
    // Returns before touching the clock, so a follower keeps its leader's time.
    if (following_) return;  // its time is the leader's: the picture was all there was to move
    const bool playing = playing_;
    lock.unlock();
    if (playing)
        clock_->start(time);  // the queued sound is dropped, the new time starts after the pre-roll
    else
        clock_->set(time);
}

void MediaPlayer::setEndCallback(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    endCallback_ = std::move(callback);
}

MediaPlayer::Status MediaPlayer::waitUntilOpened() const {
    if (!video_) return Status::failed;
    return video_->waitUntilOpened() == PlayerVideoOutput::Status::ready ? Status::ready : Status::failed;
}

// Runs on watcher_ and holds the mutex except while waiting. Paused, it waits for a notify.
// Playing with an unknown duration, it polls at the interval without reading the clock.
void MediaPlayer::watchForTheEnd() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!playing_) {
            changed_.wait(lock);
            continue;
        }
        const double end = duration();
        const double now = end > 0 ? clock_->now() : 0;
        if (end > 0 && now >= end) {
            playing_ = false;
            following_ = false;
            // Pins the clock at the end so currentTime stays at the duration. The loop then
            // continues and, now paused, waits.
            clock_->set(end);
            if (endCallback_)
                postToMain([callback = endCallback_, alive = std::weak_ptr<bool>(alive_)] {
                    if (alive.lock()) callback();
                });
            continue;
        }
        // Sleeps until the predicted end or the interval, whichever is sooner: with 0.03 s left it
        // waits 0.03 s and checks again, because the sound clock may lag the host clock.
        const double wait = end > 0 ? std::min(end - now, kWatchIntervalSeconds) : kWatchIntervalSeconds;
        changed_.wait_for(lock, std::chrono::duration<double>(wait));
    }
}

}  // namespace tavix
