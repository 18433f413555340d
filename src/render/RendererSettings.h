// Every picture setting the compositor draws with, as one plain value: no GL object, no project, so a
// controller can hold it before any context exists, hand a copy to another context each frame, and an
// export copy owns its own. Defaults are the program's default picture.
// The camera track is shared read-only: it is never changed in place, only replaced by a rebuilt one.
#pragma once

#include "model/Geometry.h"
#include "model/effects/CameraEase.h"
#include "model/effects/CameraTrack.h"
#include "model/settings/Camera3DSettings.h"
#include "model/settings/CursorSettings.h"
#include "model/settings/FrameStyle.h"
#include "model/settings/PiPSettings.h"
#include "model/settings/RippleSettings.h"

#include <memory>

namespace tavix {

// The fields in the order an export copy takes them.
struct RendererSettings {
    RippleSettings rippleSettings;
    CursorSettings cursorSettings;
    FrameStyle frameStyle;
    Camera3DSettings camera3D;
    CameraEase transitionEase = CameraEase::smooth;  // used when the camera track is rebuilt
    PiPSettings pip;
    bool motionBlurEnabled = true;
    double motionBlurStrength = 1.0;  // multiplier of the pose's motion blur
    double systemVolume = 1.0;        // gain of the recorded system audio
    double micVolume = 1.0;           // gain of the microphone
    bool manualZoom = false;          // use zoomLevel/zoomCenter instead of the camera track
    double zoomLevel = 1.0;           // framing of the manual pose
    Float2 zoomCenter{0.5f, 0.5f};    // target of the manual pose, picture fractions, origin top-left
    std::shared_ptr<const CameraTrack> cameraTrack;

    // Tracks compare by content.
    bool operator==(const RendererSettings& other) const;
};

}  // namespace tavix
