#include "render/PiPPass.h"

#include "render/Minification.h"

#include <algorithm>
#include <cmath>

namespace tavix {

PiPUniforms pipUniforms(const PiPSettings& pip, double outputWidth, double outputHeight, int cameraWidth,
                        int cameraHeight) {
    const double outputAspect = outputWidth / std::max(outputHeight, 1.0);
    const double cameraAspect = cameraHeight < 1 ? 16.0 / 9.0 : static_cast<double>(cameraWidth) / cameraHeight;
    const bool circle = pip.shape == PiPSettings::Shape::circle;
    const double halfHeight = pip.size / 2;
    const double halfWidth = circle ? halfHeight : cameraAspect * halfHeight;

    PiPUniforms u;
    u.center[0] = pip.center.x;
    u.center[1] = pip.center.y;
    u.halfExtent[0] = static_cast<float>(halfWidth / outputAspect);
    u.halfExtent[1] = static_cast<float>(halfHeight);
    u.cornerRadius = circle ? 0.5f : static_cast<float>(pip.cornerRadius);
    u.border = static_cast<float>(pip.border);
    u.shadow = static_cast<float>(pip.shadow);
    u.outputAspect = static_cast<float>(outputAspect);
    u.mirrored = pip.mirrored ? 1.0f : 0.0f;
    u.cameraAspect = static_cast<float>(cameraAspect);
    return u;
}

int pipMipLevels(const PiPUniforms& uniforms, int cameraWidth, int cameraHeight, double outputHeight) {
    // The shape is filled at one scale: camera texels per output pixel, the larger of the two directions
    // (the picture is cropped to the shape along the other one).
    const double shapeHeightPx = std::max(2.0 * uniforms.halfExtent[1] * outputHeight, 1e-6);
    const double shapeAspect = uniforms.halfExtent[0] * uniforms.outputAspect / std::max(uniforms.halfExtent[1], 1e-6f);
    const double texelsPerPixel =
        std::max(cameraHeight / shapeHeightPx, cameraWidth / (std::max(shapeAspect, 1e-6) * shapeHeightPx));
    // Trilinear sampling reads the levels on both sides of log2(scale); one more covers the rasteriser's
    // approximate level of detail.
    return std::max(1, static_cast<int>(std::ceil(std::log2(std::max(texelsPerPixel, 1.0)))) + 1);
}

bool pipNeverSamplesLevelZero(const PiPUniforms& uniforms, int cameraWidth, int cameraHeight, double outputHeight) {
    // Cropped to the shape along one direction, the picture has the same scale along both: the smaller of
    // the two that pipMipLevels takes the larger of.
    const double shapeHeightPx = 2.0 * uniforms.halfExtent[1] * outputHeight;
    const double shapeAspect = uniforms.halfExtent[0] * uniforms.outputAspect / std::max(uniforms.halfExtent[1], 1e-6f);
    if (!(shapeHeightPx > 0) || !(shapeAspect > 0)) return false;
    const double texelsPerPixel = std::min(cameraHeight / shapeHeightPx, cameraWidth / (shapeAspect * shapeHeightPx));
    return texelsPerPixel >= kLevelOneTexelsPerPixel;
}

int pipLevelsNeeded(const PiPUniforms& uniforms, int cameraWidth, int cameraHeight, double outputHeight) {
    const double drawnHeightPx = 2 * uniforms.halfExtent[1] * outputHeight;
    if (cameraHeight <= 2 * drawnHeightPx) return 0;
    return pipMipLevels(uniforms, cameraWidth, cameraHeight, outputHeight);
}

}  // namespace tavix
