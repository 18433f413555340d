#include "cli/ExportOverrides.h"

#include "model/settings/ControlRanges.h"

#include <algorithm>

namespace tavix::cli {
namespace {

// A number held to the range of the setting's control, as the edit document holds what it reads (inf is the
// nearer end).
void setWithin(const Arguments& args, std::string_view option, controls::Range range, double& field) {
    if (auto value = doubleOption(args, option)) field = range.hold(*value);
}

// Camera angles feed the camera path: inf or nan would spoil every pose, so they count as missing; others
// are held to the angles the camera takes.
void setAngle(const Arguments& args, std::string_view option, double lowest, double highest, double& field) {
    if (auto value = finiteDoubleOption(args, option)) field = std::clamp(*value, lowest, highest);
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
        using Lens = Camera3DSettings;
        setAngle(args, "--fov", Lens::kFovMin, Lens::kFovMax, settings.camera3D.fov);
        setAngle(args, "--yaw", -Lens::kYawLimit, Lens::kYawLimit, settings.camera3D.yaw);
        setAngle(args, "--pitch", -Lens::kPitchLimit, Lens::kPitchLimit, settings.camera3D.pitch);
        setAngle(args, "--roll", -Lens::kRollLimit, Lens::kRollLimit, settings.camera3D.roll);
    }
    setWithin(args, "--sys-vol", controls::kVolume, settings.systemVolume);
    setWithin(args, "--mic-vol", controls::kVolume, settings.micVolume);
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
    setWithin(args, "--pip-shadow", controls::kPipShadow, settings.pip.shadow);
    return hasOption(args, "--no-auto");
}

}  // namespace tavix::cli
