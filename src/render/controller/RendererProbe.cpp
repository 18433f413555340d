#include "render/controller/RendererProbe.h"

#include "base/log/Log.h"
#include "platform/gl/GlContext.h"
#include "render/PreviewRenderer.h"

namespace tavix {

bool probeHeadlessRenderer() {
    gl::SavedCurrentContext callersContext;
    auto renderer = PreviewRenderer::createHeadless();
    if (!renderer) {
        TAVIX_LOG("render", error, "the compositor cannot be made: %s (%s)", renderer.error().description.c_str(),
                  renderer.error().detail.c_str());
        return false;
    }
    return true;  // the renderer and its context go before the caller's binding is restored
}

bool headlessRendererAvailable() {
    static const bool available = probeHeadlessRenderer();
    return available;
}

}  // namespace tavix
