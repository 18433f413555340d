#include "render/BackdropPass.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace tavix {

BackdropUniforms backdropUniforms(const FrameStyle& frameStyle, const ContentRect& rect, double outputWidth,
                                  double outputHeight) {
    const Rgba& a = frameStyle.colorA;
    const Rgba& b = frameStyle.colorB;
    return BackdropUniforms{{a.r, a.g, a.b, a.a},
                            {b.r, b.g, b.b, b.a},
                            {rect.origin.x, rect.origin.y},
                            {rect.size.x, rect.size.y},
                            static_cast<float>(frameStyle.cornerRadius),
                            static_cast<float>(frameStyle.shadow),
                            static_cast<float>(outputWidth / std::max(outputHeight, 1.0)),
                            frameStyle.background == FrameStyle::Background::gradient ? 1.0f : 0.0f};
}

void drawAroundHole(const PixelBox& hole, int outputWidth, int outputHeight, const std::function<void()>& draw) {
    struct Band {
        int left, top, right, bottom;  // origin top-left, right and bottom exclusive
    };
    const Band bands[] = {{0, 0, outputWidth, hole.top},
                          {0, hole.bottom, outputWidth, outputHeight},
                          {0, hole.top, hole.left, hole.bottom},
                          {hole.right, hole.top, outputWidth, hole.bottom}};
    glEnable(GL_SCISSOR_TEST);
    for (const Band& band : bands) {
        if (band.right <= band.left || band.bottom <= band.top) continue;
        glScissor(band.left, outputHeight - band.bottom, band.right - band.left,
                  band.bottom - band.top);  // GL rows from the bottom
        draw();
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace tavix
