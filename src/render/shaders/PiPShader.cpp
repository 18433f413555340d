// The camera picture-in-picture: a circle or rounded rectangle around `center` (output UV) showing the
// camera picture, cropped to the shape and optionally mirrored, with a white border inside its edge and a
// soft black shadow below it.
#include "render/shaders/GlslCommon.h"
#include "render/shaders/ShaderSource.h"

namespace tavix::shaders {
namespace {

#define PIP_BLOCK                                                                         \
    "layout(std140) uniform PiPUniforms {\n"                                              \
    "    vec2 center; vec2 halfExtent; float cornerRadius; float border; float shadow;\n" \
    "    float outputAspect; float mirrored; float cameraAspect; vec2 zero;\n"            \
    "};\n"

// Shape units: output heights, measured from the shape's centre. The quad reaches past the shape by the
// shadow's spread when there is a shadow, so nothing outside the shape is touched without one.
#define PIP_SHADOW                                                                   \
    "const float kShadowSpread = 0.18;  // of the shape's height\n"                  \
    "const float kShadowDrop = 0.04;\n"                                              \
    "const float kShadowDarkest = 0.7;\n"                                            \
    "vec2 shapeHalf() { return vec2(halfExtent.x * outputAspect, halfExtent.y); }\n" \
    "float shadowReach() { return shadow > 0.0 ? (kShadowSpread + kShadowDrop) * 2.0 * halfExtent.y : 0.0; }\n"

const char* const kVertex = TAVIX_GLSL_VERSION PIP_BLOCK TAVIX_GLSL_QUAD_CORNERS PIP_SHADOW R"(
out vec2 local;
void main() {
    vec2 corner = kQuadCorners[gl_VertexID] * 2.0 - 1.0;
    local = corner * (shapeHalf() + vec2(shadowReach()));
    gl_Position = outputPosition(center + local / vec2(outputAspect, 1.0));
}
)";

const char* const kFragment = TAVIX_GLSL_VERSION PIP_BLOCK TAVIX_GLSL_ROUNDED_RECT PIP_SHADOW R"(
uniform sampler2D cameraTexture;
in vec2 local;
out vec4 fragColor;
void main() {
    vec2 halfSize = shapeHalf();
    float radius = cornerRadius * 2.0 * min(halfSize.x, halfSize.y);
    float d = roundedRectDistance(local, vec2(0.0), halfSize, radius);
    float aa = max(fwidth(d), 1e-6);
    float coverage = clamp(0.5 - d / aa, 0.0, 1.0);

    float shade = 0.0;
    if (shadow > 0.0) {
        float height = 2.0 * halfSize.y;
        float ds = roundedRectDistance(local - vec2(0.0, kShadowDrop * height), vec2(0.0), halfSize, radius);
        shade = clamp(shadow, 0.0, 1.0) * kShadowDarkest * (1.0 - smoothstep(0.0, kShadowSpread * height, ds));
    }
    if (coverage <= 0.0 && shade <= 0.0) discard;

    // The camera picture fills the shape, cropped to it (centred) where the aspects differ.
    vec2 uv = local / halfSize * 0.5 + 0.5;
    float shapeAspect = halfSize.x / max(halfSize.y, 1e-6);
    if (shapeAspect < cameraAspect) uv.x = 0.5 + (uv.x - 0.5) * shapeAspect / cameraAspect;
    else uv.y = 0.5 + (uv.y - 0.5) * cameraAspect / shapeAspect;
    if (mirrored > 0.5) uv.x = 1.0 - uv.x;
    vec3 colour = texture(cameraTexture, uv).rgb;

    // The border is a white band inside the edge, `border` of the shape's height wide.
    float borderWidth = border * 2.0 * halfSize.y;
    if (borderWidth > 0.0) colour = mix(colour, vec3(1.0), smoothstep(-borderWidth - 0.5 * aa, -borderWidth + 0.5 * aa, d));

    // The shape over its black shadow, as straight colour for source-alpha blending.
    float alpha = coverage + shade * (1.0 - coverage);
    fragColor = vec4(colour * coverage / max(alpha, 1e-6), alpha);
}
)";

}  // namespace

const ShaderSource kPiPShader{"pipVertex", "pipFragment", "PiPUniforms", "cameraTexture", kVertex, kFragment};

}  // namespace tavix::shaders
