/*
 * Compares each counter of the state with the one last copied and redoes only the groups that
 * moved. Each step records its counter right after it runs. The playback and camera fields are
 * then copied on every call, whatever moved.
 */
#include "render/controller/RendererSync.h"

namespace tavix {

RendererSync::Work RendererSync::apply(const RendererState& state, PreviewRenderer& renderer) {
    const RendererState::Versions& now = state.versions();
    Work work;
    if (copied_.settings != now.settings) {
        renderer.adoptSettings(state.settings());
        copied_.settings = now.settings;
        work.settings = true;
    }
    if (copied_.cursorStyle != now.cursorStyle) {
        // Runs after the settings step, so a write that moved both counters has its new settings
        // in the renderer before the bitmap is redrawn.
        renderer.rebuildCursorTexture();
        copied_.cursorStyle = now.cursorStyle;
        work.cursorBitmap = true;
    }
    if (copied_.binding != now.binding) {
        renderer.loadProject(state.project(), state.screenFrames());
        copied_.binding = now.binding;
        work.binding = true;
    }
    renderer.setPlaying(state.isPlaying());
    renderer.setCurrentTime(state.currentTime());
    renderer.setCameraFrames(state.cameraFrames());
    renderer.setCameraItemTime(state.cameraItemTime());
    renderer.setCameraOffset(state.cameraOffset());
    return work;
}

}  // namespace tavix
