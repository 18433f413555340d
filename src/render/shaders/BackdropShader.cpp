// The backdrop behind the framed screen: a solid fill or a diagonal gradient from colorA (top-left) to
// colorB (bottom-right), with a soft shadow under the content rectangle. Opaque; drawn without blending.
#include "render/shaders/GlslCommon.h"
#include "render/shaders/ShaderSource.h"

namespace tavix::shaders {
namespace {

// Both stages declare this std140 block, so any buffer bound to BackdropUniforms must follow its
// layout: two vec4, two vec2, then four floats.
#define BACKDROP_BLOCK                                                            \
    "layout(std140) uniform BackdropUniforms {\n"                                 \
    "    vec4 colorA; vec4 colorB; vec2 rectOrigin; vec2 rectSize;\n"             \
    "    float cornerRadius; float shadow; float outputAspect; float gradient;\n" \
    "};\n"

// The quad's corners come from gl_VertexID alone, and no vertex attribute is read; the quad spans
// the whole output.
const char* const kVertex = TAVIX_GLSL_VERSION BACKDROP_BLOCK TAVIX_GLSL_QUAD_CORNERS R"(
out vec2 outputUV;
void main() {
    outputUV = kQuadCorners[gl_VertexID];
    gl_Position = outputPosition(outputUV);
}
)";

// The shader works in output heights, with x scaled by outputAspect, so the shape and shadow are
// not stretched. `along` is 0 at the top-left and 1 at the bottom-right; the centre at aspect 16/9
// gives 0.5. A cornerRadius of 0.5 fully rounds the shorter side. Moving the test point up drops
// the shadow, which fades from kShadowSpread*0.3 inside the rectangle to kShadowSpread outside it.
const char* const kFragment = TAVIX_GLSL_VERSION BACKDROP_BLOCK TAVIX_GLSL_ROUNDED_RECT R"(
in vec2 outputUV;
out vec4 fragColor;
// Shadow shape in output heights: how far it spreads and how far it drops below the picture.
const float kShadowSpread = 0.045;
const float kShadowDrop = 0.012;
const float kShadowDarkest = 0.65;
void main() {
    vec2 p = vec2(outputUV.x * outputAspect, outputUV.y);
    float along = clamp((p.x + p.y) / (outputAspect + 1.0), 0.0, 1.0);
    vec3 base = gradient > 0.5 ? mix(colorA.rgb, colorB.rgb, along) : colorA.rgb;
    vec2 rectMin = vec2(rectOrigin.x * outputAspect, rectOrigin.y);
    vec2 rectHalf = 0.5 * vec2(rectSize.x * outputAspect, rectSize.y);
    float radius = cornerRadius * 2.0 * min(rectHalf.x, rectHalf.y);
    float d = roundedRectDistance(p - vec2(0.0, kShadowDrop), rectMin + rectHalf, rectHalf, radius);
    float shade = clamp(shadow, 0.0, 1.0) * kShadowDarkest * (1.0 - smoothstep(-kShadowSpread * 0.3, kShadowSpread, d));
    fragColor = vec4(base * (1.0 - shade), 1.0);
}
)";

}  // namespace

const ShaderSource kBackdropShader{"backdropVertex", "backdropFragment", "BackdropUniforms", nullptr,
                                   kVertex,          kFragment};

}  // namespace tavix::shaders
