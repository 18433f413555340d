#include "render/FramePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavix {

static_assert(sizeof(Matrix4f) == 16 * sizeof(float), "a Matrix4f is 16 column-major floats");

FrameUniforms frameUniforms(const Matrix4f& mvp, const Matrix4f& previousMvp, double blur, double cornerRadius,
                            const ContentRect& rect, double outputWidth, double outputHeight) {
    FrameUniforms u{};
    std::memcpy(u.mvp, &mvp.m, sizeof u.mvp);
    std::memcpy(u.previousMvp, &previousMvp.m, sizeof u.previousMvp);
    u.blur = static_cast<float>(blur);
    u.cornerRadius = static_cast<float>(cornerRadius);
    u.outputAspect = static_cast<float>(outputWidth / std::max(outputHeight, 1.0));
    u.rectOriginX = rect.origin.x;
    u.rectOriginY = rect.origin.y;
    u.rectWidth = rect.size.x;
    u.rectHeight = rect.size.y;
    u.outputWidth = static_cast<float>(outputWidth);
    u.outputHeight = static_cast<float>(outputHeight);
    return u;
}

bool coversEveryPixelCentre(const ContentRect& rect, double outputWidth, double outputHeight) {
    // Pixel centres sit half a pixel in from each edge; a little less keeps float rounding on the safe side.
    constexpr double kCentreInsetPx = 0.49;
    return rect.origin.x * outputWidth <= kCentreInsetPx && rect.origin.y * outputHeight <= kCentreInsetPx &&
           (rect.origin.x + rect.size.x) * outputWidth >= outputWidth - kCentreInsetPx &&
           (rect.origin.y + rect.size.y) * outputHeight >= outputHeight - kCentreInsetPx;
}

ContentScissor::ContentScissor(const ContentRect& rect, double outputWidth, double outputHeight) {
    const auto pixel = [](double v) { return static_cast<GLint>(std::max(v, 0.0)); };
    const GLint left = pixel(std::floor(rect.origin.x * outputWidth));
    const GLint right = pixel(std::ceil((rect.origin.x + rect.size.x) * outputWidth));
    // GL counts rows from the bottom.
    const GLint bottom = pixel(std::floor(outputHeight - (rect.origin.y + rect.size.y) * outputHeight));
    const GLint top = pixel(std::ceil(outputHeight - rect.origin.y * outputHeight));
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, std::max(right - left, 0), std::max(top - bottom, 0));
}

ContentScissor::~ContentScissor() { glDisable(GL_SCISSOR_TEST); }

}  // namespace tavix
