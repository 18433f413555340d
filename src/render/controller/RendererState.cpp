/*
 * Implements RendererState's writers. Each write stores its values and takes a fresh number from
 * one atomic counter for every group it touched, so RendererSync compares numbers instead of
 * values. setSettings stores nothing unless hasOnlyFiniteNumbers passes. The constructor numbers
 * all three groups at once, so no state ever carries 0, the value a fresh RendererSync starts
 * from.
 */
#include "render/controller/RendererState.h"

#include "base/log/Log.h"

#include <atomic>
#include <cmath>
#include <initializer_list>

namespace tavix {
namespace {

// One sequence for every state of the process: a counter value names one change of one state.
uint64_t nextVersion() {
    // Atomic, so states built on different threads still never draw the same value. Pre-increment
    // makes 1 the first value handed out, which keeps 0 free.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Stops at the first NaN or infinity. An empty list counts as finite.
bool allFinite(std::initializer_list<double> numbers) {
    for (double number : numbers)
        if (!std::isfinite(number)) return false;
    return true;
}

bool isFinite(const Rgba& color) { return allFinite({color.r, color.g, color.b, color.a}); }
bool isFinite(Float2 point) { return allFinite({point.x, point.y}); }

}  // namespace

// Each field is named here by hand; a number of the settings that is not listed is not checked.
bool hasOnlyFiniteNumbers(const RendererSettings& s) {
    const RippleSettings& ripple = s.rippleSettings;
    const CursorSettings& cursor = s.cursorSettings;
    const FrameStyle& frame = s.frameStyle;
    const Camera3DSettings& lens = s.camera3D;
    const PiPSettings& pip = s.pip;
    return allFinite({ripple.size, ripple.duration, ripple.opacity}) && isFinite(ripple.color) &&
           allFinite({cursor.scale, cursor.smoothing, cursor.smoothingWindow, cursor.clickShrink}) &&
           allFinite({frame.padding, frame.cornerRadius, frame.shadow}) && isFinite(frame.colorA) &&
           isFinite(frame.colorB) && allFinite({lens.fov, lens.yaw, lens.pitch, lens.roll}) &&
           allFinite({pip.size, pip.cornerRadius, pip.border, pip.shadow}) && isFinite(pip.center) &&
           allFinite({s.motionBlurStrength, s.systemVolume, s.micVolume, s.zoomLevel}) && isFinite(s.zoomCenter);
}

RendererState::RendererState() {
    versions_.settings = nextVersion();
    versions_.cursorStyle = nextVersion();
    versions_.binding = nextVersion();
}

bool RendererState::setSettings(const RendererSettings& settings) {
    if (!hasOnlyFiniteNumbers(settings)) {
        TAVIX_LOG("preview", error, "picture settings with a number that is not finite were ignored");
        return false;
    }
    // Compared before the overwrite on the next line, while settings_ still holds the old style. A
    // write that changes only cursor.scale bumps `settings` alone, so no bitmap is redrawn.
    const bool styleChanged = settings.cursorSettings.style != settings_.cursorSettings.style;
    settings_ = settings;
    versions_.settings = nextVersion();
    if (styleChanged) versions_.cursorStyle = nextVersion();
    return true;
}

// Not checked for finiteness: the track is not among the numbers hasOnlyFiniteNumbers looks at. It
// still counts as a settings change.
void RendererState::setCameraTrack(std::shared_ptr<const CameraTrack> track) {
    settings_.cameraTrack = std::move(track);
    versions_.settings = nextVersion();
}

void RendererState::loadProject(std::shared_ptr<const RecordingProject> project,
                                std::shared_ptr<VideoFrameSource> screenFrames) {
    project_ = std::move(project);
    screenFrames_ = std::move(screenFrames);
    // Only the binding counter moves; setCameraFrames bumps none.
    versions_.binding = nextVersion();
}

}  // namespace tavix
