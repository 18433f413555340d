// The cursor bitmap of the current cursor style as a GL texture, with its hot spot and size in points.
// Rebuilt only when the style changes (never per frame). The texels are premultiplied RGBA with mip
// levels, so the minified cursor keeps clean edges; the cursor shader turns them back into straight
// colour for the compositor's source-alpha blending.
// Thread: with the renderer's GL context current on the calling thread.
#pragma once

#include "model/Geometry.h"
#include "model/settings/CursorSettings.h"
#include "platform/gl/GlTexture.h"

#include <optional>

namespace tavix {

class CursorTexture {
public:
    // Draws and uploads the bitmap of `style`. On failure the error is logged and there is no texture (no
    // cursor is drawn) until a later rebuild succeeds; size and hot spot are those of the style either way.
    void rebuild(CursorStyle style);
    void clear() { texture_.reset(); }

    const gl::GlTexture* texture() const { return texture_ ? &*texture_ : nullptr; }
    Float2 hotspotPoints() const { return hotspotPoints_; }
    Float2 sizePoints() const { return sizePoints_; }

private:
    std::optional<gl::GlTexture> texture_;
    Float2 hotspotPoints_{0, 0};
    Float2 sizePoints_{24, 24};
};

}  // namespace tavix
