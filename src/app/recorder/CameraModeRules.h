// What the recording page's camera-mode section ("镜头语言") decides: which tile is selected for the stored
// "cameraMode" text (a text that is no mode's raw value counts as zoom), the tiles' subtitles, and that
// the tiles work only while no recording runs.
// Thread: any; pure.
#pragma once

#include "model/CameraMode.h"

#include <string_view>

namespace tavix::app {

// The stored text's mode; zoom for a text that is neither "放大" nor "3D 透视".
inline CameraMode currentCameraMode(std::string_view storedRaw) {
    return cameraModeFromRaw(storedRaw).value_or(CameraMode::zoom);
}
std::string_view cameraModeSubtitle(CameraMode mode);
inline bool cameraModeTilesEnabled(bool recording) { return !recording; }

}  // namespace tavix::app
