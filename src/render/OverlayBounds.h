// Where each overlay pass draws, from the very uniforms it draws with: the quad its vertex shader spans,
// in output pixels (origin top-left), widened by kOverlayBoundsMarginPx for the rasteriser's edge rules.
// Boxes may reach past the output. Pure; any thread.
#pragma once

#include "render/CursorUniforms.h"
#include "render/PiPUniforms.h"
#include "render/PictureCover.h"
#include "render/RippleInstance.h"

namespace tavix {

// Pixels added on every side: a pixel touched by the quad's edge, and one to spare.
inline constexpr int kOverlayBoundsMarginPx = 2;

PixelBox rippleBounds(const RippleInstance& ripple, double outputWidth, double outputHeight);
PixelBox cursorBounds(const CursorUniforms& cursor, double outputWidth, double outputHeight);
// The shape and, when there is one, its shadow.
PixelBox pipBounds(const PiPUniforms& pip, double outputWidth, double outputHeight);

}  // namespace tavix
