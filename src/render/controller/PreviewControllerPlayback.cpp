// The controller's players: making them for a recording, play, pause, seek, the per-frame tick and the
// preview's audio mix.

#include "render/controller/PreviewController.h"

#include "base/log/Log.h"
#include "render/CameraTiming.h"
#include "render/ExportAudioGains.h"
#include "render/player/BuildPlaybackComposition.h"
#include "render/player/MediaPlayer.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tavix {

void PreviewController::setAudioTrackIDs(AudioTrackIDs ids) {
    audioTrackIDs_ = ids;
    emit audioTrackIDsChanged();
}

PreviewController::ScreenPlayer PreviewController::makeScreenPlayer(const RecordingProject& project) const {
    const PlaybackItem item = buildPlaybackComposition(project);
    return {MediaPlayer::open(item.asset), AudioTrackIDs{item.systemTrackId, item.micTrackId}};
}

void PreviewController::adoptScreenPlayer(ScreenPlayer screen) {
    setAudioTrackIDs(screen.tracks);
    // The player pauses itself at its end and tells it on the main thread; the flags are cleared in a
    // call of their own, unless the controller is gone or this player's registration was replaced.
    const uint64_t registration = ++endObserver_;
    screen.player->setEndCallback([controller = QPointer<PreviewController>(this), registration] {
        if (!controller) return;
        QMetaObject::invokeMethod(
            controller.data(),
            [controller, registration] {
                if (controller && controller->endObserver_ == registration) controller->setPlaying(false);
            },
            Qt::QueuedConnection);
    });
    player_ = std::move(screen.player);  // the previous players are released, not paused first
    output_ = player_->videoOutput();
}

void PreviewController::openCameraPlayer(const RecordingProject& project) {
    cameraPlayer_.reset();
    if (renderer_) {
        renderer_->setCameraFrames(nullptr);
        renderer_->setCameraOffset(0);
    }
    const std::optional<std::filesystem::path> camera = project.cameraURL();
    if (!camera) return;
    cameraPlayer_ = MediaPlayer::open(*camera, {.videoOnly = true});
    cameraPlayer_->setMuted(true);
    if (renderer_) {
        renderer_->setCameraFrames(cameraPlayer_->videoOutput());
        renderer_->setCameraOffset(exportCameraOffset(project.meta));
    }
}

std::vector<PreviewController::Follower> PreviewController::syncedPlayers() const {
    if (!project_ || !cameraPlayer_) return {};
    return {Follower{cameraPlayer_.get(), -exportCameraOffset(project_->meta)}};
}

double PreviewController::playableEnd() const {
    const double media = player_ ? player_->duration() : 0;  // 0 while screen.mov opens, or failed
    return media > 0 ? std::min(duration_, media) : duration_;
}

void PreviewController::play() {
    if (!onOwnThread("play") || !player_) return;
    if (currentTime_ >= playableEnd() - kRestartMargin) seek(0);
    // Every player starts after the screen player's pre-roll, the followers on its clock: they run in
    // lockstep, a follower standing at its item 0 until the playhead reaches it.
    player_->play(currentTime_);
    for (const Follower& follower : syncedPlayers()) {
        follower.player->seek(std::max(0.0, currentTime_ + follower.offset));
        follower.player->playFollowing(*player_, follower.offset);
    }
    setPlaying(true);
}

void PreviewController::pause() {
    if (!onOwnThread("pause")) return;
    if (player_) player_->pause();
    for (const Follower& follower : syncedPlayers()) follower.player->pause();
    setPlaying(false);
}

void PreviewController::seek(double t) {
    if (!onOwnThread("seek") || !player_) return;
    if (!std::isfinite(t)) {
        TAVIX_LOG("preview", error, "a seek to a time that is not finite was ignored");
        return;
    }
    const double time = std::min(std::max(0.0, t), std::max(0.0, duration_));
    setCurrentTime(time);
    player_->seek(time);
    for (const Follower& follower : syncedPlayers()) follower.player->seek(std::max(0.0, time + follower.offset));
}

void PreviewController::tick() {
    if (!onOwnThread("tick")) return;
    if (renderer_)
        renderer_->setCameraItemTime(cameraPlayer_ ? std::optional(cameraPlayer_->currentTime()) : std::nullopt);
    if (!isPlaying_ || !player_) return;
    const double seconds = player_->currentTime();
    if (std::isfinite(seconds)) setCurrentTime(std::min(duration_, seconds));
}

void PreviewController::applyAudioMix() {
    if (!onOwnThread("applyAudioMix")) return;
    if (player_ && renderer_) {
        const RendererSettings& settings = renderer_->settings();
        const AudioTrackIDs& tracks = audioTrackIDs_;
        if (!tracks.system && !tracks.mic) {  // screen.mov alone: its sound is the system audio
            player_->setVolume(gainFromVolume(settings.systemVolume));
        } else {
            player_->setVolume(1);
            if (tracks.system) player_->setTrackGain(*tracks.system, gainFromVolume(settings.systemVolume));
            if (tracks.mic) player_->setTrackGain(*tracks.mic, gainFromVolume(settings.micVolume));
        }
    }
    emit audioMixApplied();
}

}  // namespace tavix
