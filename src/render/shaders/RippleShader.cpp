// Click ripples: one instanced quad per RippleInstance (at most 24 per draw), centred on the click in
// output UV and maxRadius (a fraction of the output height) in radius.
#include "render/shaders/GlslCommon.h"
#include "render/shaders/ShaderSource.h"

namespace tavix::shaders {
namespace {

#define RIPPLE_BLOCK                                                                           \
    "struct RippleInstance {\n"                                                                \
    "    vec2 center; vec2 alignment; vec4 color;\n"                                           \
    "    float progress; float maxRadius; float style; float stroke; vec2 aspect; vec2 pad;\n" \
    "};\n"                                                                                     \
    "layout(std140) uniform RippleInstances { RippleInstance instances[24]; };\n"

const char* const kVertex = TAVIX_GLSL_VERSION RIPPLE_BLOCK TAVIX_GLSL_QUAD_CORNERS R"(
out vec2 local;
flat out int instance;
void main() {
    instance = gl_InstanceID;
    RippleInstance r = instances[gl_InstanceID];
    local = kQuadCorners[gl_VertexID] * 2.0 - 1.0;
    vec2 halfSize = vec2(r.maxRadius / r.aspect.y, r.maxRadius);
    gl_Position = outputPosition(r.center + local * halfSize);
}
)";

const char* const kFragment = TAVIX_GLSL_VERSION RIPPLE_BLOCK R"(
in vec2 local;
flat in int instance;
out vec4 fragColor;
void main() {
    RippleInstance r = instances[instance];
    float distance = length(local);
    float radius = r.style > 1.5 ? 0.5 : mix(0.2, 1.0, r.progress);
    float width = r.stroke > 0.5 ? 0.12 : radius;
    float edge = fwidth(distance);
    float inside = 1.0 - smoothstep(radius - edge, radius + edge, distance);
    float hole = r.stroke > 0.5 ? smoothstep(radius - width - edge, radius - width + edge, distance) : 1.0;
    float alpha = r.color.a * inside * hole * (1.0 - r.progress);
    if (alpha <= 0.0) discard;
    fragColor = vec4(r.color.rgb, alpha);
}
)";

}  // namespace

const ShaderSource kRippleShader{"rippleVertex", "rippleFragment", "RippleInstances", nullptr, kVertex, kFragment};

}  // namespace tavix::shaders
