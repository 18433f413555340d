// The controller's read-only probes for the command line's camera sync report.

#include "render/controller/PreviewController.h"

#include "render/CameraTiming.h"
#include "render/controller/CompositionDiagnostics.h"
#include "render/player/MediaPlayer.h"

#include <algorithm>

namespace tavix {
namespace {

// Maps the player's status to the text shown in the report. A failure carries the player's error
// text, or "?" when that text is empty, and the unknown status leaves the switch for the default
// text.
std::string statusText(const MediaPlayer& player) {
    switch (player.status()) {
        case MediaPlayer::Status::ready:
            return "就绪";
        case MediaPlayer::Status::failed: {
            const std::string reason = player.errorText();
            return "失败：" + (reason.empty() ? std::string("?") : reason);
        }
        case MediaPlayer::Status::unknown:
            break;
    }
    return "未知";
}

}  // namespace

// Without a screen player the value-initialized diagnostics come back. Otherwise the first field
// is true and every other field is read live from the player, including its status text.
PreviewController::AudioDiagnostics PreviewController::audioDiagnostics() const {
    if (!player_) return {};
    return {
        true, player_->rate(), player_->volume(), player_->isMuted(), player_->audioTrackCount(), statusText(*player_)};
}

std::optional<PreviewController::CameraSyncSample> PreviewController::cameraSyncProbe() const {
    // Any missing piece gives no sample: the screen player, the camera player, a renderer holding
    // camera frames, or the project.
    if (!player_ || !cameraPlayer_ || !renderer_ || !renderer_->cameraFrames() || !project_) return std::nullopt;
    const std::shared_ptr<PlayerVideoOutput> frames = cameraPlayer_->videoOutput();
    if (!frames) return std::nullopt;
    CameraSyncSample sample;
    sample.mainTime = player_->currentTime();
    sample.cameraTime = cameraPlayer_->currentTime();
    // The camera time that matches the playhead, clamped at 0. For example, main 1.0 s with an
    // offset of 2.5 s gives 0, not -1.5. A positive drift means the camera player runs ahead of
    // that time.
    sample.wantedTime = std::max(0.0, sample.mainTime - exportCameraOffset(project_->meta));
    sample.drift = sample.cameraTime - sample.wantedTime;
    // The wanted time as the player asks for frames: on the 1/600 s grid.
    sample.newFrameByMapping = frames->hasNewFrame(compositionSeconds(compositionTicks(sample.wantedTime)));
    // Asked again at the camera player's own clock, so the report can set this answer beside the
    // one for the mapped time.
    sample.newFrameByCameraClock = frames->hasNewFrame(sample.cameraTime);
    return sample;
}

std::vector<std::string> PreviewController::compositionTrackDump() const {
    if (!player_) return {"没有播放项"};
    return compositionTrackLines(player_->asset());
}

std::optional<std::string> PreviewController::compositionLayoutIssues(double recordingDuration) const {
    if (!player_) return std::nullopt;
    // The mic flag is true only when a project is loaded and its micURL() holds a value.
    return compositionLayoutIssue(player_->asset(), recordingDuration, project_ && project_->micURL());
}

}  // namespace tavix
