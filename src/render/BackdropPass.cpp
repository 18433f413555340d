/*
 * Packs a frame style and content rectangle into the backdrop pass's float-only uniform block.
 */
#include "render/BackdropPass.h"

#include <algorithm>

namespace tavix {

BackdropUniforms backdropUniforms(const FrameStyle& frameStyle, const ContentRect& rect, double outputWidth,
                                  double outputHeight) {
    const Rgba& a = frameStyle.colorA;
    const Rgba& b = frameStyle.colorB;
    // The aspect divides by at least 1, so a zero-height output gives its width; 1920 x 1080 gives
    // 1.778.
    return BackdropUniforms{{a.r, a.g, a.b, a.a},
                            {b.r, b.g, b.b, b.a},
                            {rect.origin.x, rect.origin.y},
                            {rect.size.x, rect.size.y},
                            static_cast<float>(frameStyle.cornerRadius),
                            static_cast<float>(frameStyle.shadow),
                            static_cast<float>(outputWidth / std::max(outputHeight, 1.0)),
                            frameStyle.background == FrameStyle::Background::gradient ? 1.0f : 0.0f};
}

}  // namespace tavix
