#include "cli/ExportOverrides.h"

namespace tavix::cli {
namespace {

void setIfNumber(const Arguments& args, std::string_view option, double& field) {
    if (auto value = doubleOption(args, option)) field = *value;
}

// Camera angles feed the camera path: inf or nan would spoil every pose, so they count as missing.
void setAngle(const Arguments& args, std::string_view option, double& field) {
    if (auto value = finiteDoubleOption(args, option)) field = *value;
}

}  // namespace

bool applyExportOverrides(const Arguments& args, RendererSettings& settings) {
    if (hasOption(args, "--frame")) {
        FrameStyle& frame = settings.frameStyle;
        frame.enabled = true;
        frame.background = FrameStyle::Background::gradient;
        frame.padding = 0.07;
        frame.cornerRadius = 0.018;
        frame.shadow = 0.5;
    }
    if (auto ease = optionValue(args, "--ease"))
        if (auto curve = cameraEaseFromRaw(*ease)) settings.transitionEase = *curve;
    if (hasOption(args, "--3d")) {
        settings.camera3D.enabled = true;
        setAngle(args, "--fov", settings.camera3D.fov);
        setAngle(args, "--yaw", settings.camera3D.yaw);
        setAngle(args, "--pitch", settings.camera3D.pitch);
        setAngle(args, "--roll", settings.camera3D.roll);
    }
    setIfNumber(args, "--sys-vol", settings.systemVolume);
    setIfNumber(args, "--mic-vol", settings.micVolume);
    if (hasOption(args, "--no-ripple")) settings.rippleSettings.enabled = false;
    if (auto cursor = optionValue(args, "--cursor"))
        if (auto style = cursorStyleFromRaw(*cursor)) settings.cursorSettings.style = *style;
    if (auto ripple = optionValue(args, "--ripple")) {
        if (*ripple == "ring") {
            settings.rippleSettings.style = RippleStyle::ring;
            settings.rippleSettings.duration = 0.4;
        } else if (*ripple == "dot") {
            settings.rippleSettings.style = RippleStyle::dot;
            settings.rippleSettings.duration = 0.2;
        } else {
            settings.rippleSettings.style = RippleStyle::ripple;
            settings.rippleSettings.duration = 0.25;
        }
    }
    setIfNumber(args, "--pip-shadow", settings.pip.shadow);
    return hasOption(args, "--no-auto");
}

}  // namespace tavix::cli
