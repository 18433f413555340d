/*
 * Runs the diagnostic edits in a fixed order: the picture-in-picture through the interface state,
 * the cursor, ripple and curve through the compositor adapter only when a renderer exists, then
 * the follow speed on the controller and, last, the camera-track rebuild.
 */
#include "editor/EditPoke.h"

#include "base/log/Log.h"
#include "editor/CompositorSettings.h"
#include "editor/EditorUIState.h"
#include "render/controller/PreviewController.h"

namespace tavix {
namespace {

constexpr QPointF kPokedPipCenter{0.31, 0.42};
constexpr double kPokedPipSize = 0.37;
constexpr double kPokedRippleSize = 0.038;
constexpr double kPokedFollowSpeed = 0.88;

}  // namespace

bool wantsEditPoke(const QStringList& arguments) { return arguments.contains(QString::fromLatin1(kEditPokeFlag)); }

void applyEditPoke(PreviewController& controller, EditorUIState& ui, CompositorSettings& renderer) {
    TAVIX_LOG("interface", info, "edit poke: applying programmatic edits");
    ui.setPipCenter(kPokedPipCenter);
    ui.setPipSize(kPokedPipSize);
    if (renderer.hasRenderer()) {
        renderer.setCursorStyleValue(CursorStyle::crosshair);  // the bitmap is redrawn only for a new style
        renderer.setRippleSize(kPokedRippleSize);
        renderer.setTransitionEaseValue(CameraEase::cinema);
    }
    // The track is rebuilt only after the new follow speed is set, so the rebuild sees 0.88.
    controller.setFollowSpeedRaw(kPokedFollowSpeed);
    controller.rebuildCameraTrack();
}

}  // namespace tavix
