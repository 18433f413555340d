// Argument block of the cursor pass (GLSL block "CursorUniforms", std140, binding 0 of both stages).
// Output UV: 0..1 across the output, origin top-left.
#pragma once

#include <cstddef>

namespace tavix {

struct CursorUniforms {
    float quadOrigin[2];  // top-left corner of the cursor quad
    float quadSize[2];    // its width and height
    float one = 1.0f;     // colour multiplier
    float zero = 0.0f;
    float pad[2] = {0, 0};
};

static_assert(sizeof(CursorUniforms) == 32);
static_assert(offsetof(CursorUniforms, quadSize) == 8);
static_assert(offsetof(CursorUniforms, one) == 16);
static_assert(offsetof(CursorUniforms, zero) == 20);

}  // namespace tavix
