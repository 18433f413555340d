/*
 * Decides texel-on-pixel drawing in two steps. It first requires the source and output sizes to be
 * equal. It then projects the quad's four corners and checks that each lands within the pixel
 * tolerance of the matching output corner.
 */
#include "render/TexelOnPixel.h"

#include "model/effects/CameraPose.h"

#include <array>
#include <cmath>

namespace tavix {

bool isDrawnTexelOnPixel(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                         double outputHeight) {
    if (sourceWidth != outputWidth || sourceHeight != outputHeight) return false;
    const std::array<Float2, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (const Float2 corner : corners) {
        const std::optional<Float2> uv = projectToOutputUV(corner, mvp);
        // A corner that does not project fails the test.
        if (!uv) return false;
        if (!(std::abs((uv->x - corner.x) * outputWidth) <= kTexelOnPixelTolerancePx) ||
            !(std::abs((uv->y - corner.y) * outputHeight) <= kTexelOnPixelTolerancePx))
            return false;
    }
    return true;
}

}  // namespace tavix
