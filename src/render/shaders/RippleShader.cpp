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

// Looks, in units of maxRadius, as the ripple ages (progress 0..1) and fades out:
// ripple: a disc growing from 0.2 to 1, lightly filled with a full-strength rim when stroked, else solid;
// ring:   an outline growing from 0.35 to 0.9, twice as thick when stroked;
// dot:    a solid disc shrinking from 0.55 to 0.4 (the stroke does not change it).
const char* const kFragment = TAVIX_GLSL_VERSION RIPPLE_BLOCK R"(
in vec2 local;
flat in int instance;
out vec4 fragColor;
const float kRimWidth = 0.12;
const float kRippleFill = 0.35;
float disc(float d, float radius, float aa) { return 1.0 - smoothstep(radius - aa, radius + aa, d); }
float ring(float d, float radius, float width, float aa) {
    return 1.0 - smoothstep(0.5 * width - aa, 0.5 * width + aa, abs(d - radius));
}
void main() {
    RippleInstance r = instances[instance];
    float p = clamp(r.progress, 0.0, 1.0);
    float grow = 1.0 - (1.0 - p) * (1.0 - p);
    float d = length(local);
    float aa = max(fwidth(d), 1e-4);
    bool stroke = r.stroke > 0.5;
    float coverage;
    if (r.style > 1.5) {
        coverage = disc(d, mix(0.55, 0.4, p), aa);
    } else if (r.style > 0.5) {
        float width = stroke ? 2.0 * kRimWidth : kRimWidth;
        coverage = ring(d, mix(0.35, 0.9, grow), width, aa);
    } else {
        float radius = mix(0.2, 1.0, grow);
        coverage = stroke ? max(kRippleFill * disc(d, radius, aa), ring(d, radius - 0.5 * kRimWidth, kRimWidth, aa))
                          : disc(d, radius, aa);
    }
    float alpha = r.color.a * coverage * (1.0 - p);
    if (alpha <= 0.0) discard;
    fragColor = vec4(r.color.rgb, alpha);
}
)";

}  // namespace

const ShaderSource kRippleShader{"rippleVertex", "rippleFragment", "RippleInstances", nullptr, kVertex, kFragment};

}  // namespace tavix::shaders
