// The model-view-projection matrix that draws the screen picture for one camera pose into the content
// rectangle. The picture quad, the ripples and the cursor all project picture point (u, v) as model
// position (u - 0.5, 0.5 - v, 0, 1) through it. Pure; any thread.
#pragma once

#include "model/Geometry.h"
#include "model/effects/CameraPose.h"
#include "model/effects/Matrix4.h"

#include <optional>

namespace tavix {

// The pose is clamped for the rectangle's aspect and solved to fill it; nothing when it cannot be solved.
// The same camera serves the flat zoom (no angles) and the 3D lens.
std::optional<Matrix4f> makeMVP(const CameraPose& pose, Float2 rectOrigin, Float2 rectSize, double outputAspect,
                                double contentAspect);

}  // namespace tavix
