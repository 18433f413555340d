// Brings a drawing PreviewRenderer up to the editor's renderer state before it draws a frame: the preview
// item's renderer calls apply once per frame, tests call it on headless renderers. Per frame it copies the
// playback fields and the camera follower's timing; the settings, the cursor bitmap and the bound
// recording only when their change counter moved since this renderer's last copy (RendererState).
//
// Thread: the thread that draws with the renderer, with its GL context current (the cursor bitmap is
// uploaded there); the state is read there too, so that thread is the controller's (the main thread).
// Owns: the counters of the last copy; one RendererSync per drawing renderer.
#pragma once

#include "render/PreviewRenderer.h"
#include "render/controller/RendererState.h"

namespace tavix {

class RendererSync {
public:
    // What one apply did besides the per-frame fields.
    struct Work {
        bool settings = false;      // the picture settings were copied
        bool cursorBitmap = false;  // the cursor bitmap was drawn again
        bool binding = false;       // the recording and its screen frames were bound again
        bool operator==(const Work&) const = default;
    };

    Work apply(const RendererState& state, PreviewRenderer& renderer);

private:
    RendererState::Versions copied_;  // 0 never names a state's change: the first apply copies everything
};

}  // namespace tavix
