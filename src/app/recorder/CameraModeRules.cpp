/*
 * Gives each tile's subtitle; every mode other than zoom gets the second text.
 */
#include "app/recorder/CameraModeRules.h"

namespace tavix::app {

std::string_view cameraModeSubtitle(CameraMode mode) {
    return mode == CameraMode::zoom ? "标记点处推近，画面平移跟随" : "标记点处推近并带透视，画幅保持方正";
}

}  // namespace tavix::app
