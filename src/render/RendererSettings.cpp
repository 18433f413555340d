/*
 * Equality for renderer settings, where the camera track is compared through its pointer.
 */
#include "render/RendererSettings.h"

namespace tavix {

bool RendererSettings::operator==(const RendererSettings& other) const {
    // The same pointer, including both null, is equal without a content check; one null and one
    // set are unequal; two distinct tracks are equal when their contents are.
    const bool sameTrack =
        cameraTrack == other.cameraTrack || (cameraTrack && other.cameraTrack && *cameraTrack == *other.cameraTrack);
    return sameTrack && rippleSettings == other.rippleSettings && cursorSettings == other.cursorSettings &&
           frameStyle == other.frameStyle && camera3D == other.camera3D && transitionEase == other.transitionEase &&
           pip == other.pip && motionBlurEnabled == other.motionBlurEnabled &&
           motionBlurStrength == other.motionBlurStrength && systemVolume == other.systemVolume &&
           micVolume == other.micVolume && manualZoom == other.manualZoom && zoomLevel == other.zoomLevel &&
           zoomCenter == other.zoomCenter;
}

}  // namespace tavix
