#include "render/RendererPoses.h"

#include <algorithm>

namespace tavix {
namespace {

constexpr double kManualFov = 28;           // field of view of the manual pose without the 3D lens
constexpr double kPreviewFrame = 1.0 / 60;  // the preview's frame interval, for the previous pose

bool followsTrack(const RendererSettings& settings) {
    return !settings.manualZoom && settings.cameraTrack && !settings.cameraTrack->samples.empty();
}

}  // namespace

CameraPose exportPose(const RendererSettings& settings, double t) {
    if (followsTrack(settings)) return settings.cameraTrack->pose(t);
    CameraPose manual;
    manual.target = settings.zoomCenter;
    manual.yaw = manual.pitch = manual.roll = 0;
    manual.fov = settings.camera3D.enabled ? settings.camera3D.fov : kManualFov;
    manual.framing = settings.zoomLevel;
    manual.motionBlur = 0;
    return manual;
}

CameraPose previousPose(const RendererSettings& settings, bool isPlaying, double currentTime,
                        const CameraPose& current) {
    if (settings.motionBlurEnabled && isPlaying && followsTrack(settings))
        return settings.cameraTrack->pose(std::max(0.0, currentTime - kPreviewFrame));
    return current;
}

}  // namespace tavix
