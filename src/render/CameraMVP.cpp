#include "render/CameraMVP.h"

#include <algorithm>

namespace tavix {

std::optional<Matrix4f> makeMVP(const CameraPose& pose, Float2 rectOrigin, Float2 rectSize, double outputAspect,
                                double contentAspect) {
    const double rectAspect = outputAspect * rectSize.x / std::max(rectSize.y, 0.000001f);
    const CameraPose clamped = pose.clamped(rectAspect);
    const std::optional<CameraPose::Fill> fill = clamped.solveFill(contentAspect, rectAspect);
    if (!fill) return std::nullopt;

    const Matrix4d projection = cameraProjection(fill->pose.fov, rectAspect);
    const Matrix4d view = fill->pose.viewMatrix(fill->distance, contentAspect);
    Matrix4d model = Matrix4d::identity();
    model.m[0][0] = contentAspect;  // the picture plane is contentAspect units wide and 1 high

    // Places clip space into the content rectangle: x' = sx X + cx W, y' = sy Y + cy W.
    Matrix4d viewport = Matrix4d::identity();
    viewport.m[0][0] = rectSize.x;
    viewport.m[1][1] = rectSize.y;
    viewport.m[3][0] = 2.0 * rectOrigin.x + rectSize.x - 1.0;
    viewport.m[3][1] = 1.0 - (2.0 * rectOrigin.y + rectSize.y);
    return toFloat(viewport * projection * view * model);
}

}  // namespace tavix
