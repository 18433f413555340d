// The controller's effects: inferring the segments, rebuilding the camera track, the density warning.

#include "render/controller/PreviewController.h"

#include "base/log/Log.h"
#include "base/text/TextFormat.h"
#include "model/effects/CameraPath.h"
#include "model/effects/SegmentInference.h"

#include <new>

namespace tavix {

void PreviewController::regenerateEffects() {
    if (!onOwnThread("regenerateEffects") || !project_) return;
    timeline_.sensitivity = sensitivityRaw_;
    timeline_.segments = buildTimeline(*project_, sensitivityRaw_, useAutoDetectionRaw_);
    applyFollowSpeed();
    const double coverage = timeline_.coverage(project_->recordingDuration());
    setDensityWarning(coverage > kDenseCoverage
                          ? std::optional(text::formatText(
                                "效果覆盖了 %.0f%% 的时长，可能过于密集。建议把灵敏度调到「保守」。", coverage * 100))
                          : std::nullopt);
    if (cursorTrack_ && renderer_) buildRendererCameraTrack();
    setHasManualEdits(false);
    TAVIX_LOG("preview", info, "effects regenerated: %ld segs, coverage %f", long(timeline_.segments.size()), coverage);
}

void PreviewController::rebuildCameraTrack() {
    if (!onOwnThread("rebuildCameraTrack")) return;
    scheduleSave();
    if (!project_ || !cursorTrack_) return;
    applyFollowSpeed();
    if (renderer_) buildRendererCameraTrack();
    setDensityWarning(densityWarningText());
}

std::optional<std::string> PreviewController::densityWarningText() const {
    if (!project_) return std::nullopt;
    const double coverage = timeline_.coverage(project_->recordingDuration());
    if (coverage <= kDenseCoverage) return std::nullopt;
    return text::formatText("效果覆盖了 %.0f%% 的时长，可能过于密集。", coverage * 100);
}

void PreviewController::applyFollowSpeed() {
    for (ZoomSegment& segment : timeline_.segments) segment.followSpeed = followSpeedRaw_;
    emit timelineChanged();
}

void PreviewController::buildRendererCameraTrack() {
    const RendererSettings& settings = renderer_->settings();
    try {
        // Into the memory of the track let go at the rebuild before: a long recording's track is large, and
        // fresh pages cost more than the poses.
        renderer_->setCameraTrack(trackRecycler_.share(buildCameraPath(timeline_.segments, *cursorTrack_,
                                                                      project_->recordingDuration(), settings.camera3D,
                                                                      settings.transitionEase,
                                                                      trackRecycler_.takeStorage())));
    } catch (const std::bad_alloc&) {
        // A long recording's path (one pose per 1/60 s) on a machine near its memory's end: the picture stays
        // unzoomed rather than the editor ending.
        renderer_->setCameraTrack(nullptr);
        TAVIX_LOG("preview", error, "the camera path of %.0f s does not fit in memory", project_->recordingDuration());
        const std::string told = "内存不够，算不出这段录制的镜头运动，画面先不缩放";
        if (!loadError_)
            setLoadError(told);
        else if (loadError_->find(told) == std::string::npos)
            setLoadError(*loadError_ + "\n" + told);
    }
}

}  // namespace tavix
