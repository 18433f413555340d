// The camera picture-in-picture: a circle or rounded rectangle around `center` (output UV) showing the
// camera picture, cropped to the shape and optionally mirrored.
#include "render/shaders/GlslCommon.h"
#include "render/shaders/ShaderSource.h"

namespace tavix::shaders {
namespace {

#define PIP_BLOCK                                                                         \
    "layout(std140) uniform PiPUniforms {\n"                                              \
    "    vec2 center; vec2 halfExtent; float cornerRadius; float border; float shadow;\n" \
    "    float outputAspect; float mirrored; float cameraAspect; vec2 zero;\n"            \
    "};\n"

const char* const kVertex = TAVIX_GLSL_VERSION PIP_BLOCK TAVIX_GLSL_QUAD_CORNERS R"(
out vec2 shapeUV;
void main() {
    shapeUV = kQuadCorners[gl_VertexID];
    gl_Position = outputPosition(center + (shapeUV * 2.0 - 1.0) * halfExtent);
}
)";

const char* const kFragment = TAVIX_GLSL_VERSION PIP_BLOCK TAVIX_GLSL_ROUNDED_RECT R"(
uniform sampler2D cameraTexture;
in vec2 shapeUV;
out vec4 fragColor;
void main() {
    vec2 shapeSize = vec2(halfExtent.x * outputAspect, halfExtent.y) * 2.0;
    vec2 p = shapeUV * shapeSize;
    float radius = cornerRadius * min(shapeSize.x, shapeSize.y);
    float d = roundedRectDistance(p, 0.5 * shapeSize, 0.5 * shapeSize, radius);
    float coverage = clamp(0.5 - d / fwidth(d), 0.0, 1.0);
    if (coverage <= 0.0) discard;
    vec2 uv = shapeUV;
    float shapeAspect = shapeSize.x / max(shapeSize.y, 1e-6);
    if (shapeAspect < cameraAspect) uv.x = 0.5 + (uv.x - 0.5) * shapeAspect / cameraAspect;
    if (mirrored > 0.5) uv.x = 1.0 - uv.x;
    vec4 colour = texture(cameraTexture, uv);
    float ring = step(-border * shapeSize.y, d);
    fragColor = vec4(mix(colour.rgb, vec3(1.0), ring), coverage);
}
)";

}  // namespace

const ShaderSource kPiPShader{"pipVertex", "pipFragment", "PiPUniforms", "cameraTexture", kVertex, kFragment};

}  // namespace tavix::shaders
