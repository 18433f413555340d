#include "render/controller/RendererProbe.h"

#include "base/log/Log.h"
#include "render/PreviewRenderer.h"

#include <future>

namespace tavix {

bool probeHeadlessRenderer() {
    // On a thread of its own: the caller may hold the window's GLX context, beside which libglvnd refuses to make
    // an EGL context current.
    return std::async(std::launch::async, [] {
               auto renderer = PreviewRenderer::createHeadless();
               if (!renderer) {
                   TAVIX_LOG("render", error, "the compositor cannot be made: %s (%s)",
                             renderer.error().description.c_str(), renderer.error().detail.c_str());
                   return false;
               }
               return true;
           })
        .get();
}

bool headlessRendererAvailable() {
    static const bool available = probeHeadlessRenderer();
    return available;
}

}  // namespace tavix
