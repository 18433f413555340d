#include "render/FramePass.h"

#include <algorithm>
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

}  // namespace tavix
